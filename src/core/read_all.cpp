/*
 * Collects a source's bytes chunk by chunk until a read gives 0, giving up at the first error or
 * the first chunk that passes the limit.
 */
#include "read_all.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "os_error.h"

namespace orvelle {

ReadSome read_from(int descriptor) {
  return [descriptor](char* buffer, std::size_t size) -> Result<std::size_t> {
    // A signal can interrupt a read before it has moved any data; only that failure is tried
    // again.
    for (;;) {
      const ssize_t count = ::read(descriptor, buffer, size);
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno != EINTR) return Error{os_error::text(errno)};
    }
  };
}

std::string too_large_text(std::uint64_t limit_bytes) {
  return "the file is larger than the " + std::to_string(limit_bytes >> 20) + " MB limit";
}

Result<std::string> read_all(const ReadSome& read_some, std::uint64_t limit_bytes,
                             std::size_t expected_size) {
  std::string bytes;
  // The expected size is only a hint, so the limit caps what is reserved for it.
  bytes.reserve(std::min<std::uint64_t>(expected_size, limit_bytes));
  char chunk[64 * 1024];
  for (;;) {
    Result<std::size_t> count = read_some(chunk, sizeof chunk);
    if (!count.ok()) return Error{count.error()};
    if (count.value() == 0) return bytes;
    // Checked before appending, so a source of exactly the limit still passes.
    if (bytes.size() + count.value() > limit_bytes) return Error{too_large_text(limit_bytes)};
    bytes.append(chunk, count.value());
  }
}

}  // namespace orvelle
