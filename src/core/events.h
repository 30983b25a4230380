// The open-document hand-off, which announces the document it keeps to the page. The events
// themselves are declared in contract/bridge.json.
#pragma once

#include <string>
#include <vector>

#include "pending.h"
#include "shell.h"

namespace orvelle::events {

// An open-document request: the first convertible file URL is stored in `pending` and then
// announced as "open-file"; the lock is released before the event goes out. Returns whether
// one converted.
bool hand_off_open_request(const std::vector<std::string>& urls, Pending& pending, Shell& shell);

}  // namespace orvelle::events
