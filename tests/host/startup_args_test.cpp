/*
 * Checks what parse_startup_args makes of a command line: the automation flag, the path to open,
 * and the arguments a second launch forwards. "--automation" is taken out wherever it stands, and
 * the first argument left decides the rest. If that is an option, nothing is opened or forwarded.
 * Relative paths are resolved against the working directory passed in.
 */
#include "startup_args.h"

#include <gtest/gtest.h>

#include "case_name.h"

namespace orvelle {
namespace {

// The program name comes first in argv. A path of nullopt means nothing to open, whereas an empty
// path means that an empty argument was given.
struct Case {
  const char* name;
  std::vector<std::string> argv;
  bool automation;
  std::optional<std::string> path;
};

// Failures name the row rather than dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class StartupArgsRule : public ::testing::TestWithParam<Case> {};

TEST_P(StartupArgsRule, KeepsTheFirstArgumentUnlessItIsAnOption) {
  const StartupArgs args = parse_startup_args(GetParam().argv, "/work/docs");
  EXPECT_EQ(args.automation, GetParam().automation);
  EXPECT_EQ(args.path, GetParam().path);
}

// Dots are resolved as text: "./sub/../x.md" under /work/docs gives /work/docs/x.md. The byte E9
// alone is not UTF-8 and becomes the replacement character EF BF BD.
INSTANTIATE_TEST_SUITE_P(
    Table, StartupArgsRule,
    ::testing::Values(
        Case{"none", {"orvelle"}, false, std::nullopt},
        Case{"path", {"orvelle", "/a/b.md"}, false, "/a/b.md"},
        Case{"relative_made_absolute", {"orvelle", "notes.md"}, false, "/work/docs/notes.md"},
        Case{"relative_with_dots", {"orvelle", "./sub/../x.md"}, false, "/work/docs/x.md"},
        Case{"parent_folder", {"orvelle", "../a b.md"}, false, "/work/a b.md"},
        Case{"two_files_first_kept", {"orvelle", "a.md", "b.md"}, false, "/work/docs/a.md"},
        Case{"option_dropped", {"orvelle", "-v", "a.md"}, false, std::nullopt},
        Case{"long_option_dropped", {"orvelle", "--help"}, false, std::nullopt},
        Case{"lone_dash_dropped", {"orvelle", "-"}, false, std::nullopt},
        Case{"empty_kept", {"orvelle", ""}, false, ""},
        Case{"automation_alone", {"orvelle", "--automation"}, true, std::nullopt},
        Case{"automation_then_file", {"orvelle", "--automation", "/a.md"}, true, "/a.md"},
        Case{"file_then_automation", {"orvelle", "/a.md", "--automation"}, true, "/a.md"},
        Case{"not_utf8_converted", {"orvelle", "/caf\xE9.md"}, false, "/caf\xEF\xBF\xBD.md"}),
    orvelle::testing::CaseName());

// A second launch opens what a first launch with the same arguments would: nothing after a
// leading option or an empty first argument, however many files follow.
TEST(StartupArgs, ASecondLaunchForwardsByTheFirstLaunchsRule) {
  // Forwarded arguments stay as typed: "a.md" does not become "/w/a.md". An option after a leading
  // file is passed on, and a file URL with a server name is dropped without stopping the files
  // after it. In the last row, removing "--automation" leaves "-" first, so nothing is forwarded.
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> table = {
      {{"orvelle"}, {}},
      {{"orvelle", "-x", "a.md"}, {}},
      {{"orvelle", "--new-window", "a.md", "b.md"}, {}},
      {{"orvelle", ""}, {}},
      {{"orvelle", "a.md", "-x"}, {"a.md", "-x"}},
      {{"orvelle", "https://x.org/p.md", "b.md"}, {"https://x.org/p.md", "b.md"}},
      {{"orvelle", "", "b.md"}, {}},
      {{"orvelle", "file://server/a.md", "b.md"}, {"b.md"}},
      {{"orvelle", "a.md", "--automation", "-x"}, {"a.md", "-x"}},
      {{"orvelle", "--automation", "-", "a.md"}, {}},
  };
  for (const auto& [argv, forwarded] : table) {
    // Using the last argument as the label needs a non-empty argv, which the program name ensures.
    EXPECT_EQ(parse_startup_args(argv, "/w").forwarded, forwarded) << argv.back();
  }
}

// With no folder to resolve against, the path is returned relative, not joined to a guess.
TEST(StartupArgs, RelativePathStaysWhenTheWorkingDirectoryIsUnknown) {
  EXPECT_EQ(parse_startup_args({"orvelle", "notes.md"}, "").path, "notes.md");
}

}  // namespace
}  // namespace orvelle
