/*
 * Checks two ways of undoing percent escapes. decode_header_path is strict: a malformed escape, a
 * raw byte outside printable ASCII other than tab, or a result that is not UTF-8 refuses the whole
 * value. decode_lenient keeps what it cannot decode and does not check the result. Both leave "+"
 * alone.
 */
#include "percent.h"

#include <gtest/gtest.h>

#include "case_name.h"

namespace orvelle::percent {
namespace {

// A path of nullopt means that the value is refused, which differs from the empty path that an
// empty value gives.
struct HeaderCase {
  const char* name;
  std::string value;
  std::optional<std::string> path;
};

// Failures name the row rather than dumping its bytes.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class HeaderPath : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderPath, DecodesOrRefuses) {
  EXPECT_EQ(decode_header_path(GetParam().value), GetParam().path);
}

// Raw bytes and escapes follow different rules: a raw é is refused, while "%C3%A9" decodes to the
// same two bytes. Likewise "%00" gives a NUL, so that row passes a length of 3 to keep its
// expected text from ending at "a".
INSTANTIATE_TEST_SUITE_P(
    Table, HeaderPath,
    ::testing::Values(
        HeaderCase{"encoded_separators", "%2Ftmp%2Fa%20b.txt", "/tmp/a b.txt"},
        HeaderCase{"plain", "/tmp/x.md", "/tmp/x.md"},
        HeaderCase{"lower_case_hex", "%2ftmp%2fx", "/tmp/x"},
        HeaderCase{"plus_kept", "/tmp/a+b.txt", "/tmp/a+b.txt"},
        HeaderCase{"empty", "", ""},
        HeaderCase{"tab_allowed", "a\tb", "a\tb"},
        HeaderCase{"utf8_escapes", "%C3%A9t%C3%A9.md", "\xC3\xA9t\xC3\xA9.md"},
        HeaderCase{"escaped_percent", "100%25", "100%"},
        HeaderCase{"nul_escape_decodes", "a%00b", std::string("a\0b", 3)},
        HeaderCase{"too_short_at_end", "%2", std::nullopt},
        HeaderCase{"lone_percent", "abc%", std::nullopt},
        HeaderCase{"not_hex", "%G1", std::nullopt},
        HeaderCase{"second_not_hex", "%1G", std::nullopt},
        HeaderCase{"decodes_to_invalid_utf8", "%FF", std::nullopt},
        HeaderCase{"truncated_utf8", "%C3", std::nullopt},
        HeaderCase{"raw_byte_above_7e", "caf\xC3\xA9", std::nullopt},
        HeaderCase{"del_byte", "a\x7F", std::nullopt},
        HeaderCase{"control_byte", "a\nb", std::nullopt},
        // A bad byte is refused even when an escape further on is also bad.
        HeaderCase{"bad_byte_before_bad_escape", "\x01%G", std::nullopt}),
    orvelle::testing::CaseName());

// "%zz" is not hex and "%4" is too short, so both stay as text while "%20" beside them decodes.
// "%FF" yields a lone byte that the strict decoder would refuse.
TEST(LenientDecode, KeepsMalformedEscapesAsWritten) {
  EXPECT_EQ(decode_lenient("/a%20b/%zz/%4"), "/a b/%zz/%4");
  EXPECT_EQ(decode_lenient("%FF%2F"), "\xFF/");
  EXPECT_EQ(decode_lenient("a+b"), "a+b");
}

}  // namespace
}  // namespace orvelle::percent
