// Scripted answers for the file dialogs, read from a file in automation mode: one answer per
// line, taken in order by the next open or save dialog. The file is read again at each dialog
// so a test may append answers while the program runs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace orvelle {

// One scripted answer: the path chosen, or nothing when the dialog is cancelled.
struct CannedAnswer {
  std::optional<std::string> path;
  bool operator==(const CannedAnswer&) const = default;
};

class CannedDialogs {
 public:
  explicit CannedDialogs(std::string answers_file) : file_(std::move(answers_file)) {}

  // Nothing when the answers are used up (or unreadable): the real dialog shows. Otherwise
  // the answer: a path, or a cancel for an empty line or "CANCEL".
  std::optional<CannedAnswer> next();

 private:
  std::string file_;
  std::size_t used_ = 0;
};

}  // namespace orvelle
