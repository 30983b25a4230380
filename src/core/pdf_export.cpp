/*
 * Turns the outcome of a print job into an optional reason, where no value means success, and
 * builds the event from it.
 */
#include "pdf_export.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

namespace orvelle::pdf {

contract::event::PdfDone done(const std::string& path, std::optional<std::string_view> reason) {
  // The reason is copied, so the event does not depend on the caller's text.
  return {path, !reason.has_value(), reason ? std::optional<std::string>(*reason) : std::nullopt};
}

std::string not_written_because(std::string_view detail) {
  std::string text(not_written);
  if (!detail.empty()) text.append(": ").append(detail);
  return text;
}

bool file_exists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

std::optional<std::string_view> completion_reason(bool job_succeeded, const std::string& path) {
  if (job_succeeded && file_exists(path)) return std::nullopt;
  // The view stays valid because it refers to a constant.
  return not_written;
}

}  // namespace orvelle::pdf
