#include "window.h"

#include <string>

#include "callback_data.h"
#include "config.h"
#include "drop.h"
#include "gtk_shell.h"
#include "history_buttons.h"
#include "trace.h"
#include "view_recovery.h"
#include "web_view.h"

namespace orvelle::platform {

namespace {

// The longest the window waits for the page's first document once the page has loaded, so a
// slow read never keeps it hidden; and the longest it waits for the page at all.
constexpr guint first_show_bound_ms = 1500;
constexpr guint page_load_bound_ms = 8000;

gboolean show_when_due(gpointer refs) {
  show_main_window(callback_data<MainWindowRefs>(refs));
  return G_SOURCE_REMOVE;
}

void on_page_loaded(WebKitWebView* view, WebKitLoadEvent event, gpointer refs) {
  // While tracing: the web process is up and asks for the page (most of the time before this
  // is its start), and the page's document and styles are in.
  if (event == WEBKIT_LOAD_STARTED) trace::mark("page-requested");
  if (event != WEBKIT_LOAD_FINISHED) return;
  trace::mark("page-loaded");
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_page_loaded), refs);
  g_timeout_add(first_show_bound_ms, show_when_due, refs);
}

void on_first_map(GtkWidget* window, gpointer) {
  trace::mark("window-shown");
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(on_first_map), nullptr);
}

}  // namespace

std::string page_address(bool restarted) {
  std::string query;
  if (trace::enabled()) query += "trace";
  if (restarted) query += std::string(query.empty() ? "" : "&") + "restarted";
  return std::string(config::app_origin) + "/" + std::string(config::entry_document) +
         (query.empty() ? "" : "?" + query);
}

void show_main_window(MainWindowRefs& refs) {
  if (refs.window == nullptr || refs.shown || refs.offscreen) return;
  trace::mark("window-presented");
  refs.shown = true;
  gtk_window_present(refs.window);
}

void raise_main_window(MainWindowRefs& refs) {
  if (refs.window != nullptr && refs.shown) gtk_window_present(refs.window);
}

void create_main_window(GtkApplication* app, WebKitWebView* view, GtkShell& shell,
                        PageLink& page, MainWindowRefs& refs) {
  GtkWidget* window = gtk_application_window_new(app);
  gtk_widget_set_name(window, std::string(config::window_label).c_str());
  gtk_window_set_title(GTK_WINDOW(window), std::string(config::window_title).c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), config::window_width, config::window_height);
  gtk_widget_set_size_request(window, config::window_min_width, config::window_min_height);
  gtk_window_set_child(GTK_WINDOW(window), view_with_recovery(view, page));
  // On the view's parent, in the capture phase, so the drop never reaches WebKit.
  attach_file_drop(window, shell);
  attach_history_buttons(window, shell);

  refs.window = GTK_WINDOW(window);
  refs.view = view;
  refs.shown = false;
  g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&refs.window));
  g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&refs.view));

  // A close request for the view (the page, or a WebDriver session ending) closes the window.
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_window_destroy), window);

  // While tracing, the page learns it from its address and reports its own milestones.
  if (trace::enabled()) g_signal_connect(window, "map", G_CALLBACK(on_first_map), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_page_loaded), outlives_the_loop(refs));
  g_timeout_add(page_load_bound_ms, show_when_due, outlives_the_loop(refs));
  load_app_page(view, page_address(false));
}

}  // namespace orvelle::platform
