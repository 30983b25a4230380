// The app's own origin, orvelle://localhost: the embedded page bundle and the bridge.
#pragma once

#include <webkit/webkit.h>

#include "bridge.h"
#include "main_window_refs.h"

namespace orvelle::platform {

// Where glib-compile-resources put the page build.
inline constexpr char bundle_resource_prefix[] = "/app/orvelle/Orvelle/dist";

// True when the embedded bundle holds the entry document.
bool bundle_has_entry_document();

// `dispatcher` and `window` must outlive the context.
void register_app_scheme(WebKitWebContext* context, bridge::Dispatcher& dispatcher,
                         const MainWindowRefs& window);

}  // namespace orvelle::platform
