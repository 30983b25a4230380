#include "window.h"

#include <string>

#include "config.h"
#include "drop.h"
#include "history_buttons.h"
#include "trace.h"

namespace orvelle::platform {

namespace {

void on_first_map(GtkWidget* window, gpointer) {
  trace::mark("window-shown");
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(on_first_map), nullptr);
}

}  // namespace

void create_main_window(GtkApplication* app, WebKitWebView* view, Shell& shell,
                        MainWindowRefs& refs) {
  GtkWidget* window = gtk_application_window_new(app);
  gtk_widget_set_name(window, std::string(config::window_label).c_str());
  gtk_window_set_title(GTK_WINDOW(window), std::string(config::window_title).c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), config::window_width, config::window_height);
  gtk_widget_set_size_request(window, config::window_min_width, config::window_min_height);
  gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
  // On the view's parent, in the capture phase, so the drop never reaches WebKit.
  attach_file_drop(window, shell);
  attach_history_buttons(window, shell);

  refs.window = GTK_WINDOW(window);
  refs.view = view;
  g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&refs.window));
  g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&refs.view));

  // A close request for the view (the page, or a WebDriver session ending) closes the window.
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_window_destroy), window);

  // While tracing, the page learns it from its address and reports its own milestones.
  const std::string entry = std::string(config::app_origin) + "/" +
                            std::string(config::entry_document) + (trace::enabled() ? "?trace" : "");
  if (trace::enabled()) g_signal_connect(window, "map", G_CALLBACK(on_first_map), nullptr);
  webkit_web_view_load_uri(view, entry.c_str());
  gtk_window_present(GTK_WINDOW(window));
}

}  // namespace orvelle::platform
