/*
 * Catches file drops on the view's container and passes their local paths to the shell. The drop
 * target takes only file lists, offered as a copy.
 */
#include "drop.h"

#include <string>
#include <vector>

#include "callback_data.h"
#include "gobject_ptr.h"
#include "utf8.h"

namespace orvelle::platform {
namespace {

std::vector<std::string> local_paths(GdkFileList* list) {
  std::vector<std::string> paths;
  GSList* files = gdk_file_list_get_files(list);
  for (GSList* item = files; item != nullptr; item = item->next) {
    GCharPtr path(g_file_get_path(G_FILE(item->data)));
    // Files without a local path are left out, so a drop of only such files still reaches the
    // shell, with an empty list.
    if (path) paths.push_back(utf8::decode_lossy(path.get()));
  }
  // Only the list cells are freed; the GFile items still belong to the GdkFileList.
  g_slist_free(files);
  return paths;
}

gboolean on_drop(GtkDropTarget*, const GValue* value, double, double, gpointer data) {
  if (!G_VALUE_HOLDS(value, GDK_TYPE_FILE_LIST)) return FALSE;
  auto* list = static_cast<GdkFileList*>(g_value_get_boxed(value));
  callback_data<GtkShell>(data).drop_files(local_paths(list));
  return TRUE;
}

}  // namespace

void attach_file_drop(GtkWidget* parent, GtkShell& shell) {
  GtkDropTarget* target = gtk_drop_target_new(GDK_TYPE_FILE_LIST, GDK_ACTION_COPY);
  // In the capture phase the container is asked before its child, so the web view does not take
  // the drop first.
  gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(target), GTK_PHASE_CAPTURE);
  g_signal_connect(target, "drop", G_CALLBACK(on_drop), outlives_the_loop(shell));
  gtk_widget_add_controller(parent, GTK_EVENT_CONTROLLER(target));  // takes ownership
}

}  // namespace orvelle::platform
