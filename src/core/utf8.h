// UTF-8 checks and the lossy decoding used for file contents, paths and arguments.
#pragma once

#include <string>
#include <string_view>

namespace orvelle::utf8 {

bool is_valid(std::string_view bytes);

// Replaces every maximal invalid subpart with U+FFFD, as the Unicode Standard recommends
// (the same result as a WHATWG decoder); valid text, a BOM and NUL bytes pass unchanged.
std::string decode_lossy(std::string_view bytes);

}  // namespace orvelle::utf8
