// Independent references the fuzz targets compare the host's decoders against: GLib's UTF-8
// validation, and the page's percent-encoder rules for the write target header.
#pragma once

#include <string>
#include <string_view>

namespace fuzz_reference {

// GLib's verdict. GLib refuses NUL bytes, which are valid UTF-8, so they are checked apart.
bool is_valid_utf8(std::string_view bytes);

// Lossy decoding with one U+FFFD per maximal subpart, built on GLib's validation: a maximal
// subpart is the longest prefix that continuation bytes would complete into a valid character.
std::string decode_lossy(std::string_view bytes);

// What the page sends as `x-path`: every byte percent-encoded except ASCII letters, digits and
// - _ . ! ~ * ' ( ). `lower_hex` picks the case of the hex digits (the decoder takes both).
std::string encode_header_path(std::string_view path, bool lower_hex);

// Strict percent-decoding written the plain way: nothing when the text is not a header value
// or an escape is malformed.
bool decode_header_bytes(std::string_view value, std::string& out);

}  // namespace fuzz_reference
