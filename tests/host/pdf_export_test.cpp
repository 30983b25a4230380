/*
 * Checks PDF export from the bridge command to the message that reports its end. The command hands
 * a path to the shell and answers at once, while the result of the job is described separately by
 * a payload. That payload carries either success or a fixed error text, which completion_reason
 * picks from the job's outcome and the file's presence.
 */
#include "pdf_export.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "bridge.h"
#include "bridge_types.h"
#include "fake_shell.h"
#include "temp_dir.h"

namespace orvelle::pdf {
namespace {

TEST(PdfDonePayload, MembersComeInTheOrderPathOkError) {
  EXPECT_EQ(bridge::to_json_text(done("/tmp/a b/é.pdf", std::nullopt).payload()),
            R"({"path":"/tmp/a b/\u00e9.pdf","ok":true,"error":null})");
  EXPECT_EQ(bridge::to_json_text(done("/x.pdf", window_not_ready).payload()),
            R"({"path":"/x.pdf","ok":false,"error":"the window is not ready"})");
}

TEST(PdfCompletion, SucceedsOnlyWhenTheJobSaysSoAndTheFileIsThere) {
  testing::TempDir dir;
  // The file exists before any job runs: completion_reason looks at presence, not at whether this
  // job wrote the file.
  dir.write("old.pdf", "an earlier file counts as written");
  const std::string missing = dir.path("missing.pdf");
  const std::string present = dir.path("old.pdf");

  struct Case {
    bool job_ok;
    std::string path;
    std::optional<std::string_view> reason;
  };
  for (const Case& c : {Case{true, present, std::nullopt}, Case{true, missing, not_written},
                        Case{false, present, not_written}, Case{false, missing, not_written},
                        Case{true, dir.path("no/such/dir/x.pdf"), not_written}}) {
    EXPECT_EQ(completion_reason(c.job_ok, c.path), c.reason) << c.job_ok << " " << c.path;
  }
}

// With an empty reason the colon is left out as well.
TEST(PdfFailure, KeepsTheFixedTextAndAddsTheSystemReason) {
  EXPECT_EQ(not_written_because("No space left on device (os error 28)"),
            "the PDF could not be written: No space left on device (os error 28)");
  EXPECT_EQ(not_written_because(""), "the PDF could not be written");
}

TEST(PdfCommand, HandsThePathOverUnchangedAndAnswersAtOnce) {
  Pending pending;
  orvelle::testing::FakeShell shell;
  bridge::Dispatcher dispatcher(pending, shell, "https://example.test");
  const std::string path = "/home/me/My Notes/résumé.pdf";

  std::vector<bridge::Response> answers;
  // Answers are collected by reference and counted as soon as handle returns, so a late or
  // repeated answer fails the test.
  auto call = [&](const nlohmann::json& args) {
    answers.clear();
    dispatcher.handle({"export_pdf", {}, bridge::BodyKind::named_args, args.dump()},
                      [&](bridge::Response r) { answers.push_back(std::move(r)); });
    EXPECT_EQ(answers.size(), 1u);
  };

  call({{"path", path}});
  EXPECT_EQ(answers[0].status, 200);
  EXPECT_EQ(answers[0].body, "null");
  EXPECT_EQ(shell.pdf_exports, std::vector<std::string>{path});

  // Makes the fake shell report a failure. Its text comes back as a JSON string with status 400.
  shell.pdf_failure = "the window's web view is gone";
  call({{"path", "/x.pdf"}});
  EXPECT_EQ(answers[0].status, 400);
  EXPECT_EQ(nlohmann::json::parse(answers[0].body), "the window's web view is gone");

  call({{"path", 42}});
  EXPECT_EQ(answers[0].status, 400) << "a path that is not text never reaches the shell";
  // The two are the successful export and the one that the shell failed; the numeric path added
  // nothing.
  EXPECT_EQ(shell.pdf_exports.size(), 2u);
}

}  // namespace
}  // namespace orvelle::pdf
