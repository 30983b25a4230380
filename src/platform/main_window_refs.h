// Weak handles on the one window and its web view; null before it exists and after it closes.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace orvelle::platform {

struct MainWindowRefs {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  // The window is first shown with the page's first document (or its report that none is on
  // the way), so the empty page never flashes before a document.
  bool shown = false;
  // The command-line export's window, which is never shown: the page prints without it.
  bool offscreen = false;
};

}  // namespace orvelle::platform
