#include "utf8.h"

#include <cstddef>
#include <cstdint>

namespace orvelle::utf8 {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// How many bytes a sequence starting at `at` covers, and whether it is a whole valid
// character. An invalid sequence covers its maximal subpart (at least one byte).
struct Sequence {
  std::size_t length;
  bool valid;
};

Sequence scan(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<std::uint8_t>(bytes[at]);
  if (lead < 0x80) return {1, true};

  std::size_t needed = 0;
  std::uint8_t second_low = 0x80;
  std::uint8_t second_high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    if (lead == 0xE0) second_low = 0xA0;   // overlong
    if (lead == 0xED) second_high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    if (lead == 0xF0) second_low = 0x90;   // overlong
    if (lead == 0xF4) second_high = 0x8F;  // above U+10FFFF
  } else {
    return {1, false};  // stray continuation byte, C0, C1, F5..FF
  }

  std::size_t length = 1;
  for (std::size_t i = 0; i < needed; ++i) {
    if (at + length >= bytes.size()) return {length, false};
    const auto next = static_cast<std::uint8_t>(bytes[at + length]);
    const std::uint8_t low = i == 0 ? second_low : 0x80;
    const std::uint8_t high = i == 0 ? second_high : 0xBF;
    if (next < low || next > high) return {length, false};
    ++length;
  }
  return {length, true};
}

}  // namespace

bool is_valid(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const Sequence sequence = scan(bytes, at);
    if (!sequence.valid) return false;
    at += sequence.length;
  }
  return true;
}

std::string decode_lossy(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const Sequence sequence = scan(bytes, at);
    if (sequence.valid) {
      text.append(bytes.substr(at, sequence.length));
    } else {
      text.append(replacement);
    }
    at += sequence.length;
  }
  return text;
}

std::size_t utf16_length(std::string_view text) {
  std::size_t units = 0;
  for (const char byte : text) {
    const auto value = static_cast<unsigned char>(byte);
    // One unit per lead byte, and a second for a four-byte sequence (a surrogate pair).
    if ((value & 0xC0) != 0x80) ++units;
    if (value >= 0xF0) ++units;
  }
  return units;
}

}  // namespace orvelle::utf8
