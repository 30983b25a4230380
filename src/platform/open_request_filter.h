// Open requests that arrive over D-Bus, seen before GIO turns their URLs into files.
#pragma once

#include <gio/gio.h>

namespace orvelle::platform {

// GIO drops the host of a file URL ("file://server/a.md" becomes /a.md), so a request naming
// another computer's file would open a local one. This removes such URLs from every incoming
// open request while their host is still there to see. Call right after registering.
void filter_open_requests(GApplication* application);

}  // namespace orvelle::platform
