/*
 * Drives PageLink through pages loading, showing documents and being lost, and reads the effect
 * from the Pending it shares. Losing a page puts the shown document into Pending unless a path
 * already waits there. Times are passed in, so the restart limit is tested without waiting.
 */
#include "page_link.h"

#include <gtest/gtest.h>

namespace orvelle {
namespace {

using namespace std::chrono_literals;
// An arbitrary origin; the tests depend only on the distances from it.
const PageLink::Clock::time_point t0{};

TEST(PageLink, TheNextPageReopensTheShownDocument) {
  Pending pending;
  PageLink link(pending);
  link.page_loaded();
  link.document_shown("/d/a.md");
  EXPECT_TRUE(link.page_lost(t0));
  EXPECT_FALSE(link.listening());
  EXPECT_EQ(pending.take(), "/d/a.md");
}

TEST(PageLink, AWaitingOpenRequestWinsOverTheShownDocument) {
  Pending pending;
  PageLink link(pending);
  link.document_shown("/d/a.md");
  pending.store("/d/launched.md");
  link.page_lost(t0);
  EXPECT_EQ(pending.take(), "/d/launched.md");
}

// An empty path clears the shown document and is not itself stored for reopening.
TEST(PageLink, NothingShownLeavesNothingToReopen) {
  Pending pending;
  PageLink link(pending);
  link.document_shown("/d/a.md");
  link.document_shown("");
  link.page_lost(t0);
  EXPECT_EQ(pending.take(), std::nullopt);
}

// A link starts out not listening, so the first drop is kept, and only its first path. page_loaded
// turns keeping off and page_lost turns it on again.
TEST(PageLink, DropsAreKeptOnlyWhileNoPageListens) {
  Pending pending;
  PageLink link(pending);
  EXPECT_TRUE(link.keep_unheard_drop({"/d/first.md", "/d/second.md"}));
  EXPECT_EQ(pending.take(), "/d/first.md");
  EXPECT_FALSE(link.keep_unheard_drop({}));
  link.page_loaded();
  EXPECT_FALSE(link.keep_unheard_drop({"/d/x.md"}));
  EXPECT_EQ(pending.take(), std::nullopt);
  link.page_lost(t0);
  EXPECT_TRUE(link.keep_unheard_drop({"/d/y.md"}));
}

// Each row: when the web process ends (seconds from the start), and whether it restarts.
TEST(PageLink, ACrashLoopStopsRestartingUntilTheUserRetries) {
  Pending pending;
  // Three restarts are allowed within 60 seconds. At 95 s the window reaches back to 35 s, so the
  // earlier ends no longer count.
  PageLink link(pending, 3, 60s);
  const std::vector<std::pair<int, bool>> ends = {
      {0, true}, {10, true}, {20, true}, {30, false},  // a fourth end within a minute
      {31, false},
      {95, true},  // the ends at 0..31 s have left the minute
  };
  for (const auto& [second, restarts] : ends) {
    EXPECT_EQ(link.page_lost(t0 + std::chrono::seconds(second)), restarts) << second << " s";
  }
  // With the end at 95 s these two make three, so the end at 98 s is refused. After retry the end
  // at 99 s is allowed although four others lie within the minute, so retry must forget them.
  link.page_lost(t0 + 96s);
  link.page_lost(t0 + 97s);
  EXPECT_FALSE(link.page_lost(t0 + 98s));
  link.retry();
  EXPECT_TRUE(link.page_lost(t0 + 99s));
}

}  // namespace
}  // namespace orvelle
