// The one window, "main", holding the web view.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "main_window_refs.h"
#include "shell.h"

namespace orvelle::platform {

// Creates the window around `view`, starts loading the page and fills `refs`, which are
// cleared when the window goes away.
void create_main_window(GtkApplication* app, WebKitWebView* view, Shell& shell,
                        MainWindowRefs& refs);

}  // namespace orvelle::platform
