// Scripted answers for the file dialogs, read from a file in automation mode: one answer per
// line, taken in order by the next open or save dialog. The file is read again at each dialog
// so a test may append answers while the program runs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace orvelle {

class CannedDialogs {
 public:
  explicit CannedDialogs(std::string answers_file) : file_(std::move(answers_file)) {}

  // Nothing when the answers are used up (or unreadable): the real dialog shows. Otherwise
  // the answer: a path, or nothing for an empty line or "CANCEL".
  std::optional<std::optional<std::string>> next();

 private:
  std::string file_;
  std::size_t used_ = 0;
};

}  // namespace orvelle
