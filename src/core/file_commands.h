// Reading and writing whole files for the page: paths are used exactly as given.
#pragma once

#include <string>
#include <string_view>

#include "result.h"

namespace orvelle::files {

// The file's bytes, unchanged.
Result<std::string> read_binary(const std::string& path);

// The file's text: UTF-8 with every invalid sequence replaced, nothing else touched.
Result<std::string> read_markdown(const std::string& path);

// Creates (mode 0666 less the umask) or truncates the file and writes exactly `bytes`.
// Missing parent folders are not created; there is no temporary file.
Result<Done> write_file(const std::string& path, std::string_view bytes);

}  // namespace orvelle::files
