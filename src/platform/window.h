// The one window, "main", holding the web view.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <string>

#include "main_window_refs.h"
#include "page_link.h"

namespace orvelle::platform {

class GtkShell;

// Creates the window around `view`, starts loading the page and fills `refs`, which are
// cleared when the window goes away. The window is shown by show_main_window, or at the
// latest 1.5 s after the page has loaded (8 s if it never does), so a slow read never keeps
// it hidden.
void create_main_window(GtkApplication* app, WebKitWebView* view, GtkShell& shell,
                        PageLink& page, MainWindowRefs& refs);

// Shows the window the first time (once the page has a document to show, or none on the
// way); later calls do nothing.
void show_main_window(MainWindowRefs& refs);

// Brings a shown window to the front for a later launch; before the first showing that
// showing is still due and comes by itself.
void raise_main_window(MainWindowRefs& refs);

// The address of the page: `restarted` tells it that an earlier page was lost.
std::string page_address(bool restarted);

}  // namespace orvelle::platform
