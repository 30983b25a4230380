/*
 * Pins exact results of the UTF-8 decoder and of the UTF-16 length count. Each table row pairs
 * input bytes with the expected text, and one parameterised test runs them all. It also requires
 * is_valid to accept just those rows whose text equals their bytes.
 */
#include "utf8.h"

#include <gtest/gtest.h>

#include "case_name.h"

namespace orvelle::utf8 {
namespace {

// U+FFFD in UTF-8, a macro so that it joins neighbouring string literals.
#define FFFD "\xEF\xBF\xBD"

struct Case {
  const char* name;
  // A std::string because some rows contain NUL bytes and must carry their length.
  std::string bytes;
  std::string text;
};

// Failures name the row rather than dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LossyDecode : public ::testing::TestWithParam<Case> {};

TEST_P(LossyDecode, ReplacesEachMaximalSubpart) {
  const Case& c = GetParam();
  EXPECT_EQ(decode_lossy(c.bytes), c.text);
  EXPECT_EQ(is_valid(c.bytes), c.bytes == c.text);
}

// A cut-off sequence that was valid so far becomes one replacement: F0 9F before C3 gives one, and
// C3 A9 still decodes. ED A0 80 gives three, because A0 may not follow ED and neither A0 nor 80
// can start a character.
INSTANTIATE_TEST_SUITE_P(
    Table, LossyDecode,
    ::testing::Values(
        Case{"empty", "", ""},
        Case{"ascii_and_nul", std::string("a\0b", 3), std::string("a\0b", 3)},
        Case{"bom_kept", "\xEF\xBB\xBFhi", "\xEF\xBB\xBFhi"},
        Case{"all_lengths", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        Case{"boundaries", "\x7F\xC2\x80\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
             "\x7F\xC2\x80\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF"},
        Case{"lone_ff", "a\xFF" "b", "a" FFFD "b"},
        Case{"fe_ff_each", "\xFE\xFF", FFFD FFFD},
        Case{"stray_continuations", "\x80\xBF", FFFD FFFD},
        Case{"overlong_two_byte_lead", "\xC0\xAF", FFFD FFFD},
        Case{"c1_lead", "\xC1\xBF", FFFD FFFD},
        Case{"overlong_three_byte", "\xE0\x80\xAF", FFFD FFFD FFFD},
        Case{"overlong_four_byte", "\xF0\x8F\xBF\xBF", FFFD FFFD FFFD FFFD},
        Case{"surrogate", "\xED\xA0\x80", FFFD FFFD FFFD},
        Case{"above_max", "\xF4\x90\x80\x80", FFFD FFFD FFFD FFFD},
        Case{"f5_lead", "\xF5\x80\x80\x80", FFFD FFFD FFFD FFFD},
        Case{"truncated_three_at_end", "x\xE2\x82", "x" FFFD},
        Case{"truncated_four_at_end", "\xF0\x9F\x98", FFFD},
        Case{"truncated_then_ascii", "\xE2\x82" "a", FFFD "a"},
        Case{"truncated_then_lead", "\xF0\x9F\xC3\xA9", FFFD "\xC3\xA9"},
        Case{"two_truncated", "\xE2\x82\xE2\x82", FFFD FFFD},
        // The Unicode Standard's own example (table 3-8).
        Case{"standard_example", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
             "a" FFFD FFFD FFFD "b" FFFD "c" FFFD FFFD "d"},
        Case{"utf16le_text", std::string("\xFF\xFEh\0i\0", 6),
             FFFD FFFD + std::string("h\0i\0", 4)}),
    orvelle::testing::CaseName());

TEST(Utf16Length, CountsWhatThePageCounts) {
  EXPECT_EQ(utf16_length(""), 0u);
  EXPECT_EQ(utf16_length(std::string("a\0b", 3)), 3u);
  // é, € and 😀: one, one and two UTF-16 units (a surrogate pair).
  EXPECT_EQ(utf16_length("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), 4u);
  // Two ASCII characters, one four-byte character and x: 2 + 2 + 1 = 5 units from seven bytes.
  EXPECT_EQ(utf16_length("# \xF0\x9D\x94\x98x"), 5u);
}

}  // namespace
}  // namespace orvelle::utf8
