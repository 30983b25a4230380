/*
 * Builds the native open and save choosers and reports the chosen path through a callback. Both
 * functions set up filters and a starting folder first, then hand the dialog to a shared run
 * function that returns at once; the answer comes later from the main loop. An empty answer means
 * the user cancelled or the choice has no local path.
 */
#include "dialogs.h"

#include <utility>

#include "gobject_ptr.h"
#include "utf8.h"

namespace orvelle::platform {
namespace {

void add_filters(GtkFileChooser* chooser, const std::vector<DialogFilter>& filters) {
  for (const DialogFilter& filter : filters) {
    auto gtk_filter = adopt(gtk_file_filter_new());
    gtk_file_filter_set_name(gtk_filter.get(), filter.name.c_str());
    for (const std::string& extension : filter.extensions) {
      // A suffix is taken literally, so "*" needs a glob pattern to match every file. Suffixes
      // ignore case: "png" also shows PHOTO.PNG.
      if (extension == "*") {
        gtk_file_filter_add_pattern(gtk_filter.get(), "*");
      } else {
        gtk_file_filter_add_suffix(gtk_filter.get(), extension.c_str());
      }
    }
    // The chooser takes its own reference, so gtk_filter may release its one at the end of the
    // loop body.
    gtk_file_chooser_add_filter(chooser, gtk_filter.get());
  }
}

std::optional<std::string> chosen_path(GtkFileChooser* chooser) {
  GFile* raw_file = gtk_file_chooser_get_file(chooser);
  if (raw_file == nullptr) return std::nullopt;
  auto file = adopt(raw_file);
  GCharPtr path(g_file_get_path(file.get()));
  // A file on a remote location may have no local path and then counts as nothing chosen.
  if (!path) return std::nullopt;
  return utf8::decode_lossy(path.get());
}

void start_in_folder(GtkFileChooser* chooser, const std::string& folder) {
  // Skips an empty folder and also ".", which g_path_get_dirname gives for a bare name such as
  // "report.pdf".
  if (!g_path_is_absolute(folder.c_str())) return;
  auto folder_file = adopt(g_file_new_for_path(folder.c_str()));
  ErrorSlot ignored;  // a folder that no longer exists just leaves the default
  gtk_file_chooser_set_current_folder(chooser, folder_file.get(), ignored.out());
}

// Shows the dialog and answers once; the dialog and the answer live until the response.
void run(GtkFileChooserNative* dialog, DialogAnswer answer) {
  auto* pending = new DialogAnswer(std::move(answer));
  g_signal_connect(dialog, "response",
                   G_CALLBACK(+[](GtkNativeDialog* native, int response, gpointer data) {
                     // Takes the callback back from the signal's user data, so it is freed when
                     // this handler returns.
                     std::unique_ptr<DialogAnswer> owned(static_cast<DialogAnswer*>(data));
                     std::optional<std::string> path;
                     // The path is read while the dialog still exists; the answer is called only
                     // after the dialog is gone.
                     if (response == GTK_RESPONSE_ACCEPT) path = chosen_path(GTK_FILE_CHOOSER(native));
                     gtk_native_dialog_destroy(native);
                     // Drops the reference from gtk_file_chooser_native_new, which nothing else
                     // releases.
                     g_object_unref(native);
                     (*owned)(std::move(path));
                   }),
                   pending);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace

void show_open_dialog(GtkWindow* parent, const std::string& folder,
                      const std::vector<DialogFilter>& filters, DialogAnswer answer) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      "Open", parent, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", "_Cancel");
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), FALSE);
  add_filters(GTK_FILE_CHOOSER(dialog), filters);
  start_in_folder(GTK_FILE_CHOOSER(dialog), folder);
  run(dialog, std::move(answer));
}

void show_save_dialog(GtkWindow* parent, const std::string& default_path,
                      const std::vector<DialogFilter>& filters, DialogAnswer answer) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      "Save As", parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  add_filters(chooser, filters);
  // For "/docs/report.pdf" the dialog opens in "/docs" with "report.pdf" as the name; an empty
  // path leaves both at GTK's defaults.
  if (!default_path.empty()) {
    GCharPtr folder(g_path_get_dirname(default_path.c_str()));
    GCharPtr name(g_path_get_basename(default_path.c_str()));
    start_in_folder(chooser, folder.get());
    gtk_file_chooser_set_current_name(chooser, name.get());
  }
  run(dialog, std::move(answer));
}

}  // namespace orvelle::platform
