// The start-up document rendered ahead of the page: the host reads it and has its Markdown
// rendered by a helper process while the web process starts, and the page takes text and HTML
// together, once, instead of reading and parsing it itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "bridge_contract.h"

namespace orvelle {

// The longest text, in UTF-16 code units, worth rendering ahead: the page renders a text this
// long in one pass (longer ones arrive piece by piece from its parse worker instead).
inline constexpr std::size_t kStartupPrerenderMaxLength = 32 * 1024;

// Whether a file of this many bytes may hold a text short enough, before it is read: a UTF-16
// unit of the text takes at most three bytes of the file (a byte that is not UTF-8 becomes one).
constexpr bool may_render_ahead(std::uint64_t file_bytes) {
  return file_bytes <= 3 * std::uint64_t{kStartupPrerenderMaxLength};
}

class StartupPrerender {
 public:
  // The rendering, or nothing when `path` is not the document rendered ahead or it failed.
  using Answer = std::function<void(std::optional<contract::StartupRendering>)>;

  // The start-up document's text is being rendered.
  void begin(std::string path, std::string text);
  // The rendering is over: its HTML, or nothing when it failed. A waiting request is answered.
  void finish(std::optional<std::string> html);
  // Hands the document out once: at once when its rendering is over or `path` is another
  // document, otherwise when the rendering is over.
  void take(const std::string& path, Answer answer);

  bool running() const { return state_ == State::running; }

 private:
  enum class State { none, running, done };
  void hand_out();

  State state_ = State::none;
  std::string path_;
  std::string text_;
  std::optional<std::string> html_;
  Answer waiting_;
};

}  // namespace orvelle
