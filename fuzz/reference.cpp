/*
 * Checks UTF-8 and converts header paths in a plain way on top of GLib, so that fuzz targets can
 * hold other decoders' answers against these. The functions share no state. decode_header_bytes
 * undoes encode_header_path but yields raw bytes, so a caller that needs text also passes the
 * result to is_valid_utf8.
 */
#include "reference.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace fuzz_reference {

bool is_valid_utf8(std::string_view bytes) {
  std::size_t start = 0;
  // With <=, a trailing NUL still leaves one empty piece, which passes; after the last piece start
  // is size + 1 and the loop ends.
  while (start <= bytes.size()) {
    std::size_t end = bytes.find('\0', start);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view piece = bytes.substr(start, end - start);
    if (!g_utf8_validate_len(piece.data(), piece.size(), nullptr)) return false;
    start = end + 1;
  }
  return true;
}

std::string decode_lossy(std::string_view bytes) {
  std::string text;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const char* p = bytes.data() + at;
    const std::size_t left = bytes.size() - at;
    // The sequence length the lead byte announces; GLib decides whether those bytes are valid.
    const auto length = static_cast<std::size_t>(g_utf8_skip[static_cast<std::uint8_t>(*p)]);  // 1 to 6
    if (*p == '\0' || (length <= left && g_utf8_validate_len(p, length, nullptr))) {
      const std::size_t taken = *p == '\0' ? 1 : length;
      text.append(p, taken);
      at += taken;
      continue;
    }
    // Invalid here: the maximal subpart is the longest prefix that some continuation bytes
    // would complete into a valid character.
    std::size_t subpart = 1;
    // E2 82 before an "x" announces length 3; at k = 2 the trial E2 82 80 is valid, so both bytes
    // become one U+FFFD. ED A0 80 has no valid trial, so only ED is consumed this round. At length
    // 1 the loop is skipped.
    for (std::size_t k = std::min({length - 1, left, std::size_t{3}}); k >= 2; --k) {
      std::string completed(p, k);
      completed.append(length - k, '\x80');
      if (g_utf8_validate_len(completed.data(), completed.size(), nullptr)) {
        subpart = k;
        break;
      }
    }
    text.append("\xEF\xBF\xBD");
    at += subpart;
  }
  return text;
}

std::string encode_header_path(std::string_view path, bool lower_hex) {
  const char* digits = lower_hex ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string encoded;
  for (const char c : path) {
    const auto byte = static_cast<std::uint8_t>(c);
    // strchr would find the terminator for a NUL byte, so NUL is ruled out first.
    if (c != '\0' && (g_ascii_isalnum(c) || std::strchr("-_.!~*'()", c) != nullptr)) {
      encoded.push_back(c);
      continue;
    }
    encoded.push_back('%');
    encoded.push_back(digits[byte >> 4]);
    encoded.push_back(digits[byte & 0xF]);
  }
  return encoded;
}

bool decode_header_bytes(std::string_view value, std::string& out) {
  out.clear();
  // The whole value is checked before decoding starts, so a forbidden byte anywhere leaves out
  // empty. A malformed escape found later leaves the part decoded so far in out.
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(value[i]);
    if (byte != '\t' && (byte < 0x20 || byte > 0x7E)) return false;
  }
  std::size_t i = 0;
  while (i < value.size()) {
    if (value[i] != '%') {
      out.push_back(value[i++]);
      continue;
    }
    if (value.size() - i < 3) return false;
    if (!g_ascii_isxdigit(value[i + 1]) || !g_ascii_isxdigit(value[i + 2])) return false;
    out.push_back(static_cast<char>(g_ascii_xdigit_value(value[i + 1]) * 16 +
                                    g_ascii_xdigit_value(value[i + 2])));
    i += 3;
  }
  return true;
}

}  // namespace fuzz_reference
