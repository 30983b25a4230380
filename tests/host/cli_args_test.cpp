/*
 * Checks how the argument list becomes one of the Command alternatives, and the wording of the
 * texts the program prints. Each table row is parsed, flattened by describe() into a kind and a
 * detail string, and compared with the row's expected Outcome. This lets a single parameterised
 * test cover viewer, help, version, export and usage errors alike. The version, help and usage
 * texts are checked separately at the end.
 */
#include "cli_args.h"

#include <gtest/gtest.h>

#include "config.h"

namespace orvelle::cli {
namespace {

// What a parse yields, flattened so that one table row can state it.
struct Outcome {
  // Compared before the detail, so a row that parses to the wrong alternative fails with both
  // kinds in the message.
  std::string kind;  // viewer, help, version, export, usage
  std::string detail;  // export: "format|output|input,input"; usage: the message
};

// Tries the alternatives one by one and takes what remains as an export. A new alternative in
// Command needs its own branch here, since std::get throws std::bad_variant_access when the
// variant holds something else.
Outcome describe(const Command& command) {
  if (std::holds_alternative<OpenViewer>(command)) return {"viewer", ""};
  if (std::holds_alternative<ShowHelp>(command)) return {"help", ""};
  if (std::holds_alternative<ShowVersion>(command)) return {"version", ""};
  if (const auto* error = std::get_if<UsageError>(&command)) return {"usage", error->message};
  const auto& request = std::get<ExportRequest>(command);
  std::string inputs;
  // A comma goes before each input but the first, so a.md and b.md give "a.md,b.md". Order is
  // kept, which lets the rows check it too.
  for (const std::string& input : request.inputs) inputs += (inputs.empty() ? "" : ",") + input;
  // A missing output shows as "-", so exporting a.md to pdf without --output reads "pdf|-|a.md".
  return {"export", std::string(format_key(request.format)) + "|" + request.output.value_or("-") +
                        "|" + inputs};
}

struct Case {
  const char* name;
  std::vector<std::string> argv;
  Outcome expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name on failure, instead
// of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLine, Parses) {
  const Outcome outcome = describe(parse(GetParam().argv));
  EXPECT_EQ(outcome.kind, GetParam().expected.kind);
  EXPECT_EQ(outcome.detail, GetParam().expected.detail);
}

// Each argv starts with the program name, as in main. Help, version and export count only as the
// first argument after it: "a.md --help" still opens the viewer. Within an export, --output may
// stand before or after the documents, and after "--" even "--output" is a document.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLine,
    ::testing::Values(
        Case{"no_arguments", {"orvelle"}, {"viewer", ""}},
        Case{"document", {"orvelle", "notes.md"}, {"viewer", ""}},
        Case{"help", {"orvelle", "--help"}, {"help", ""}},
        Case{"version", {"orvelle", "--version", "a.md"}, {"version", ""}},
        // Only the exact words are the program's: other options keep the viewer's rule.
        Case{"short_help_is_the_viewers", {"orvelle", "-h"}, {"viewer", ""}},
        Case{"other_option_is_the_viewers", {"orvelle", "--verbose"}, {"viewer", ""}},
        Case{"help_not_first", {"orvelle", "a.md", "--help"}, {"viewer", ""}},
        Case{"automation_first", {"orvelle", "--automation", "--help"}, {"viewer", ""}},
        Case{"export_one", {"orvelle", "--export", "pdf", "a.md"}, {"export", "pdf|-|a.md"}},
        Case{"export_output_before",
             {"orvelle", "--export", "docx", "--output", "out", "a.md", "b.md"},
             {"export", "docx|out|a.md,b.md"}},
        Case{"export_output_after",
             {"orvelle", "--export", "txt", "a.md", "--output", "a.txt"},
             {"export", "txt|a.txt|a.md"}},
        Case{"dash_dash_ends_options",
             {"orvelle", "--export", "txt", "--", "-odd.md", "--output"},
             {"export", "txt|-|-odd.md,--output"}},
        Case{"no_format", {"orvelle", "--export"},
             {"usage", "--export needs a format: txt, docx or pdf"}},
        Case{"unknown_format", {"orvelle", "--export", "PDF", "a.md"},
             {"usage", "unknown export format 'PDF' (use txt, docx or pdf)"}},
        Case{"no_inputs", {"orvelle", "--export", "pdf", "--output", "x.pdf"},
             {"usage", "--export needs at least one document"}},
        Case{"output_without_path", {"orvelle", "--export", "pdf", "a.md", "--output"},
             {"usage", "--output needs a path"}},
        Case{"output_twice",
             {"orvelle", "--export", "pdf", "--output", "a", "--output", "b", "a.md"},
             {"usage", "--output is given twice"}},
        Case{"unknown_option", {"orvelle", "--export", "pdf", "--force", "a.md"},
             {"usage", "unknown option '--force'"}}));

TEST(CommandLineTexts, VersionHelpAndUsageError) {
  EXPECT_EQ(version_text(), "Orvelle " + std::string(config::version));
  const std::string help = help_text();
  for (const char* needed : {"orvelle [DOCUMENT]", "--export FORMAT [--output PATH] DOCUMENT...",
                             "txt, docx or pdf", "xvfb-run", "ORVELLE_TRACE", "--version"}) {
    // Looks for fragments only, so the help text can be reworded around them; the failure message
    // names the missing one.
    EXPECT_NE(help.find(needed), std::string::npos) << needed;
  }
  EXPECT_EQ(usage_error_text({"bad"}), "orvelle: bad\nTry 'orvelle --help' for more information.\n");
}

}  // namespace
}  // namespace orvelle::cli
