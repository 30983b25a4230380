// The start-up function: everything the program does happens inside it.
#pragma once

namespace orvelle::platform {

// Returns the process exit status when the program ends.
int run_application(int argc, char** argv);

}  // namespace orvelle::platform
