// What the host hands its start-up rendering helper on standard input: the script's length in
// bytes in decimal, a newline, the script, then the Markdown text up to the end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "result.h"

namespace orvelle::prerender {

// The helper reads at most this much; the host hands it far less (one short document).
inline constexpr std::size_t max_input_bytes = 16u << 20;

struct Input {
  std::string_view script;
  std::string_view text;
};

std::string frame_input(std::string_view script, std::string_view text);

// The script and the text of a framed input (views into `input`), or why it is not one.
Result<Input> parse_input(std::string_view input);

}  // namespace orvelle::prerender
