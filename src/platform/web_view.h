// The one web view: its session, settings and navigation guard.
#pragma once

#include <webkit/webkit.h>

namespace orvelle::platform {

struct WebViewOptions {
  bool automation = false;
  bool has_gpu = true;
};

// Local storage and caches survive restarts under $XDG_DATA_HOME and $XDG_CACHE_HOME.
WebKitNetworkSession* create_persistent_session();

// Returns a floating widget that only ever shows the app's own page.
WebKitWebView* create_web_view(WebKitWebContext* context, WebKitNetworkSession* session,
                               const WebViewOptions& options);

}  // namespace orvelle::platform
