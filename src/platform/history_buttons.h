// The mouse's back and forward buttons, which WebKit hands to the page without saying which
// one was pressed: the window takes them first and tells the page as the event "history-step".
#pragma once

#include <gtk/gtk.h>

#include "shell.h"

namespace orvelle::platform {

// Attaches a capture-phase click gesture for buttons 8 (back) and 9 (forward) to `parent`.
void attach_history_buttons(GtkWidget* parent, Shell& shell);

}  // namespace orvelle::platform
