// Work handed to the main loop, to run after what is already queued there.
#pragma once

#include <glib.h>

#include <functional>

namespace orvelle::platform {

// Runs `work` once on the main thread's loop at idle priority: after the events already
// queued, such as the answer to the bridge request being handled. Whatever `work` captures
// by reference must outlive the loop (the program's App and what it owns do).
void run_on_main(std::function<void()> work);

}  // namespace orvelle::platform
