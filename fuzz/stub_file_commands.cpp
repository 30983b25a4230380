#include "stub_file_commands.h"

#include "file_commands.h"

namespace fuzz_stub {

std::optional<FileCall>& last_file_call() {
  static std::optional<FileCall> call;
  return call;
}

}  // namespace fuzz_stub

namespace orvelle::files {

Result<std::string> read_binary(const std::string& path) {
  fuzz_stub::last_file_call() = fuzz_stub::FileCall{"read_binary", path, {}};
  return std::string("\x00\xFF", 2);
}

Result<std::string> read_markdown(const std::string& path) {
  fuzz_stub::last_file_call() = fuzz_stub::FileCall{"read_markdown", path, {}};
  // Text from a file is not always valid UTF-8 by the time it is answered; the answer must
  // still be well-formed JSON.
  return path.empty() ? Result<std::string>(Error{"No such file or directory (os error 2)"})
                      : Result<std::string>(path);
}

Result<Done> write_file(const std::string& path, std::string_view bytes) {
  fuzz_stub::last_file_call() = fuzz_stub::FileCall{"write_file", path, std::string(bytes)};
  return Done{};
}

}  // namespace orvelle::files
