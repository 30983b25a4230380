// Weak handles on the one window and its web view; null before it exists and after it closes.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace orvelle::platform {

struct MainWindowRefs {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
};

}  // namespace orvelle::platform
