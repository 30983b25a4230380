#include "events.h"

#include <nlohmann/json.hpp>

#include "file_url.h"

namespace orvelle::events {

nlohmann::ordered_json drop_payload(const std::vector<std::string>& paths) {
  return {{"type", "drop"}, {"paths", paths}};
}

nlohmann::ordered_json file_changed_payload(const std::string& path, bool exists) {
  return {{"path", path}, {"exists", exists}};
}

bool hand_off_open_request(const std::vector<std::string>& urls, Pending& pending, Shell& shell) {
  std::optional<std::string> path = file_url::first_path(urls);
  if (!path) return false;
  pending.store(*path);
  shell.emit(open_file, *path);
  return true;
}

}  // namespace orvelle::events
