/*
 * Checks how a document rendered ahead reaches the page that asks for it, and how script and text
 * are framed into one input. The tests drive StartupPrerender by hand: begin sets the path and
 * text, finish brings the HTML or nothing, and take may come before or after finish. Answers
 * records the callbacks, which separates a request still waiting from one answered with nothing.
 */
#include "startup_prerender.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "prerender_input.h"

namespace orvelle {
namespace {

// What a request got: nothing yet, nothing, or the text and HTML.
struct Answers {
  std::vector<std::optional<contract::StartupRendering>> got;
  // The callback holds a pointer to this object, so an Answers must stay alive and in place until
  // its request is answered. Each call appends an entry, so a second answer to one request would
  // show in the count.
  StartupPrerender::Answer next() {
    return [this](std::optional<contract::StartupRendering> rendering) { got.push_back(std::move(rendering)); };
  }
};

TEST(StartupPrerender, AnswersTheDocumentRenderedAheadOnceWithItsText) {
  StartupPrerender state;
  Answers answers;
  state.begin("/d/a.md", "# A");
  state.finish("<h1>A</h1>");
  state.take("/d/a.md", answers.next());
  ASSERT_EQ(answers.got.size(), 1u);
  ASSERT_TRUE(answers.got[0]);
  EXPECT_EQ(answers.got[0]->text, "# A");
  EXPECT_EQ(answers.got[0]->html, "<h1>A</h1>");
  // Handed out once: a page loaded again reads the file itself.
  state.take("/d/a.md", answers.next());
  ASSERT_EQ(answers.got.size(), 2u);
  EXPECT_FALSE(answers.got[1]);
}

TEST(StartupPrerender, ARequestWhileRenderingWaitsForIt) {
  StartupPrerender state;
  Answers answers;
  state.begin("/d/a.md", "# A");
  state.take("/d/a.md", answers.next());
  EXPECT_TRUE(answers.got.empty());
  EXPECT_TRUE(state.running());
  // finish calls the waiting callback before it returns, so the answer can be checked at once.
  state.finish("<h1>A</h1>");
  ASSERT_EQ(answers.got.size(), 1u);
  ASSERT_TRUE(answers.got[0]);
  EXPECT_EQ(answers.got[0]->html, "<h1>A</h1>");
  EXPECT_FALSE(state.running());
}

TEST(StartupPrerender, AnswersNothingForAnotherPathAFailureOrNoRendering) {
  struct Case {
    const char* name;
    bool begun;
    std::optional<std::string> html;
    std::string asked;
  };
  const Case cases[] = {
      {"nothing rendered ahead", false, std::nullopt, "/d/a.md"},
      {"another document", true, "<h1>A</h1>", "/d/b.md"},
      {"the helper failed", true, std::nullopt, "/d/a.md"},
  };
  for (const Case& c : cases) {
    StartupPrerender state;
    Answers answers;
    // The first row skips both calls, so take meets a state that never began; the last row
    // finishes without HTML.
    if (c.begun) state.begin("/d/a.md", "# A");
    if (c.begun) state.finish(c.html);
    state.take(c.asked, answers.next());
    ASSERT_EQ(answers.got.size(), 1u) << c.name;
    EXPECT_FALSE(answers.got[0]) << c.name;
  }
}

TEST(StartupPrerender, AnsweringTwiceNeverHappensAndNoRequestIsLeftUnanswered) {
  StartupPrerender state;
  Answers first;
  Answers second;
  state.begin("/d/a.md", "# A");
  state.take("/d/a.md", first.next());
  // A page loaded again asks again before the helper is done: the first request gets nothing.
  state.take("/d/a.md", second.next());
  ASSERT_EQ(first.got.size(), 1u);
  EXPECT_FALSE(first.got[0]);
  state.finish("<h1>A</h1>");
  // By now no request is waiting, so the late HTML must reach neither page.
  state.finish("<h1>late</h1>");
  ASSERT_EQ(second.got.size(), 1u);
  ASSERT_TRUE(second.got[0]);
  EXPECT_EQ(second.got[0]->html, "<h1>A</h1>");
  EXPECT_EQ(first.got.size(), 1u);
}

TEST(StartupPrerender, AFileTooLongToHoldAShortTextIsNotRead) {
  EXPECT_TRUE(may_render_ahead(0));
  // 32 K characters of three bytes each (most of the world's scripts) still fit.
  EXPECT_TRUE(may_render_ahead(3 * kStartupPrerenderMaxLength));
  // UTF-8 spends at most three bytes per UTF-16 unit, as a four-byte character counts as two
  // units.
  EXPECT_FALSE(may_render_ahead(3 * kStartupPrerenderMaxLength + 1));
  EXPECT_FALSE(may_render_ahead(128ull << 20));
}

TEST(PrerenderInput, FramesTheScriptAndTextAndReadsThemBack) {
  // Ten written bytes plus the literal's closing NUL make 11, so the text has a NUL inside and one
  // at its end.
  const std::string text("# A\n\0b\xF0\x9F\x98\x80", 11);
  const std::string framed = prerender::frame_input("var x = 1;\n", text);
  EXPECT_EQ(framed.substr(0, 3), "11\n");
  const Result<prerender::Input> parsed = prerender::parse_input(framed);
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  EXPECT_EQ(parsed.value().script, "var x = 1;\n");
  EXPECT_EQ(parsed.value().text, text);
  const Result<prerender::Input> empty = prerender::parse_input(prerender::frame_input("", ""));
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty.value().script.empty() && empty.value().text.empty());
}

TEST(PrerenderInput, RefusesWhatIsNotAFramedInput) {
  // Among these, "12" lacks the newline, "5\nabc" promises five bytes but brings three, and the
  // last number overflows 64 bits.
  for (const char* input : {"", "abc", "\n", "12", "-1\nx", "1x\nabc", "5\nabc", "99999999999999999999999\nx"}) {
    EXPECT_FALSE(prerender::parse_input(input).ok()) << input;
  }
}

}  // namespace
}  // namespace orvelle
