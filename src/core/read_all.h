// Reading a source to its end, with a bound on how much it may hand over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "result.h"

namespace orvelle {

// Fills up to `size` bytes of `buffer`: the count read (0 at the end) or the source's error
// text. Interrupted reads are the source's to retry.
using ReadSome = std::function<Result<std::size_t>(char* buffer, std::size_t size)>;

inline constexpr std::uint64_t no_limit = std::numeric_limits<std::uint64_t>::max();

// Everything until the end. A read error fails the whole read: bytes cut short must never
// pass for complete. A source that gives more than `limit_bytes` is refused as soon as it
// does, however much it claimed to hold beforehand.
Result<std::string> read_all(const ReadSome& read_some, std::uint64_t limit_bytes = no_limit,
                             std::size_t expected_size = 0);

// A descriptor as a source: its reads, retried when interrupted, failing with the system's text.
ReadSome read_from(int descriptor);

// "the file is larger than the 128 MB limit"
std::string too_large_text(std::uint64_t limit_bytes);

}  // namespace orvelle
