// Percent-decoding: the strict form for the write target header, a lenient one for URLs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvelle::percent {

// The `x-path` header of write_file: only 0x20..0x7E and tab, every "%" followed by two hex
// digits, "+" kept as is, and the decoded bytes valid UTF-8. Anything else gives nothing.
std::optional<std::string> decode_header_path(std::string_view value);

// URL paths: "%" with two hex digits becomes that byte; a malformed escape stays as written.
std::string decode_lenient(std::string_view text);

}  // namespace orvelle::percent
