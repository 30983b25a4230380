// The web process can die (a crash, the out-of-memory killer); the viewer comes back.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "page_link.h"

namespace orvelle::platform {

// Wraps `view` for the window: when its web process ends, the page is loaded afresh and
// reopens the document that was shown; in a crash loop a plain message with "Try again"
// takes the view's place instead.
GtkWidget* view_with_recovery(WebKitWebView* view, PageLink& page);

}  // namespace orvelle::platform
