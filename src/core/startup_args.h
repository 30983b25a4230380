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
  // What a second launch hands to the running instance, by the same rule: nothing when the
  // first argument is an option or empty; otherwise every argument (as text) that names
  // something on this computer (the running instance opens the first that converts, as for
  // any open request).
  std::vector<std::string> forwarded;
};

// `argv` includes the program name; `cwd` is the working directory (empty when unknown: a
// relative path then stays as it is). Arguments that are not UTF-8 are converted lossily.
StartupArgs parse_startup_args(const std::vector<std::string>& argv, std::string_view cwd);

// `path` joined to `cwd` unless it is already absolute, with "." and ".." segments resolved
// the way the file manager and a second launch resolve them.
std::string absolute_path(const std::string& path, std::string_view cwd);

}  // namespace orvelle
