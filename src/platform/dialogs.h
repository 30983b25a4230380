// The native open and save dialogs.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "shell.h"

namespace orvelle::platform {

// Starts in `folder` when it is given and still there.
void show_open_dialog(GtkWindow* parent, const std::string& folder,
                      const std::vector<DialogFilter>& filters, DialogAnswer answer);

// Starts in the folder of `default_path` with its file name filled in.
void show_save_dialog(GtkWindow* parent, const std::string& default_path,
                      const std::vector<DialogFilter>& filters, DialogAnswer answer);

}  // namespace orvelle::platform
