/*
 * Rereads the answers file on each call and takes the line at used_, so lines already consumed
 * must stay in place.
 */
#include "canned_dialogs.h"

#include <fstream>
#include <vector>

namespace orvelle {

std::optional<CannedAnswer> CannedDialogs::next() {
  std::ifstream in(file_, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  // Nothing is consumed here, so a line appended later is still found.
  if (used_ >= lines.size()) return std::nullopt;
  std::string answer = std::move(lines[used_++]);
  if (answer.empty() || answer == "CANCEL") return CannedAnswer{};
  return CannedAnswer{std::move(answer)};
}

}  // namespace orvelle
