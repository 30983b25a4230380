/*
 * Turns a document and its images into a bounded set of folders with the names that matter in
 * each, tests folder events against those names, and times the report of a burst. Paths are
 * compared as text, with no lookup on disk.
 */
#include "file_watch.h"

#include <algorithm>

namespace orvelle::file_watch {
namespace {

// The folder and name of an absolute path; false for a path that names no file in a folder.
bool split(const std::string& path, std::string& folder, std::string& name) {
  const std::size_t slash = path.rfind('/');
  if (path.empty() || path.front() != '/' || slash == std::string::npos ||
      slash + 1 == path.size()) {
    return false;
  }
  // "/a.md" lies in the root, where cutting at the slash would leave an empty folder.
  folder = slash == 0 ? "/" : path.substr(0, slash);
  name = path.substr(slash + 1);
  return true;
}

}  // namespace

Plan plan(const std::string& document, const std::vector<std::string>& images) {
  Plan result{document, {}};
  std::string folder;
  std::string name;
  if (split(document, folder, name)) result.names_by_folder[folder].insert(name);
  // The bound counts list entries, including those skipped or repeated below.
  const std::size_t count = std::min(images.size(), max_images);
  for (std::size_t i = 0; i < count; ++i) {
    if (!split(images[i], folder, name)) continue;
    auto found = result.names_by_folder.find(folder);
    if (found == result.names_by_folder.end()) {
      // Continues rather than stops, since a later image may lie in a folder already listed.
      if (result.names_by_folder.size() >= max_folders) continue;
      found = result.names_by_folder.emplace(folder, std::set<std::string>{}).first;
    }
    found->second.insert(name);
  }
  return result;
}

bool concerns(const std::set<std::string>& names, std::string_view name,
              std::string_view other_name) {
  const auto watched = [&](std::string_view candidate) {
    return !candidate.empty() && names.contains(std::string(candidate));
  };
  return watched(name) || watched(other_name);
}

std::int64_t Burst::change(std::int64_t now_ms) {
  if (!started_) {
    started_ = true;
    first_ms_ = now_ms;
  }
  // With the first change at 0, one at 100 is due at 250, a wait of 150. One at 1400 is due at
  // 1500 rather than 1550, a wait of 100.
  const std::int64_t due = std::min(now_ms + quiet_ms, first_ms_ + longest_ms);
  return std::max<std::int64_t>(0, due - now_ms);
}

}  // namespace orvelle::file_watch
