// Weak handles on the one window and its web view; null before it exists and after it closes.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace orvelle::platform {

struct MainWindowRefs {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  // The command-line export's window, which is never shown: the page prints without it.
  bool offscreen = false;
};

}  // namespace orvelle::platform
