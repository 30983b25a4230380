/*
 * Carries out the bridge's requests on the desktop and pushes events back to the page as a script
 * call. Dialogs, PDF export and file watching are handed to helpers, while the window and view
 * pointers are read again at each use because they can turn null. Reloading goes through the main
 * loop, so it happens after the request that asked for it.
 */
#include "gtk_shell.h"

#include <utility>

#include "bridge_contract.h"
#include "bridge_types.h"
#include "dialogs.h"
#include "gobject_ptr.h"
#include "main_loop.h"
#include "web_view.h"
#include "window.h"

namespace orvelle::platform {

// The printer and the watcher receive this shell while it is still being built. They are declared
// last, so the window, the page link and the scripted answers are already set by then.
GtkShell::GtkShell(MainWindowRefs& window, PageLink& page, std::optional<CannedDialogs> canned)
    : window_(window),
      page_(page),
      canned_(std::move(canned)),
      pdf_printer_(window, *this),
      file_watcher_(*this) {}

// True means the answer has already been called, before this returns. On false it is left
// untouched, so the caller can still move it into a real dialog; that is also the case once the
// script has run out.
bool GtkShell::answer_from_script(DialogAnswer& answer) {
  if (!canned_) return false;
  std::optional<CannedAnswer> scripted = canned_->next();
  if (!scripted) return false;
  answer(std::move(scripted->path));
  return true;
}

void GtkShell::show_open_dialog(std::string folder, std::vector<DialogFilter> filters,
                                DialogAnswer answer) {
  if (answer_from_script(answer)) return;
  platform::show_open_dialog(window_.window, folder, filters, std::move(answer));
}

void GtkShell::show_save_dialog(std::string default_path, std::vector<DialogFilter> filters,
                                DialogAnswer answer) {
  if (answer_from_script(answer)) return;
  platform::show_save_dialog(window_.window, default_path, filters, std::move(answer));
}

void GtkShell::set_title(const std::string& title) {
  if (window_.window) gtk_window_set_title(window_.window, title.c_str());
}

Result<Done> GtkShell::launch_url(const std::string& url) {
  GdkAppLaunchContext* context =
      window_.window ? gdk_display_get_app_launch_context(
                           gtk_widget_get_display(GTK_WIDGET(window_.window)))
                     : nullptr;
  // GDK hands over a full reference to the launch context, so it is adopted here to be released on
  // both return paths. Without a window the launch goes ahead with a null context.
  auto context_holder = context ? adopt(context) : GObjectPtr<GdkAppLaunchContext>();
  ErrorSlot error;
  if (!g_app_info_launch_default_for_uri(url.c_str(), G_APP_LAUNCH_CONTEXT(context),
                                         error.out())) {
    return Error{error.message()};
  }
  return Done{};
}

Result<Done> GtkShell::start_pdf_export(const std::string& path) {
  return pdf_printer_.start(path);
}

void GtkShell::document_shown(const std::string& path) {
  page_.document_shown(path);
  show_main_window(window_);
}

void GtkShell::reload_page() {
  // After the answer has gone out: the page that asked is replaced. The window references
  // live as long as the shell, which the main loop never outlives.
  run_on_main([&window = window_]() {
    // The view is tested when the queued work runs, not when it is queued, since the window may
    // close in between.
    if (window.view) load_app_page(window.view, page_address(false));
  });
}

void GtkShell::drop_files(const std::vector<std::string>& paths) {
  if (page_.keep_unheard_drop(paths)) return;
  send(contract::event::DragDrop{"drop", paths});
}

void GtkShell::watch_files(const std::string& document, const std::vector<std::string>& images) {
  file_watcher_.watch(document, images);
}

void GtkShell::add_recent(const std::string& path) {
  auto file = adopt(g_file_new_for_path(path.c_str()));
  GCharPtr uri(g_file_get_uri(file.get()));
  if (uri) gtk_recent_manager_add_item(gtk_recent_manager_get_default(), uri.get());
}

void GtkShell::emit(std::string_view event, const nlohmann::ordered_json& payload) {
  // Events before the page exists, or to a page without a dispatcher, are lost.
  if (!window_.view) return;
  // The event name is turned into JSON like the payload, so it arrives as a quoted script string:
  // "pdf-done" with an empty object gives the arguments "pdf-done", {}.
  const std::string script = "window.__orvelleDispatch && window.__orvelleDispatch(" +
                             bridge::to_json_text(nlohmann::json(std::string(event))) + ", " +
                             bridge::to_json_text(payload) + ");";
  // No callback is given, so an exception thrown by the page's dispatcher is not reported here.
  webkit_web_view_evaluate_javascript(window_.view, script.c_str(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

}  // namespace orvelle::platform
