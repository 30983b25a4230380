// The one web view: its session, settings, navigation guard and context menu.
#pragma once

#include <webkit/webkit.h>

#include <string>

#include "gobject_ptr.h"

namespace orvelle::platform {

struct WebViewOptions {
  bool automation = false;
  bool has_gpu = true;
};

// Local storage and caches survive restarts under $XDG_DATA_HOME and $XDG_CACHE_HOME.
GObjectPtr<WebKitNetworkSession> create_persistent_session();

// Returns a floating widget that only ever shows the app's own page.
WebKitWebView* create_web_view(WebKitWebContext* context, WebKitNetworkSession* session,
                               const WebViewOptions& options);

// Loads the app's page at `uri`: the one navigation the guard lets through, once.
void load_app_page(WebKitWebView* view, const std::string& uri);

}  // namespace orvelle::platform
