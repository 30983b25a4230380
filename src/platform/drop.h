// Files dropped on the window go to the page as a "drag-drop" report (or wait for the next
// page while the web process restarts); WebKit never sees them.
#pragma once

#include <gtk/gtk.h>

#include "gtk_shell.h"

namespace orvelle::platform {

// Attaches a capture-phase drop target for file lists to `parent` (the view's container).
void attach_file_drop(GtkWidget* parent, GtkShell& shell);

}  // namespace orvelle::platform
