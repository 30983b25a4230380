/*
 * Pairs one rendering with one request in whichever order they come: the later of finish() and
 * take() triggers hand_out(), which empties the state for the next begin().
 */
#include "startup_prerender.h"

#include <utility>

namespace orvelle {

void StartupPrerender::begin(std::string path, std::string text) {
  state_ = State::running;
  path_ = std::move(path);
  text_ = std::move(text);
  html_.reset();
}

void StartupPrerender::finish(std::optional<std::string> html) {
  // A result that arrives when nothing is running is dropped.
  if (state_ != State::running) return;
  state_ = State::done;
  html_ = std::move(html);
  if (waiting_) hand_out();
}

void StartupPrerender::take(const std::string& path, Answer answer) {
  if (state_ == State::none || path != path_) return answer(std::nullopt);
  // Every request is answered once: one still waiting (a page loaded again) gets nothing.
  if (waiting_) std::exchange(waiting_, nullptr)(std::nullopt);
  waiting_ = std::move(answer);
  if (state_ == State::done) hand_out();
}

void StartupPrerender::hand_out() {
  Answer answer = std::exchange(waiting_, nullptr);
  std::optional<contract::StartupRendering> rendering;
  if (html_) rendering = contract::StartupRendering{std::move(text_), std::move(*html_)};
  // Cleared before answering, so a callback that calls begin() or take() again meets a fresh
  // state. A failed rendering is used up in the same way.
  state_ = State::none;
  path_.clear();
  text_.clear();
  html_.reset();
  answer(std::move(rendering));
}

}  // namespace orvelle
