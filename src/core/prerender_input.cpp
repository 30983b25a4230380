/*
 * Packs script and text into one byte string and splits it again by the length in front, so
 * neither part needs escaping and both may hold newlines.
 */
#include "prerender_input.h"

#include <charconv>

namespace orvelle::prerender {

std::string frame_input(std::string_view script, std::string_view text) {
  std::string framed = std::to_string(script.size());
  framed.reserve(framed.size() + 1 + script.size() + text.size());
  framed += '\n';
  framed += script;
  framed += text;
  return framed;
}

Result<Input> parse_input(std::string_view input) {
  const std::size_t newline = input.find('\n');
  // The largest 64-bit length has 20 digits, so a newline further on cannot end a length that
  // frame_input() wrote.
  if (newline == std::string_view::npos || newline == 0 || newline > 20) {
    return Error{"the input does not start with the script's length"};
  }
  std::size_t length = 0;
  const char* end = input.data() + newline;
  // Parsing must stop exactly at the newline: "12x" stops at the x and is refused.
  const auto [stop, error] = std::from_chars(input.data(), end, length);
  if (error != std::errc() || stop != end) {
    return Error{"the input does not start with the script's length"};
  }
  const std::string_view rest = input.substr(newline + 1);
  if (length > rest.size()) return Error{"the input ends inside the script"};
  return Input{rest.substr(0, length), rest.substr(length)};
}

}  // namespace orvelle::prerender
