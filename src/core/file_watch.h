// What the host watches for the document shown, and when a burst of changes is reported.
// The GIO monitors and the timer live in the platform layer; this is the logic they follow.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orvelle::file_watch {

// Folders are watched rather than files, so a file that is deleted and created again, or
// replaced by a rename, is still seen. Each folder lists the names that matter in it.
struct Plan {
  std::string document;
  std::map<std::string, std::set<std::string>> names_by_folder;
};

// Few enough that a document with hundreds of images cannot exhaust the system's watches.
inline constexpr std::size_t max_folders = 32;
inline constexpr std::size_t max_images = 256;

// The document's folder always comes first; images add their folders up to the bounds.
// Relative or empty paths are skipped: only absolute paths name a folder to watch.
Plan plan(const std::string& document, const std::vector<std::string>& images);

// Whether a folder event concerns a watched name: the file itself, or the other side of a
// rename (a temporary file renamed over the document names it only there).
bool concerns(const std::set<std::string>& names, std::string_view name,
              std::string_view other_name);

// Coalesces a burst of changes into one report: it is due a quiet spell after the last
// change, but never later than a bound after the first, so a file that is written without
// pause still shows its progress.
class Burst {
 public:
  static constexpr std::int64_t quiet_ms = 150;
  static constexpr std::int64_t longest_ms = 1500;

  // A change at `now_ms`; answers how long from now the report is due.
  std::int64_t change(std::int64_t now_ms);
  // The report went out; the next change starts a new burst.
  void reported() { started_ = false; }
  bool pending() const { return started_; }

 private:
  bool started_ = false;
  std::int64_t first_ms_ = 0;
};

}  // namespace orvelle::file_watch
