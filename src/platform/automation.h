// WebDriver support: with --automation the driver may drive the main view.
#pragma once

#include <webkit/webkit.h>

#include <functional>

namespace orvelle::platform {

// `main_view` returns the one web view (creating the window if needed); the driver's session
// gets that view instead of a new one.
void enable_automation(WebKitWebContext* context, std::function<WebKitWebView*()> main_view);

}  // namespace orvelle::platform
