/*
 * Both decoders walk the text byte by byte and share escape_at, whose -1 marks a malformed escape.
 * The header form then gives up with nothing, while the lenient one copies the "%" and goes on.
 * Only the header form checks its input bytes and the UTF-8 of its result, so the lenient result
 * may hold arbitrary bytes, NUL included.
 */
#include "percent.h"

#include <cstddef>

#include "utf8.h"

namespace orvelle::percent {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte an escape at `at` stands for, or -1 when it is not "%" and two hex digits.
int escape_at(std::string_view text, std::size_t at) {
  // Both callers keep `at` inside the text, so the subtraction cannot wrap; "%4" at the end leaves
  // 2 and counts as malformed.
  if (text.size() - at < 3) return -1;
  const int high = hex_value(text[at + 1]);
  const int low = hex_value(text[at + 2]);
  if (high < 0 || low < 0) return -1;
  // "%2F" gives 2 * 16 + 15 = 47, the byte for "/".
  return high * 16 + low;
}

bool is_header_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte == 0x09 || (byte >= 0x20 && byte <= 0x7E);
}

}  // namespace

std::optional<std::string> decode_header_path(std::string_view value) {
  for (char c : value) {
    if (!is_header_byte(c)) return std::nullopt;
  }
  std::string decoded;
  decoded.reserve(value.size());
  for (std::size_t at = 0; at < value.size(); ++at) {
    if (value[at] != '%') {
      decoded.push_back(value[at]);
      continue;
    }
    const int byte = escape_at(value, at);
    if (byte < 0) return std::nullopt;
    decoded.push_back(static_cast<char>(byte));
    // Skips the two digits; the loop's own step passes the "%".
    at += 2;
  }
  if (!utf8::is_valid(decoded)) return std::nullopt;
  return decoded;
}

std::string decode_lenient(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const int byte = text[at] == '%' ? escape_at(text, at) : -1;
    if (byte < 0) {
      decoded.push_back(text[at]);
      continue;
    }
    decoded.push_back(static_cast<char>(byte));
    at += 2;
  }
  return decoded;
}

}  // namespace orvelle::percent
