#include "pdf_export.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

namespace orvelle::pdf {

nlohmann::ordered_json done_payload(const std::string& path,
                                    std::optional<std::string_view> reason) {
  nlohmann::ordered_json payload;
  payload["path"] = path;
  payload["ok"] = !reason.has_value();
  payload["error"] = reason ? nlohmann::ordered_json(std::string(*reason)) : nullptr;
  return payload;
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
  return not_written;
}

}  // namespace orvelle::pdf
