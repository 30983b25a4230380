// What the command line asks for at start.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvelle {

inline constexpr char automation_flag[] = "--automation";

struct StartupArgs {
  bool automation = false;
  // The document named by the first argument, unless it is a non-empty "-..." option.
  std::optional<std::string> path;
  // Every argument after the program name, automation flag removed, as text.
  std::vector<std::string> arguments;
};

// `argv` includes the program name. Arguments that are not UTF-8 are converted lossily.
StartupArgs parse_startup_args(const std::vector<std::string>& argv);

}  // namespace orvelle
