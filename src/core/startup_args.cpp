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
  for (std::size_t i = 1; i < argv.size(); ++i) {
    if (argv[i] == automation_flag) {
      args.automation = true;
      continue;
    }
    args.arguments.push_back(utf8::decode_lossy(argv[i]));
  }
  if (!args.arguments.empty()) {
    const std::string& first = args.arguments.front();
    if (first.empty() || first.front() != '-') args.path = absolute_path(first, cwd);
  }
  return args;
}

std::vector<std::string> forwarded_arguments(const StartupArgs& args) {
  std::vector<std::string> forwarded;
  if (!args.path || args.path->empty()) return forwarded;
  for (const std::string& argument : args.arguments) {
    // GIO would forget the host of such a URL and open the local file of the same path.
    if (!argument.empty() && !file_url::names_other_host(argument)) forwarded.push_back(argument);
  }
  return forwarded;
}

}  // namespace orvelle
