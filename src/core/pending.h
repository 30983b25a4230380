// The document path handed over from outside and not yet taken by the page.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace orvelle {

class Pending {
 public:
  explicit Pending(std::optional<std::string> initial = std::nullopt)
      : path_(std::move(initial)) {}

  // A newer path replaces one that has not been taken.
  void store(std::string path) {
    std::lock_guard lock(mutex_);
    path_ = std::move(path);
  }

  // Keeps `path` only when nothing newer is waiting.
  void store_if_empty(std::string path) {
    std::lock_guard lock(mutex_);
    if (!path_) path_ = std::move(path);
  }

  // Hands the path out once, leaving nothing behind.
  std::optional<std::string> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(path_, std::nullopt);
  }

 private:
  std::mutex mutex_;
  std::optional<std::string> path_;
};

}  // namespace orvelle
