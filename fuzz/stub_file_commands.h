// The fuzzed dispatcher runs against these file commands: they touch no disk and remember what
// they were asked, so a target can check what the argument parsing handed on.
#pragma once

#include <optional>
#include <string>

namespace fuzz_stub {

struct FileCall {
  std::string command;
  std::string path;
  std::string body;
};

// The last call made since reset(), if any.
std::optional<FileCall>& last_file_call();

}  // namespace fuzz_stub
