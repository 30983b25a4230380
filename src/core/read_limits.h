// How much the viewer reads from one file, and the reasons it gives when it will not.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvelle::files {

// A document (read_markdown) larger than this is refused before it is read.
inline constexpr std::uint64_t document_limit_bytes = 128ull << 20;
// Images (read_binary and the local-file scheme) have a bound of their own, well above any
// picture a document would show.
inline constexpr std::uint64_t image_limit_bytes = 256ull << 20;

// Files of /proc, /sys and the like pass for regular files while reporting size 0 and never
// ending, so they are refused by the kind of file system they live on.
inline constexpr std::string_view virtual_file_refusal =
    "the file belongs to a virtual system file system (/proc, /sys or /dev), not to a disk";

}  // namespace orvelle::files
