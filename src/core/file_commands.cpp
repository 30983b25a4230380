/*
 * Reads go through a size-bounded read, followed by a picture size check or a text decoding.
 * Writes take one of two routes: a regular or not yet existing target gets its bytes in a
 * replacement file that is committed last, and anything else is opened and truncated in place.
 * Both routes share write_all, and failures come back as Result errors carrying a text.
 */
#include "file_commands.h"

#include <sys/stat.h>

#include <cerrno>

#include "bounded_read.h"
#include "file_descriptor.h"
#include "image_size.h"
#include "os_error.h"
#include "read_limits.h"
#include "replacement_file.h"
#include "utf8.h"

namespace orvelle::files {
namespace {

// Reads errno, so it must come straight after the failing call, before another call can change it.
Error os_failure() { return Error{os_error::text(errno)}; }

bool has_nul(const std::string& path) { return path.find('\0') != std::string::npos; }

Result<Done> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return os_failure();
    }
    // A zero count sets no errno, and retrying it could loop forever.
    if (count == 0) return Error{std::string(os_error::write_zero)};
    // A write may be short: 3 of 10 bytes taken leaves 7 for the next round.
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return Done{};
}

// Devices, FIFOs and directories cannot be replaced by a file of the same name (a directory
// or an unusable path then fails with the system's own text when opened for writing).
bool needs_in_place_write(const std::string& path) {
  if (path.empty() || path.ends_with('/')) return true;
  const std::optional<std::string> target = final_target(path);
  if (!target) return true;
  struct stat status {};
  // A failed stat, as for a name that does not exist yet, gives false and so leads to the
  // replacement route.
  return ::stat(target->c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

Result<Done> write_in_place(const std::string& path, std::string_view bytes) {
  FileDescriptor file = open_retrying(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (file.get() < 0) return os_failure();
  Result<Done> written = write_all(file.get(), bytes);
  if (!written.ok()) return written;
  // Closing can be the first call to report a failed write. EINTR is let pass, because on Linux
  // the descriptor is already released by then.
  if (file.close() != 0 && errno != EINTR) return os_failure();
  return Done{};
}

}  // namespace

Result<std::string> read_binary(const std::string& path) {
  return read_bounded(path, image_limit_bytes);
}

Result<std::string> read_image(const std::string& path) {
  Result<std::string> bytes = read_binary(path);
  // A file whose header declares no recognised size passes here.
  if (bytes.ok() && images::too_large_to_decode(bytes.value())) {
    return Error{std::string(images::too_large_refusal)};
  }
  return bytes;
}

Result<std::string> read_markdown(const std::string& path) {
  Result<std::string> bytes = read_bounded(path, document_limit_bytes);
  if (!bytes.ok()) return Error{bytes.error()};
  return utf8::decode_lossy(bytes.value());
}

Result<Done> write_file(const std::string& path, std::string_view bytes) {
  // The system calls take a C string that ends at the first NUL, so a longer name would silently
  // reach a different file.
  if (has_nul(path)) return Error{std::string(os_error::nul_in_path)};
  if (needs_in_place_write(path)) return write_in_place(path, bytes);

  Result<ReplacementFile> replacement = ReplacementFile::create(path);
  if (!replacement.ok()) return Error{replacement.error()};
  ReplacementFile file = std::move(replacement).value();
  Result<Done> written = write_all(file.fd(), bytes);
  if (!written.ok()) return written;
  return file.commit();
}

}  // namespace orvelle::files
