// Reading and writing whole files for the page: paths are used exactly as given.
#pragma once

#include <string>
#include <string_view>

#include "result.h"

namespace orvelle::files {

// The file's bytes, unchanged; refused above the image limit (read_limits.h).
Result<std::string> read_binary(const std::string& path);

// An image file for the page: read_binary, and refused as well when its header declares a
// picture too large to decode (image_size.h).
Result<std::string> read_image(const std::string& path);

// The file's text: UTF-8 with every invalid sequence replaced, nothing else touched; refused
// above the document limit (read_limits.h).
Result<std::string> read_markdown(const std::string& path);

// Writes exactly `bytes` to the file. An existing regular file is replaced atomically (a
// temporary file beside it, flushed, renamed over it) and keeps its permissions; a symbolic
// link is written through. A new file gets mode 0666 less the umask. Missing parent folders
// are not created.
Result<Done> write_file(const std::string& path, std::string_view bytes);

}  // namespace orvelle::files
