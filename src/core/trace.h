// Start-up and rendering milestones on stderr, for measuring the program from outside without a
// debugger. Off unless ORVELLE_TRACE=1; when off, every call returns at once.
//
//   trace <ms since process start, 3 decimals> <name>
//   trace-stage <name> <ms>
#pragma once

#include <string_view>

namespace orvelle::trace {

// Whether ORVELLE_TRACE=1 was set when the program started (read once).
bool enabled();

// Writes one milestone line stamped with the time since the process started.
void mark(std::string_view name);

// Writes the duration of one stage of the last rendering.
void stage(std::string_view name, double ms);

}  // namespace orvelle::trace
