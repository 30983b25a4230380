// The host follows the declared contract: every declared command is dispatched (only where its
// availability allows), arguments of each kind are read as the page sends them, and events
// go out with their members in the declared order.
#include "bridge_contract.h"

#include <gtest/gtest.h>

#include "bridge.h"
#include "fake_shell.h"
#include "trace.h"

namespace orvelle::bridge {
namespace {

using nlohmann::json;

// Returns the body of the answer, or an empty text if none has come yet, as with a dialog that
// waits for the user. That is why no answer is accepted here but two are not.
std::string answer_text(Dispatcher& dispatcher, const Request& request) {
  std::string body;
  int answers = 0;
  dispatcher.handle(request, [&](Response response) {
    ++answers;
    body = response.body;
  });
  EXPECT_LE(answers, 1) << request.command;
  return body;
}

// A command counts as dispatched when its answer is anything but the unknown-command text, so a
// refusal of the arguments is proof enough that the name was found.
TEST(BridgeContract, EveryDeclaredCommandReachesItsHandlerWhereAvailable) {
  testing::FakeShell shell;
  Pending pending;
  Dispatcher viewer{pending, shell, "https://orvelle.app"};
  // The last argument turns automation on.
  Dispatcher automated{pending, shell, "https://orvelle.app", true};
  for (const contract::Command& command : contract::commands) {
    SCOPED_TRACE(std::string(command.name));
    // A request the parser refuses reaches no handler, so nothing in the shell runs.
    const Request request{std::string(command.name), {}, BodyKind::named_args, "[]"};
    // Errors travel as JSON text, so the expected body needs the quotes that dump adds.
    const std::string unknown = json("unknown command " + request.command).dump();
    // The expectation for tracing commands follows the environment the tests run in, so the test
    // holds with tracing on or off.
    const bool in_viewer = command.availability == contract::Availability::always ||
                           (command.availability == contract::Availability::tracing && trace::enabled());
    // Automation only adds commands; those of a normal run stay available.
    const bool under_automation = in_viewer || command.availability == contract::Availability::automation;
    // Comparing the two truth values catches both a declared command that is not dispatched and
    // one that is dispatched where it should be unknown.
    EXPECT_EQ(answer_text(viewer, request) != unknown, in_viewer);
    EXPECT_EQ(answer_text(automated, request) != unknown, under_automation);
  }
  EXPECT_EQ(answer_text(viewer, Request{"Read_Markdown", {}, BodyKind::named_args, "{}"}),
            R"("unknown command Read_Markdown")") << "names match exactly";
}

// The argument kinds, read from JSON as the page sends them: what is accepted, what becomes
// a default, and the reason for what is refused.
TEST(BridgeArgs, KindsAcceptDefaultOrRefuse) {
  const json args = json::parse(R"({
    "text": "a", "number": 3, "null": null, "negative": -1, "fraction": 1.5,
    "texts": ["x", "y"], "mixed": ["x", 1],
    "filters": [{"name": "Markdown", "extensions": ["md"]}, {"name": "All"}],
    "filter_null_extensions": [{"name": "Markdown", "extensions": null}],
    "filter_without_name": [{"extensions": ["md"]}],
    "stages": [["markdown", 12.5], ["bad"], "bad", ["insert", 3]]
  })");

  std::string text;
  EXPECT_EQ(args::read(args, "text", text), std::nullopt);
  EXPECT_EQ(text, "a");
  // A value of the wrong type gets the same wording as an absent one, and null is no text either.
  for (const char* name : {"number", "null", "missing"}) {
    EXPECT_EQ(args::read(args, name, text), "missing text argument `" + std::string(name) + "`");
  }

  // Filled beforehand to show that null and an absent member both clear the old value instead of
  // leaving it. A value of another type is still refused.
  std::optional<std::string> optional_text = "stale";
  EXPECT_EQ(args::read(args, "null", optional_text), std::nullopt);
  EXPECT_EQ(optional_text, std::nullopt);
  EXPECT_EQ(args::read(args, "missing", optional_text), std::nullopt);
  EXPECT_EQ(optional_text, std::nullopt);
  EXPECT_EQ(args::read(args, "number", optional_text), "missing text argument `number`");

  // An absent list is read as an empty one and also clears what was there.
  std::vector<std::string> texts{"stale"};
  EXPECT_EQ(args::read(args, "texts", texts), std::nullopt);
  EXPECT_EQ(texts, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(args::read(args, "missing", texts), std::nullopt);
  EXPECT_TRUE(texts.empty());
  // One wrong element refuses the whole list; the good ones are not picked out.
  EXPECT_EQ(args::read(args, "mixed", texts), "`mixed` must be a list of texts");
  EXPECT_EQ(args::read(args, "text", texts), "`text` must be a list of texts");

  std::vector<DialogFilter> filters;
  EXPECT_EQ(args::read(args, "filters", filters), std::nullopt);
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].extensions, (std::vector<std::string>{"md"}));
  EXPECT_TRUE(filters[1].extensions.empty()) << "extensions may be left out";
  // Leaving extensions out is accepted, but an explicit null is not; a filter without a name and a
  // list of plain texts are refused as well.
  for (const char* name : {"filter_null_extensions", "filter_without_name", "texts"}) {
    EXPECT_EQ(args::read(args, name, filters),
              "`" + std::string(name) + "` must be a list of {name, extensions}");
  }

  std::size_t index = 0;
  EXPECT_EQ(args::read(args, "number", index), std::nullopt);
  EXPECT_EQ(index, 3u);
  // An index has no default: -1, 1.5, a text and an absent member all get the same refusal.
  for (const char* name : {"negative", "fraction", "text", "missing"}) {
    EXPECT_EQ(args::read(args, name, index), "`" + std::string(name) + "` must be a whole number");
  }

  // Unlike the other kinds, stages are never refused here. Of the four entries, ["bad"] has no
  // number and "bad" is no pair, so two remain; an argument that is not a list gives an empty
  // result.
  std::vector<args::Stage> stages;
  EXPECT_EQ(args::read(args, "stages", stages), std::nullopt);
  EXPECT_EQ(stages, (std::vector<args::Stage>{{"markdown", 12.5}, {"insert", 3}}))
      << "malformed measurements are passed over";
  EXPECT_EQ(args::read(args, "text", stages), std::nullopt);
  EXPECT_TRUE(stages.empty());
}

// What the page receives for each event, byte for byte.
TEST(BridgeContract, EventsCarryTheirMembersInDeclaredOrder) {
  using namespace contract::event;
  // The payloads are ordered_json because plain json sorts its keys: "exists" would then come
  // before "path" and the text would differ. Lists keep their order too, so /b.md stays ahead of
  // /a.md.
  const struct {
    std::string_view name;
    nlohmann::ordered_json payload;
    std::string text;
  } cases[] = {
      {OpenFile::name, OpenFile{"/d/a b.md"}.payload(), R"("/d/a b.md")"},
      {DragDrop::name, DragDrop{"drop", {"/b.md", "/a.md"}}.payload(),
       R"({"type":"drop","paths":["/b.md","/a.md"]})"},
      {FileChanged::name, FileChanged{"/d/a.md", false}.payload(), R"({"path":"/d/a.md","exists":false})"},
      {HistoryStep::name, HistoryStep{-1}.payload(), "-1"},
      {PdfDone::name, PdfDone{"/x.pdf", false, "disk full"}.payload(),
       R"({"path":"/x.pdf","ok":false,"error":"disk full"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(to_json_text(c.payload), c.text) << c.name;
}

TEST(BridgeContract, ShellSendsADeclaredEventUnderItsName) {
  // The fake shell records what is sent, which shows that the name and the payload both come from
  // the event's type.
  testing::FakeShell shell;
  shell.send(contract::event::FileChanged{"/d/a.md", true});
  ASSERT_EQ(shell.events.size(), 1u);
  EXPECT_EQ(shell.events[0].name, "file-changed");
  EXPECT_EQ(shell.events[0].payload, nlohmann::ordered_json::parse(R"({"path":"/d/a.md","exists":true})"));
}

}  // namespace
}  // namespace orvelle::bridge
