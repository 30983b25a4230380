#include "startup_args.h"

#include <gtest/gtest.h>

namespace orvelle {
namespace {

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
  const StartupArgs args = parse_startup_args(GetParam().argv);
  EXPECT_EQ(args.automation, GetParam().automation);
  EXPECT_EQ(args.path, GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartupArgsRule,
    ::testing::Values(
        Case{"none", {"orvelle"}, false, std::nullopt},
        Case{"path", {"orvelle", "/a/b.md"}, false, "/a/b.md"},
        Case{"relative_kept_as_is", {"orvelle", "notes.md"}, false, "notes.md"},
        Case{"two_files_first_kept", {"orvelle", "a.md", "b.md"}, false, "a.md"},
        Case{"option_dropped", {"orvelle", "-v", "a.md"}, false, std::nullopt},
        Case{"long_option_dropped", {"orvelle", "--help"}, false, std::nullopt},
        Case{"lone_dash_dropped", {"orvelle", "-"}, false, std::nullopt},
        Case{"empty_kept", {"orvelle", ""}, false, ""},
        Case{"automation_alone", {"orvelle", "--automation"}, true, std::nullopt},
        Case{"automation_then_file", {"orvelle", "--automation", "a.md"}, true, "a.md"},
        Case{"file_then_automation", {"orvelle", "a.md", "--automation"}, true, "a.md"},
        Case{"not_utf8_converted", {"orvelle", "caf\xE9.md"}, false, "caf\xEF\xBF\xBD.md"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartupArgs, ListsEveryArgumentWithoutTheAutomationFlag) {
  const StartupArgs args = parse_startup_args({"orvelle", "a.md", "--automation", "-x", "b.md"});
  EXPECT_EQ(args.arguments, (std::vector<std::string>{"a.md", "-x", "b.md"}));
}

}  // namespace
}  // namespace orvelle
