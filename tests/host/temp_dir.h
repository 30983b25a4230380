// A fresh directory per test, removed afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace orvelle::testing {

// Copying is deleted because two owners would remove the same directory, the first while the other
// still used it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Only joins the names; the file need not exist.
  std::string path(std::string_view name) const { return (root_ / name).string(); }
  void write(std::string_view name, std::string_view bytes) const;
  std::string read(std::string_view name) const;

 private:
  std::filesystem::path root_;
};

}  // namespace orvelle::testing
