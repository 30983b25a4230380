/*
 * Checks that an error number becomes the system's description followed by the number, using Linux
 * numbers and wording.
 */
#include "os_error.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace orvelle::os_error {
namespace {

TEST(OsErrorText, DescriptionThenNumber) {
  EXPECT_EQ(text(ENOENT), "No such file or directory (os error 2)");
  EXPECT_EQ(text(EISDIR), "Is a directory (os error 21)");
  EXPECT_EQ(text(EACCES), "Permission denied (os error 13)");
}

// Only the ending is compared, because the description of an unknown number is left open.
TEST(OsErrorText, UnknownNumberStillNamesIt) {
  EXPECT_TRUE(text(98765).ends_with(" (os error 98765)"));
}

TEST(OsErrorText, FixedTexts) {
  EXPECT_EQ(nul_in_path, "file name contained an unexpected NUL byte");
  EXPECT_EQ(write_zero, "failed to write whole buffer");
}

}  // namespace
}  // namespace orvelle::os_error
