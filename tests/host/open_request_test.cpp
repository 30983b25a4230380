/*
 * Checks how a request to open files reaches the page: the path goes into Pending, then an
 * "open-file" event is emitted through the shell. Pending holds one path and gives it up when
 * taken. A shell that reads Pending during emit makes the order of those two steps visible.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "events.h"
#include "fake_shell.h"
#include "pending.h"

namespace orvelle {
namespace {

TEST(Pending, HoldsTheLatestPathAndHandsItOutOnce) {
  Pending pending("/start.md");
  pending.store("/newer.md");
  EXPECT_EQ(pending.take(), "/newer.md");
  EXPECT_EQ(pending.take(), std::nullopt);
  pending.store("");
  EXPECT_EQ(pending.take(), "") << "an empty path is still a path";
  EXPECT_EQ(Pending().take(), std::nullopt);
}

// A shell whose emit looks at Pending, to prove the store happens first and unlocked.
struct ObservingShell : testing::FakeShell {
  // Must be set before the first emit, which dereferences it.
  Pending* pending = nullptr;
  std::optional<std::string> seen_in_pending;
  void emit(std::string_view event, const nlohmann::ordered_json& payload) override {
    seen_in_pending = pending->take();  // would deadlock if the lock were still held
    // take emptied Pending, so the path is put back for the test's later check. The dereference
    // relies on a path having been stored before emit was called.
    pending->store(*seen_in_pending);
    FakeShell::emit(event, payload);
  }
};

// The web address and the file URL with a server name are passed over. The third entry is the
// first local one, its %20 becomes a space, and the fourth entry is not announced.
TEST(OpenRequest, StoresTheFirstConvertiblePathThenAnnouncesIt) {
  Pending pending("/argument.md");
  ObservingShell shell;
  shell.pending = &pending;
  const bool handled = events::hand_off_open_request(
      {"https://orvelle.app/x.md", "file://server/y.md", "file:///home/u/My%20Notes.md",
       "file:///home/u/second.md"},
      pending, shell);
  EXPECT_TRUE(handled);
  ASSERT_EQ(shell.events.size(), 1u);
  EXPECT_EQ(shell.events[0].name, "open-file");
  EXPECT_EQ(shell.events[0].payload, "/home/u/My Notes.md");
  EXPECT_EQ(shell.seen_in_pending, "/home/u/My Notes.md");
  EXPECT_EQ(pending.take(), "/home/u/My Notes.md") << "the request replaces the argument";
}

TEST(OpenRequest, NothingConvertibleChangesNothing) {
  Pending pending("/argument.md");
  testing::FakeShell shell;
  EXPECT_FALSE(events::hand_off_open_request({"https://orvelle.app/a.md"}, pending, shell));
  EXPECT_TRUE(shell.events.empty());
  EXPECT_EQ(pending.take(), "/argument.md");
}

}  // namespace
}  // namespace orvelle
