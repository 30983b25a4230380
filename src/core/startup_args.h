// What the command line asks for at start.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelle {

inline constexpr char automation_flag[] = "--automation";

struct StartupArgs {
  bool automation = false;
  // The document named by the first argument, unless it is a non-empty "-..." option; a
  // relative path is made absolute against the working directory, so that images and links
  // beside it resolve. Both launches follow this one rule.
  std::optional<std::string> path;
  // Every argument after the program name, automation flag removed, as text.
  std::vector<std::string> arguments;
};

// `argv` includes the program name; `cwd` is the working directory (empty when unknown: a
// relative path then stays as it is). Arguments that are not UTF-8 are converted lossily.
StartupArgs parse_startup_args(const std::vector<std::string>& argv, std::string_view cwd);

// What a second launch hands to the running instance, by the first launch's rule: nothing when
// the first argument is an option or empty; otherwise every argument that names something on
// this computer (the running instance opens the first that converts, as for any open request).
std::vector<std::string> forwarded_arguments(const StartupArgs& args);

// `path` joined to `cwd` unless it is already absolute, with "." and ".." segments resolved
// the way the file manager and a second launch resolve them.
std::string absolute_path(const std::string& path, std::string_view cwd);

}  // namespace orvelle
