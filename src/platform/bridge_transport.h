// Carries bridge requests from the page's fetch calls to the dispatcher and back.
#pragma once

#include <webkit/webkit.h>

#include <string>

#include "bridge.h"
#include "main_window_refs.h"

namespace orvelle::platform {

// Answers a request for orvelle://localhost/__ipc/<command>. Only POSTs from our own view and
// our own page's origin reach the dispatcher.
void handle_bridge_request(WebKitURISchemeRequest* request, const std::string& command,
                           bridge::Dispatcher& dispatcher, const MainWindowRefs& window);

}  // namespace orvelle::platform
