// What the host knows of the page in its web view, across restarts of the web process: whether
// a page is there to hear events, which document it shows, and whether restarting is still
// worth it.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "pending.h"

namespace orvelle {

class PageLink {
 public:
  using Clock = std::chrono::steady_clock;

  // More than `max_restarts` ends of the web process within `window` is a crash loop.
  explicit PageLink(Pending& pending, int max_restarts = 3,
                    Clock::duration window = std::chrono::seconds(60));

  // A page has loaded and listens for events from now on.
  void page_loaded() { listening_ = true; }
  bool listening() const { return listening_; }

  // The page reports the document it shows ("" when it shows none).
  void document_shown(std::string path) { shown_ = std::move(path); }

  // The web process ended. The next page reopens the document that was shown, unless an open
  // request is already waiting for it. Answers whether to restart (false in a crash loop).
  bool page_lost(Clock::time_point now);

  // The user asks to try again after a crash loop: the count starts afresh.
  void retry() { ends_.clear(); }

  // A drop that no page can hear is kept like an open request, so the next page opens it.
  // Answers whether it was kept.
  bool keep_unheard_drop(const std::vector<std::string>& paths);

 private:
  Pending& pending_;
  int max_restarts_;
  Clock::duration window_;
  bool listening_ = false;
  std::string shown_;
  std::deque<Clock::time_point> ends_;
};

}  // namespace orvelle
