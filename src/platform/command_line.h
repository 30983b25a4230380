// The program's own options (--help, --version, --export), answered before the viewer starts.
#pragma once

#include <optional>

namespace orvelle::platform {

// The exit status when the command line asked for one of the program's own options; nothing
// when the viewer should start as usual.
std::optional<int> run_command_line(int argc, char** argv);

}  // namespace orvelle::platform
