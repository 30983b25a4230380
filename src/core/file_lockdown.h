// Giving up the file system for good, for a process that works on outside input it has already
// read (the start-up helper): Landlock, where the kernel has it.
#pragma once

namespace orvelle::lockdown {

// From now on this process (and any it would start) can neither open, create nor run a file;
// what is already open stays usable. Answers false where the kernel offers no Landlock, and the
// process then goes on as it was.
bool deny_file_access();

}  // namespace orvelle::lockdown
