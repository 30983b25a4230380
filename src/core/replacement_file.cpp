#include "replacement_file.h"

#include <sys/stat.h>

#include <random>
#include <utility>
#include <vector>

#include "os_error.h"

namespace orvelle::files {
namespace {

constexpr int max_link_hops = 40;  // the kernel's own limit before ELOOP

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string random_suffix() {
  static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 2);
  std::string suffix(10, ' ');
  for (char& c : suffix) c = alphabet[pick(device)];
  return suffix;
}

Error os_failure(int error_number) { return Error{os_error::text(error_number)}; }

int fsync_retrying(int fd) {
  int status;
  do {
    status = ::fsync(fd);
  } while (status != 0 && errno == EINTR);
  return status;
}

// The rename is on disk only once its folder is; a failure here loses nothing already done.
void flush_folder(const std::string& folder) {
  FileDescriptor dir = open_retrying(folder, O_RDONLY | O_DIRECTORY);
  if (dir.get() >= 0) fsync_retrying(dir.get());
}

}  // namespace

std::optional<std::string> final_target(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop <= max_link_hops; ++hop) {
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    std::vector<char> buffer(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1);
    const ssize_t length = ::readlink(current.c_str(), buffer.data(), buffer.size());
    if (length < 0 || static_cast<std::size_t>(length) >= buffer.size()) return std::nullopt;
    std::string link(buffer.data(), static_cast<std::size_t>(length));
    current = link.starts_with('/') ? link : folder_of(current) + "/" + link;
  }
  return std::nullopt;
}

Result<ReplacementFile> ReplacementFile::create(const std::string& path) {
  std::optional<std::string> target = final_target(path);
  if (!target) return os_failure(ELOOP);
  struct stat old {};
  const bool replaces = ::stat(target->c_str(), &old) == 0;
  // Renaming needs only the folder's permission: a file the user may not write stays as it is.
  if (replaces && ::access(target->c_str(), W_OK) != 0) return os_failure(errno);

  const std::string folder = folder_of(*target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = folder + "/.orvelle-" + random_suffix() + ".tmp";
    // Created as a new file would be (0666 less the umask); an old file's mode comes later.
    FileDescriptor fd = open_retrying(temp, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd.get() < 0) {
      if (errno == EEXIST) continue;
      return os_failure(errno);
    }
    mode_t mode = old.st_mode & 07777;
    std::optional<std::pair<uid_t, gid_t>> owner;
    if (replaces) {
      owner = std::pair{old.st_uid, old.st_gid};
    } else {
      struct stat fresh {};
      mode = ::fstat(fd.get(), &fresh) == 0 ? (fresh.st_mode & 0777) : 0644;
    }
    return ReplacementFile(std::move(*target), std::move(temp), std::move(fd), mode, owner);
  }
  return os_failure(EEXIST);
}

ReplacementFile::ReplacementFile(std::string target, std::string temp_path, FileDescriptor fd,
                                 mode_t mode, std::optional<std::pair<uid_t, gid_t>> owner)
    : target_(std::move(target)),
      temp_path_(std::move(temp_path)),
      fd_(std::move(fd)),
      mode_(mode),
      owner_(owner) {}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : target_(std::move(other.target_)),
      temp_path_(std::move(other.temp_path_)),
      fd_(std::move(other.fd_)),
      mode_(other.mode_),
      owner_(other.owner_),
      done_(std::exchange(other.done_, true)) {}

ReplacementFile::~ReplacementFile() {
  fd_ = FileDescriptor();
  if (!done_) ::unlink(temp_path_.c_str());
}

Result<Done> ReplacementFile::commit() {
  // Another writer may have replaced the file at temp_path(): work on what is there now.
  FileDescriptor file = fd_.get() >= 0 ? std::move(fd_) : open_retrying(temp_path_, O_RDONLY);
  if (file.get() < 0) return os_failure(errno);
  // The owner is kept where the system allows it (an editor run by another user cannot).
  if (owner_ && ::fchown(file.get(), owner_->first, owner_->second) != 0) {
    [[maybe_unused]] const int ignored = ::fchown(file.get(), static_cast<uid_t>(-1), owner_->second);
  }
  if (::fchmod(file.get(), mode_) != 0) return os_failure(errno);
  if (fsync_retrying(file.get()) != 0) return os_failure(errno);
  if (file.close() != 0 && errno != EINTR) return os_failure(errno);
  if (::rename(temp_path_.c_str(), target_.c_str()) != 0) return os_failure(errno);
  done_ = true;
  flush_folder(folder_of(target_));
  return Done{};
}

}  // namespace orvelle::files
