// Reading a whole file with a bound on what it may cost.
#pragma once

#include <cstdint>
#include <string>

#include "result.h"

namespace orvelle::files {

// The bytes of a regular file on a real file system, unchanged. A file over `limit_bytes` is
// refused from its size at open, and again while reading, so that a file that lies about its
// size or grows is cut off at the limit instead of read to its end.
Result<std::string> read_bounded(const std::string& path, std::uint64_t limit_bytes);

}  // namespace orvelle::files
