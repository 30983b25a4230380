/*
 * Checks an export of several documents at three levels: the plan that pairs each input with an
 * output or a refusal, the run that takes one outcome per item and prints it, and the bridge
 * commands through which the page fetches its job and reports back. A plan comes first and is
 * handed to a run; an item's position in the plan is the index that later reports refer to.
 * Written outputs go to one stream and failures to another, here string streams whose whole text
 * is compared. The input documents are never created, so planning has to work from their names
 * alone.
 */
#include "batch_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "bridge.h"
#include "fake_shell.h"
#include "temp_dir.h"

namespace orvelle::batch {
namespace {

using cli::ExportFormat;
using nlohmann::json;

cli::ExportRequest request(ExportFormat format, std::vector<std::string> inputs,
                           std::optional<std::string> output = std::nullopt) {
  // The braces fill the request in its own member order, with the output before the inputs; the
  // helper takes the output last so that a case can leave it out.
  return {format, std::move(output), std::move(inputs)};
}

struct PlanCase {
  const char* name;
  cli::ExportRequest request;
  // Each item as "input -> printed output"; refusals as "input: reason".
  std::vector<std::string> items;
  // Both lists are compared whole, so order counts, and a row with no refusals also proves that
  // nothing was refused.
  std::vector<std::string> refusals;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class Planning : public ::testing::TestWithParam<PlanCase> {
 protected:
  // Each case gets a fixture of its own, so a folder that planning makes for one row is not there
  // for the next.
  testing::TempDir dir;
};

TEST_P(Planning, NamesEachOutputAsSaveAsWould) {
  // The function is qualified because the variable being declared has the same name and would hide
  // it.
  const Plan plan = batch::plan(GetParam().request, dir.path(""));
  // The message is evaluated only when the check fails, which is when there is a reason to
  // dereference.
  ASSERT_FALSE(plan.fatal) << *plan.fatal;
  std::vector<std::string> items;
  for (const Item& item : plan.items) {
    items.push_back(item.input + " -> " + item.output);
    // The printed output stays as relative as the user's input, while the paths used for the work
    // are already absolute.
    EXPECT_TRUE(item.input_path.starts_with("/")) << item.input_path;
    EXPECT_TRUE(item.output_path.starts_with("/")) << item.output_path;
  }
  std::vector<std::string> refusals;
  for (const Refusal& refusal : plan.refusals) refusals.push_back(refusal.input + ": " + refusal.reason);
  EXPECT_EQ(items, GetParam().items);
  EXPECT_EQ(refusals, GetParam().refusals);
}

// Only the last extension is replaced: docs/report.v2.markdown keeps its v2 and becomes
// docs/report.v2.pdf, while the bare dot of "x." is kept and gives x..txt. With several inputs the
// output is a folder even without a trailing slash. The clash with the input is found on resolved
// paths, so ./a.md and a.md count as one file. When two inputs lead to the same output the first
// keeps it: b/x.md is refused, and c.md after it is still planned.
INSTANTIATE_TEST_SUITE_P(
    Table, Planning,
    ::testing::Values(
        PlanCase{"beside_each_input",
                 request(ExportFormat::pdf, {"notes.md", "docs/report.v2.markdown", "/abs/README"}),
                 {"notes.md -> notes.pdf", "docs/report.v2.markdown -> docs/report.v2.pdf",
                  "/abs/README -> /abs/README.pdf"},
                 {}},
        PlanCase{"only_an_extension", request(ExportFormat::txt, {".md", "x."}),
                 {".md -> .txt", "x. -> x..txt"}, {}},
        PlanCase{"output_file_for_one", request(ExportFormat::docx, {"a.md"}, "out/b.docx"),
                 {"a.md -> out/b.docx"}, {}},
        PlanCase{"output_folder_for_several",
                 request(ExportFormat::txt, {"a.md", "x/b.md"}, "made/here/"),
                 {"a.md -> made/here/a.txt", "x/b.md -> made/here/b.txt"}, {}},
        PlanCase{"output_trailing_slash_for_one", request(ExportFormat::txt, {"a.md"}, "dir/"),
                 {"a.md -> dir/a.txt"}, {}},
        // Exporting a .txt document to text would overwrite the document itself.
        PlanCase{"never_over_the_input", request(ExportFormat::txt, {"notes.txt", "a.md"}),
                 {"a.md -> a.txt"},
                 {"notes.txt: the output notes.txt would replace the document"}},
        PlanCase{"never_over_the_input_named_otherwise",
                 request(ExportFormat::txt, {"./a.md"}, "a.md"), {},
                 {"./a.md: the output a.md would replace the document"}},
        PlanCase{"same_name_in_one_folder",
                 request(ExportFormat::pdf, {"a/x.md", "b/x.md", "c.md"}, "out"),
                 {"a/x.md -> out/x.pdf", "c.md -> out/c.pdf"},
                 {"b/x.md: another document is already exported to out/x.pdf"}}));

TEST(PlanningFolders, UsesAnExistingFolderForOneInputAndReportsOneItCannotMake) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir.path("existing"));
  // One input with a plain output name normally means a file, as with out/b.docx above; here the
  // name is taken as a folder because that folder exists.
  const Plan into = plan(request(ExportFormat::txt, {"a.md"}, "existing"), dir.path(""));
  ASSERT_EQ(into.items.size(), 1u);
  EXPECT_EQ(into.items[0].output_path, dir.path("existing/a.txt"));

  // Planning itself makes the output folder, including the missing parent "made".
  EXPECT_FALSE(plan(request(ExportFormat::txt, {"a.md", "b.md"}, "made/here"), dir.path("")).fatal);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path("made/here")));

  // A regular file stands where a parent folder is needed, so making file/sub fails. That is fatal
  // for the whole plan, not a refusal of one input.
  dir.write("file", "x");
  const Plan blocked = plan(request(ExportFormat::txt, {"a.md", "b.md"}, "file/sub"), dir.path(""));
  ASSERT_TRUE(blocked.fatal);
  EXPECT_EQ(*blocked.fatal, "orvelle: file/sub: Not a directory (os error 20)");
  EXPECT_TRUE(blocked.items.empty());
}

TEST(ExportRun, PrintsEachOutcomeOnceAndFailsTheRunOnAnyError) {
  testing::TempDir dir;
  std::ostringstream out, err;
  batch::Run run(ExportFormat::pdf,
          plan(request(ExportFormat::pdf, {"a.md", "b.md", "c.md"}), dir.path("")), out, err);
  EXPECT_EQ(run.job().json()["format"], "pdf");
  ASSERT_EQ(run.job().items.size(), 3u);
  // The page is given absolute paths; the relative names are used only for printing.
  EXPECT_EQ(run.job().json()["items"][1], json({{"input", dir.path("b.md")}, {"output", dir.path("b.pdf")}}));

  // The return value tells whether the report was accepted. Items may be reported in any order, as
  // here with 1 before 0.
  EXPECT_TRUE(run.report(1, "No such file or directory (os error 2)"));
  EXPECT_FALSE(run.report(1, std::nullopt));  // a second report for one item is refused
  EXPECT_FALSE(run.report(7, std::nullopt));
  EXPECT_TRUE(run.report(0, std::nullopt));
  EXPECT_FALSE(run.finished());
  // Only c.md is still open, so it alone gets this reason; a.md and b.md keep the outcomes already
  // printed.
  run.abandon("the page stopped unexpectedly");
  EXPECT_TRUE(run.finished());
  EXPECT_EQ(out.str(), "a.pdf\n");
  EXPECT_EQ(err.str(),
            "orvelle: b.md: No such file or directory (os error 2)\n"
            "orvelle: c.md: the page stopped unexpectedly\n");
  EXPECT_EQ(run.exit_status(), 1);
}

TEST(ExportRun, SucceedsOnlyWhenEveryDocumentIsWritten) {
  testing::TempDir dir;
  std::ostringstream out, err;
  batch::Run clean(ExportFormat::txt, plan(request(ExportFormat::txt, {"a.md"}), dir.path("")), out, err);
  clean.report(0, std::nullopt);
  EXPECT_EQ(clean.exit_status(), 0);

  // The streams are shared with the first run, so the exact text checked at the end also proves
  // that the successful run printed no error.
  batch::Run refused(ExportFormat::txt, plan(request(ExportFormat::txt, {"a.txt", "b.md"}), dir.path("")),
              out, err);
  refused.print_refusals();
  // The refused a.txt is not an item, so b.md has index 0 and this one report finishes the run.
  // The refusal still makes the exit status 1.
  refused.report(0, std::nullopt);
  EXPECT_TRUE(refused.finished());
  EXPECT_EQ(refused.exit_status(), 1);
  EXPECT_EQ(err.str(), "orvelle: a.txt: the output a.txt would replace the document\n");
}

// The page's side of a run goes through the bridge: it asks for its job, reports each item,
// and the host learns once that the run is over.
class ExportBridge : public ::testing::Test {
 protected:
  // The answer must arrive before handle returns; otherwise the caller would get a default
  // Response.
  bridge::Response call(const std::string& command, const json& args) {
    bridge::Response answer;
    dispatcher.handle({command, {}, bridge::BodyKind::named_args, args.dump()},
                      [&](bridge::Response r) { answer = std::move(r); });
    return answer;
  }
  batch::Run& start(std::vector<std::string> inputs) {
    run.emplace(ExportFormat::txt, plan(request(ExportFormat::txt, std::move(inputs)), dir.path("")),
                out, err);
    dispatcher.attach_batch(*run, [this] { ++finished; });
    return *run;
  }

  testing::TempDir dir;
  testing::FakeShell shell;
  Pending pending;
  // Declared after the two members its constructor takes, since members are built in declaration
  // order.
  bridge::Dispatcher dispatcher{pending, shell, ""};
  std::ostringstream out, err;
  std::optional<batch::Run> run;
  // A count and not a flag, so that a second notice of the end would show.
  int finished = 0;
};

TEST_F(ExportBridge, HandsOutTheJobAndTakesReports) {
  // With no run attached, asking for the job is no error and gives null, but a report is refused.
  EXPECT_EQ(call("export_job", json::object()).body, "null");
  EXPECT_EQ(call("export_report", {{"index", 0}}).status, 400);

  start({"a.md", "b.md"});
  EXPECT_EQ(json::parse(call("export_job", json::object()).body), run->job().json());
  // In turn: a negative index, an index sent as text, an error that is not text, and an index past
  // the two items. None of them uses up an item, as the reports below are still accepted.
  for (const json& bad : {json{{"index", -1}}, json{{"index", "0"}}, json{{"index", 0}, {"error", 5}},
                          json{{"index", 9}}}) {
    EXPECT_EQ(call("export_report", bad).status, 400) << bad;
  }
  EXPECT_EQ(call("export_report", {{"index", 1}, {"error", "too large"}}).status, 200);
  EXPECT_EQ(finished, 0);
  // A null error means success, so a.txt is printed as written.
  EXPECT_EQ(call("export_report", {{"index", 0}, {"error", nullptr}}).status, 200);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(out.str(), "a.txt\n");
  EXPECT_EQ(err.str(), "orvelle: b.md: too large\n");
}

TEST_F(ExportBridge, AJobWithNothingLeftEndsAtOnce) {
  // Exporting a.txt to text would replace it, which leaves no items. No report can ever come, so
  // the end is announced while the run is being attached.
  start({"a.txt"});
  EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace orvelle::batch
