// A new version of a file, written beside it and put in its place in one step, so that a
// failure or a kill at any moment leaves either the old file or the new one, whole.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "file_descriptor.h"
#include "result.h"

namespace orvelle::files {

// The file that writing `path` really changes: symbolic links are followed to their final
// target, which need not exist yet. Nothing when the links loop or cannot be read.
std::optional<std::string> final_target(const std::string& path);

class ReplacementFile {
 public:
  // An empty hidden file in the folder of the final target of `path`, on the same file system
  // so that the rename is atomic. Fails with the system's text (missing or read-only folder).
  static Result<ReplacementFile> create(const std::string& path);

  ReplacementFile(ReplacementFile&&) noexcept;
  ReplacementFile& operator=(ReplacementFile&&) = delete;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  // Removes the temporary file unless it was committed.
  ~ReplacementFile();

  // Open for writing until commit() or close_descriptor().
  int fd() const { return fd_.get(); }
  const std::string& temp_path() const { return temp_path_; }
  const std::string& target() const { return target_; }
  // For content that another writer puts at temp_path(); commit() then reopens it.
  void close_descriptor() { fd_ = FileDescriptor(); }

  // Gives the new file the old one's permissions (and owner, where allowed), flushes it to
  // disk and renames it over the target. On failure the target is untouched and the
  // temporary file is gone.
  Result<Done> commit();

 private:
  ReplacementFile(std::string target, std::string temp_path, FileDescriptor fd, mode_t mode,
                  std::optional<std::pair<uid_t, gid_t>> owner);

  std::string target_;
  std::string temp_path_;
  FileDescriptor fd_;
  mode_t mode_;
  std::optional<std::pair<uid_t, gid_t>> owner_;
  bool done_ = false;
};

}  // namespace orvelle::files
