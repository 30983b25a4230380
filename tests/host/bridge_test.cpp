/*
 * Drives the command dispatcher with hand-built requests and checks the answers, along with what a
 * fake shell recorded. A request names a command and carries either named arguments as JSON text
 * or raw bytes with headers. The answer comes through a callback, before handle returns for the
 * commands run through the fixture's helpers, and later for dialogs, which wait for the user's
 * choice. Refusals have status 400 and a JSON text as the reason; successes have status 200 and
 * JSON or, for a binary read, the bytes themselves. The last tests take the origin check and the
 * JSON writer on their own.
 */
#include "bridge.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fake_shell.h"
#include "temp_dir.h"
#include "trace.h"

namespace orvelle::bridge {
namespace {

using nlohmann::json;

// Without arguments the body is "{}", a valid object with no members, so a command that needs one
// complains about the argument and not about the JSON.
Request named(std::string command, const json& args = json::object()) {
  return Request{std::move(command), {}, BodyKind::named_args, args.dump()};
}

// The body is the file's content, so the path has to travel in a header.
Request raw(std::string body, Headers headers) {
  return Request{"write_file", std::move(headers), BodyKind::raw, std::move(body)};
}

class BridgeTest : public ::testing::Test {
 protected:
  // Runs a request and returns the one answer it gave synchronously.
  Response call(const Request& request) {
    // Collecting the answers catches a missing one as well as a second one. The check below does
    // not stop the test, so the empty case returns a default Response instead of calling front on
    // an empty vector, which would be undefined.
    std::vector<Response> answers;
    dispatcher.handle(request, [&](Response r) { answers.push_back(std::move(r)); });
    EXPECT_EQ(answers.size(), 1u) << request.command;
    return answers.empty() ? Response{} : answers.front();
  }
  void expect_error(const Request& request, const std::string& text) {
    const Response response = call(request);
    EXPECT_EQ(response.status, 400) << request.command;
    EXPECT_EQ(response.content_type, "application/json");
    // Parsing removes the JSON quotes and escapes, so callers can write the reason as plain text.
    EXPECT_EQ(json::parse(response.body), text) << request.command;
  }
  // A command with nothing to return answers null, which callers expect as nullptr.
  void expect_json(const Request& request, const json& value) {
    const Response response = call(request);
    EXPECT_EQ(response.status, 200) << request.command << ": " << response.body;
    EXPECT_EQ(response.content_type, "application/json");
    EXPECT_EQ(json::parse(response.body), value) << request.command;
  }

  testing::TempDir dir;
  testing::FakeShell shell;
  Pending pending;
  // Must stay below pending and shell: members are built in declaration order, and the constructor
  // takes both.
  Dispatcher dispatcher{pending, shell, "https://orvelle.app"};
};

// The tracing command exists only while ORVELLE_TRACE=1; a normal run does not know it.
TEST_F(BridgeTest, TraceMarkIsUnknownUnlessTracing) {
  // With tracing on, the command is known and the expectation would not hold.
  if (trace::enabled()) GTEST_SKIP() << "ORVELLE_TRACE is set";
  expect_error(named("trace_mark", {{"name", "page-ready"}}), "unknown command trace_mark");
}

// A fresh load of the page exists only for the end-to-end tests, never for a normal run.
TEST_F(BridgeTest, ReloadPageIsUnknownUnlessUnderAutomation) {
  expect_error(named("reload_page"), "unknown command reload_page");
  // Both dispatchers share the shell, so the single reload counted below also proves that the
  // refused request caused none.
  Dispatcher automated{pending, shell, "https://orvelle.app", true};
  std::vector<Response> answers;
  automated.handle(named("reload_page"), [&](Response r) { answers.push_back(std::move(r)); });
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, 200);
  EXPECT_EQ(shell.reloads, 1);
}

// An unknown name is refused even with sound arguments. For a known one, the kind of body counts
// as well as its content: valid JSON sent as raw bytes is refused. A path given as 42 is reported
// like an absent one.
TEST_F(BridgeTest, BridgeErrorsForUnknownCommandsAndBadArguments) {
  expect_error(named("print", {{"path", "/tmp/x.pdf"}}), "unknown command print");
  expect_error(named("READ_MARKDOWN", {{"path", "/x"}}), "unknown command READ_MARKDOWN");
  expect_error(named("read_markdown"),
               "invalid args for command read_markdown: missing text argument `path`");
  expect_error(named("read_binary", {{"path", 42}}),
               "invalid args for command read_binary: missing text argument `path`");
  expect_error(Request{"read_markdown", {}, BodyKind::named_args, "not json"},
               "invalid args for command read_markdown: expected a JSON object");
  expect_error(Request{"read_markdown", {}, BodyKind::raw, "{\"path\":\"/x\"}"},
               "invalid args for command read_markdown: expected named arguments");
  expect_error(named("open_url"), "invalid args for command open_url: missing text argument `url`");
  expect_error(named("dialog_open", {{"filters", "md"}}),
               "invalid args for command dialog_open: `filters` must be a list of {name, "
               "extensions}");
}

TEST_F(BridgeTest, ReadCommandsAnswerTextBytesOrTheSystemError) {
  // The lone FF byte is not valid UTF-8 and comes back as U+FFFD (EF BF BD), while the valid
  // two-byte character before it is kept.
  dir.write("doc.md", "# Caf\xC3\xA9 \xFF");
  // The length is passed because the data begins with a zero byte, at which a plain C string would
  // end. The binary read must return all three bytes unchanged.
  dir.write("img.bin", std::string("\x00\xFF\x01", 3));
  expect_json(named("read_markdown", {{"path", dir.path("doc.md")}}), "# Caf\xC3\xA9 \xEF\xBF\xBD");

  const Response bytes = call(named("read_binary", {{"path", dir.path("img.bin")}}));
  EXPECT_EQ(bytes.status, 200);
  EXPECT_EQ(bytes.content_type, "application/octet-stream");
  EXPECT_EQ(bytes.body, std::string("\x00\xFF\x01", 3));

  expect_error(named("read_markdown", {{"path", dir.path("missing.md")}}),
               "No such file or directory (os error 2)");
}

// The path is checked before the body, so a request that lacks both is told about the path. Named
// arguments with a good path get as far as the body check. An empty header is a valid path as far
// as decoding goes, so it reaches the write and fails there with the system's own error.
TEST_F(BridgeTest, WriteFileChecksPathThenBodyThenWrites) {
  // The name has a space and a plus sign: the space is sent as %20 and the plus as itself. A
  // decoder that read a plus as a space, as form encoding does, would write to another file.
  const std::string target = dir.path("a b+c.txt");
  std::string encoded;
  for (char c : target) encoded += c == ' ' ? std::string("%20") : std::string(1, c);

  const struct {
    const char* name;
    Request request;
    std::string error;
  } refused[] = {
      {"no_header_no_body", Request{"write_file", {}, BodyKind::named_args, ""},
       "missing or invalid path"},
      {"no_header_raw_body", raw("data", {}), "missing or invalid path"},
      {"bad_escape", raw("data", {{"x-path", "%G1"}}), "missing or invalid path"},
      {"short_escape", raw("data", {{"x-path", "%2"}}), "missing or invalid path"},
      {"invalid_utf8", raw("data", {{"x-path", "%FF"}}), "missing or invalid path"},
      // A UTF-16 surrogate written as UTF-8 bytes is not UTF-8: no file of that name is made.
      {"encoded_surrogate", raw("data", {{"x-path", "%2Ftmp%2F%ED%A0%80.txt"}}),
       "missing or invalid path"},
      {"byte_outside_range", raw("data", {{"x-path", "/tmp/\xC3\xA9"}}), "missing or invalid path"},
      {"named_args_with_path", Request{"write_file", {{"x-path", encoded}}, BodyKind::named_args,
                                       "{}"},
       "expected raw bytes"},
      {"empty_path", raw("data", {{"x-path", ""}}), "No such file or directory (os error 2)"},
      {"missing_folder", raw("data", {{"x-path", dir.path("nope/x.txt")}}),
       "No such file or directory (os error 2)"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    expect_error(c.request, c.error);
  }
  // One of the refused requests named this very target, so its absence shows that a refusal leaves
  // no file behind.
  EXPECT_FALSE(std::filesystem::exists(target));

  // Seven bytes, two binary and five letters; the zero in front must not cut the content short.
  const std::string bytes("\x00\xFFhello", 7);
  expect_json(raw(bytes, {{"X-Path", encoded}}), nullptr);
  EXPECT_EQ(dir.read("a b+c.txt"), bytes) << "header name matched without regard to case";
}

TEST_F(BridgeTest, WriteFileTakesThePathThePageSendsForALoneSurrogate) {
  // The page encodes a lone surrogate in a chosen path as U+FFFD (EF BF BD).
  std::string encoded;
  // Here the slashes are encoded too, whereas the test above sends them as they are; both forms
  // must lead to the same kind of path.
  for (char c : dir.path("a")) encoded += c == '/' ? std::string("%2F") : std::string(1, c);
  expect_json(raw("text", {{"x-path", encoded + "%EF%BF%BDb.txt"}}), nullptr);
  // The literal is split because a hexadecimal escape takes every hex digit that follows, and the
  // "b" of the file name would be read as part of it.
  EXPECT_EQ(dir.read("a\xEF\xBF\xBD" "b.txt"), "text");
}

TEST_F(BridgeTest, InitialFileHandsOutThePendingPathOnce) {
  // The first request takes the path out, so a page that asks again gets null instead of opening
  // the document a second time.
  pending.store("/docs/start.md");
  expect_json(named("initial_file"), "/docs/start.md");
  expect_json(named("initial_file"), nullptr);
  // A command that takes no arguments also accepts an empty body, which is not valid JSON.
  expect_json(Request{"initial_file", {}, BodyKind::named_args, ""}, nullptr);
}

TEST_F(BridgeTest, DialogsAnswerWhenTheUserDoes) {
  // The callbacks outlive their handle calls, so the answers are collected here and not through
  // the fixture's call, which expects one at once.
  std::vector<Response> answers;
  auto collect = [&](Response r) { answers.push_back(std::move(r)); };
  dispatcher.handle(
      named("dialog_open",
            json::parse(R"({"filters":[{"name":"Markdown","extensions":["md","txt"]},
                                        {"name":"All files","extensions":["*"]}]})")),
      collect);
  dispatcher.handle(named("dialog_save", {{"defaultPath", "/d/a.txt"},
                                          {"filters", json::parse(R"([{"name":"Text",
                                                                        "extensions":["txt"]}])")}}),
                    collect);
  ASSERT_EQ(shell.dialogs.size(), 2u);
  EXPECT_TRUE(answers.empty()) << "no answer before the user has chosen";

  const auto& open = shell.dialogs[0];
  EXPECT_EQ(open.kind, "open");
  ASSERT_EQ(open.filters.size(), 2u);
  EXPECT_EQ(open.filters[0].name, "Markdown");
  EXPECT_EQ(open.filters[0].extensions, (std::vector<std::string>{"md", "txt"}));
  EXPECT_EQ(open.filters[1].extensions, (std::vector<std::string>{"*"}));
  EXPECT_EQ(open.default_path, "") << "no folder given: the dialog's own default";
  EXPECT_EQ(shell.dialogs[1].default_path, "/d/a.txt");

  // Answered in reverse order, with the save dialog cancelled first: each choice reaches the
  // request that opened its dialog, and a cancelled dialog gives null, not an error.
  shell.dialogs[1].answer(std::nullopt);
  shell.dialogs[0].answer("/home/u/n.md");
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].body, "null");
  EXPECT_EQ(json::parse(answers[1].body), "/home/u/n.md");
}

TEST_F(BridgeTest, OpenDialogStartsInTheFolderThePageNames) {
  dispatcher.handle(named("dialog_open", {{"folder", "/d/notes"}}), [](Response) {});
  // A null folder counts as none given, just like one left out; a number below is refused before a
  // third dialog could open.
  dispatcher.handle(named("dialog_open", {{"folder", nullptr}}), [](Response) {});
  ASSERT_EQ(shell.dialogs.size(), 2u);
  EXPECT_EQ(shell.dialogs[0].default_path, "/d/notes");
  EXPECT_EQ(shell.dialogs[1].default_path, "");
  expect_error(named("dialog_open", {{"folder", 3}}),
               "invalid args for command dialog_open: missing text argument `folder`");
}

TEST_F(BridgeTest, ShellFacilities) {
  // The expected version is written out, so it has to change together with the one the app
  // reports.
  expect_json(named("app_version"), "0.3.0");
  expect_json(named("set_title", {{"title", "Read Me.md \xE2\x80\x94 Orvelle"}}), nullptr);
  EXPECT_EQ(shell.titles, (std::vector<std::string>{"Read Me.md \xE2\x80\x94 Orvelle"}));

  expect_error(named("open_url", {{"url", "https://evil.example/"}}),
               "url not allowed: only https://orvelle.app/ addresses may be opened");
  EXPECT_TRUE(shell.launched.empty()) << "a refused address never reaches the browser";
  expect_json(named("open_url", {{"url", "https://orvelle.app/download"}}), nullptr);
  // From here on the fake shell fails each launch but still records the address. Two are therefore
  // counted: the download page that opened and the one whose launch failed. The refused address is
  // not among them.
  shell.launch_failure = "No application is registered as handling this file";
  expect_error(named("open_url", {{"url", "https://orvelle.app/"}}),
               "No application is registered as handling this file");
  EXPECT_EQ(shell.launched.size(), 2u);

  expect_json(named("document_shown", {{"path", "/d/a.md"}}), nullptr);
  // An empty path is passed on as it is and not refused.
  expect_json(named("document_shown", {{"path", ""}}), nullptr);
  EXPECT_EQ(shell.shown, (std::vector<std::string>{"/d/a.md", ""}));
}

TEST_F(BridgeTest, WatchFileAndRecentFilesReachTheShell) {
  expect_json(named("watch_file", {{"path", "/n/a.md"}}), nullptr);
  // The images are optional: the request above leaves them out and the shell gets an empty list.
  expect_json(named("watch_file", {{"path", "/n/b.md"}, {"images", {"/n/p.png", "/q.gif"}}}),
              nullptr);
  ASSERT_EQ(shell.watches.size(), 2u);
  EXPECT_EQ(shell.watches[0].document, "/n/a.md");
  EXPECT_TRUE(shell.watches[0].images.empty());
  EXPECT_EQ(shell.watches[1].images, (std::vector<std::string>{"/n/p.png", "/q.gif"}));

  const std::string malformed = "invalid args for command watch_file: `images` must be a list of paths";
  expect_error(named("watch_file", {{"path", "/n/a.md"}, {"images", "/n/p.png"}}), malformed);
  // One entry that is not text refuses the whole request, so the document is not watched with only
  // part of its images.
  expect_error(named("watch_file", {{"path", "/n/a.md"}, {"images", {"/n/p.png", 3}}}), malformed);
  expect_error(named("watch_file", {{"images", json::array()}}),
               "invalid args for command watch_file: missing text argument `path`");
  EXPECT_EQ(shell.watches.size(), 2u) << "a malformed request changes no watch";

  expect_json(named("add_recent", {{"path", "/n/a.md"}}), nullptr);
  expect_error(named("add_recent"), "invalid args for command add_recent: missing text argument `path`");
  EXPECT_EQ(shell.recent, (std::vector<std::string>{"/n/a.md"}));
}

// An Origin header, when present, decides alone: "null" is refused although the referer would
// pass. Without one, the referer must have the app's origin followed by a slash, so localhostevil
// fails. With neither header the call is refused. Header names are matched without regard to case.
TEST(BridgeOrigin, OnlyOurOwnPageMayCall) {
  const struct {
    const char* name;
    Headers headers;
    bool allowed;
  } cases[] = {
      {"origin", {{"Origin", "orvelle://localhost"}}, true},
      {"referer_only", {{"referer", "orvelle://localhost/index.html"}}, true},
      {"foreign_origin", {{"origin", "https://evil.example"}}, false},
      {"lookalike_origin", {{"origin", "orvelle://localhost.evil"}}, false},
      {"null_origin", {{"origin", "null"}, {"referer", "orvelle://localhost/"}}, false},
      {"lookalike_referer", {{"referer", "orvelle://localhostevil/"}}, false},
      {"neither", {}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_from_app_origin(c.headers, "orvelle://localhost"), c.allowed) << c.name;
  }
}

TEST(BridgeJson, InvalidUtf8IsReplacedNotThrown) {
  // The library's plain dump throws on invalid UTF-8 by default; here the bad byte becomes U+FFFD,
  // written as an escape.
  EXPECT_EQ(to_json_text(json("a\xFF")), "\"a\\ufffd\"");
  EXPECT_EQ(to_json_text(json("\xE2\x80\x94</script>")), "\"\\u2014</script>\"");
}

}  // namespace
}  // namespace orvelle::bridge
