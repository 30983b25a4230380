/*
 * Carries the shown document over to the next page through the shared Pending.
 */
#include "page_link.h"

namespace orvelle {

PageLink::PageLink(Pending& pending, int max_restarts, Clock::duration window)
    : pending_(pending), max_restarts_(max_restarts), window_(window) {}

bool PageLink::page_lost(Clock::time_point now) {
  listening_ = false;
  if (!shown_.empty()) pending_.store_if_empty(shown_);
  // This end is counted too: by default the fourth within 60 seconds answers false.
  ends_.push_back(now);
  while (!ends_.empty() && now - ends_.front() > window_) ends_.pop_front();
  return static_cast<int>(ends_.size()) <= max_restarts_;
}

bool PageLink::keep_unheard_drop(const std::vector<std::string>& paths) {
  // Only the first dropped path is kept.
  if (listening_ || paths.empty()) return false;
  pending_.store(paths.front());
  return true;
}

}  // namespace orvelle
