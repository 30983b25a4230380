#include "startup_args.h"

#include "utf8.h"

namespace orvelle {

StartupArgs parse_startup_args(const std::vector<std::string>& argv) {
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
    if (first.empty() || first.front() != '-') args.path = first;
  }
  return args;
}

}  // namespace orvelle
