// UTF-8 checks and the lossy decoding used for file contents, paths and arguments.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvelle::utf8 {

bool is_valid(std::string_view bytes);

// Replaces every maximal invalid subpart with U+FFFD, as the Unicode Standard recommends
// (the same result as a WHATWG decoder); valid text, a BOM and NUL bytes pass unchanged.
std::string decode_lossy(std::string_view bytes);

// How many UTF-16 code units the same text holds (the length of the page's string), for valid
// UTF-8.
std::size_t utf16_length(std::string_view text);

}  // namespace orvelle::utf8
