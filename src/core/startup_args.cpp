#include "startup_args.h"

#include <filesystem>

#include "file_url.h"
#include "utf8.h"

namespace orvelle {

std::string absolute_path(const std::string& path, std::string_view cwd) {
  if (path.empty() || path.front() == '/' || cwd.empty()) return path;
  return (std::filesystem::path(cwd) / path).lexically_normal().string();
}

StartupArgs parse_startup_args(const std::vector<std::string>& argv, std::string_view cwd) {
  StartupArgs args;
  std::vector<std::string> arguments;
  for (std::size_t i = 1; i < argv.size(); ++i) {
    if (argv[i] == automation_flag) {
      args.automation = true;
      continue;
    }
    arguments.push_back(utf8::decode_lossy(argv[i]));
  }
  // The one rule of both launches: a first argument that is an option ("-" too) names no
  // document, and an empty one names nothing to forward.
  if (arguments.empty()) return args;
  const std::string& first = arguments.front();
  if (!first.empty() && first.front() == '-') return args;
  args.path = absolute_path(first, cwd);
  if (first.empty()) return args;
  for (std::string& argument : arguments) {
    // GIO would forget the host of such a URL and open the local file of the same path.
    if (!argument.empty() && !file_url::names_other_host(argument)) {
      args.forwarded.push_back(std::move(argument));
    }
  }
  return args;
}

}  // namespace orvelle
