#include "file_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "os_error.h"
#include "utf8.h"

namespace orvelle::files {
namespace {

Error os_failure() { return Error{os_error::text(errno)}; }

bool has_nul(const std::string& path) { return path.find('\0') != std::string::npos; }

int open_retrying(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Closes on every path out of a command.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now so that a failing close is reported rather than lost.
  int close() { return ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

// Devices such as /dev/zero never end and a FIFO waits for a writer: either would hold the
// main loop for good. Only regular files are read; a directory fails on read as before.
bool is_endless_kind(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return false;
  return !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

}  // namespace

Result<std::string> read_binary(const std::string& path) {
  if (has_nul(path)) return Error{std::string(os_error::nul_in_path)};
  // Non-blocking so that opening a FIFO returns at once; regular files do not notice.
  FileDescriptor file(open_retrying(path, O_RDONLY | O_NONBLOCK));
  if (file.get() < 0) return os_failure();
  if (is_endless_kind(file.get())) return Error{os_error::text(EINVAL)};

  std::string bytes;
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t count = ::read(file.get(), chunk, sizeof chunk);
    if (count < 0) {
      if (errno == EINTR) continue;
      return os_failure();
    }
    if (count == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(count));
  }
  return bytes;
}

Result<std::string> read_markdown(const std::string& path) {
  Result<std::string> bytes = read_binary(path);
  if (!bytes.ok()) return Error{bytes.error()};
  return utf8::decode_lossy(bytes.value());
}

Result<Done> write_file(const std::string& path, std::string_view bytes) {
  if (has_nul(path)) return Error{std::string(os_error::nul_in_path)};
  FileDescriptor file(open_retrying(path, O_WRONLY | O_CREAT | O_TRUNC, 0666));
  if (file.get() < 0) return os_failure();

  while (!bytes.empty()) {
    const ssize_t count = ::write(file.get(), bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return os_failure();
    }
    if (count == 0) return Error{std::string(os_error::write_zero)};
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  if (file.close() != 0 && errno != EINTR) return os_failure();
  return Done{};
}

}  // namespace orvelle::files
