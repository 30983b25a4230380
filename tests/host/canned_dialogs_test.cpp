/*
 * Checks that CannedDialogs hands out one scripted answer per call to next(), read from a text
 * file, and gives nullopt once no line is left.
 */
#include "canned_dialogs.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace orvelle {
namespace {

using Answer = std::optional<CannedAnswer>;
// Holds an empty CannedAnswer, so it differs from nullopt: the dialog was answered, by cancelling.
const Answer cancel = CannedAnswer{};
Answer path(std::string p) { return CannedAnswer{std::move(p)}; }

TEST(CannedDialogs, AnswersInOrderThenFallsBackToTheRealDialog) {
  testing::TempDir dir;
  // The empty line and CANCEL both read as a cancel, the \r is dropped, and the last line counts
  // without a newline.
  dir.write("answers", "/tmp/a.md\n\nCANCEL\r\n/tmp/b c.md");
  CannedDialogs canned(dir.path("answers"));
  EXPECT_EQ(canned.next(), path("/tmp/a.md"));
  EXPECT_EQ(canned.next(), cancel);
  EXPECT_EQ(canned.next(), cancel);
  EXPECT_EQ(canned.next(), path("/tmp/b c.md"));
  EXPECT_EQ(canned.next(), std::nullopt);
}

TEST(CannedDialogs, SeesAnswersAppendedLater) {
  testing::TempDir dir;
  dir.write("answers", "/one\n");
  CannedDialogs canned(dir.path("answers"));
  EXPECT_EQ(canned.next(), path("/one"));
  EXPECT_EQ(canned.next(), std::nullopt);
  dir.write("answers", "/one\n/two\n");
  EXPECT_EQ(canned.next(), path("/two"));
}

TEST(CannedDialogs, MissingFileMeansRealDialogs) {
  CannedDialogs canned("/nonexistent/answers");
  EXPECT_EQ(canned.next(), std::nullopt);
}

}  // namespace
}  // namespace orvelle
