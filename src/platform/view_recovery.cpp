#include "view_recovery.h"

#include "callback_data.h"
#include "web_view.h"
#include "window.h"

namespace orvelle::platform {
namespace {

constexpr char view_child[] = "view";
constexpr char stopped_child[] = "stopped";
constexpr char recovery_key[] = "orvelle-recovery";

struct Recovery {
  GtkStack* stack;
  WebKitWebView* view;
  PageLink& page;
  GtkWidget* try_again;
};

void restart_page(Recovery& recovery) {
  gtk_stack_set_visible_child_name(recovery.stack, view_child);
  load_app_page(recovery.view, page_address(true));
}

// The view's handlers get the stack, so they end with it even if the view outlives it.
Recovery& recovery_of(gpointer stack) {
  return *static_cast<Recovery*>(g_object_get_data(G_OBJECT(stack), recovery_key));
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                               gpointer stack) {
  Recovery& recovery = recovery_of(stack);
  // Only the host could have asked for this end, and it never does but on its way out.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  if (recovery.page.page_lost(PageLink::Clock::now())) return restart_page(recovery);
  gtk_stack_set_visible_child_name(recovery.stack, stopped_child);
  gtk_widget_grab_focus(recovery.try_again);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer stack) {
  // The page's script has run by now: it hears events from here on.
  if (event == WEBKIT_LOAD_FINISHED) recovery_of(stack).page.page_loaded();
}

void on_try_again(GtkButton*, gpointer data) {
  auto& recovery = callback_data<Recovery>(data);
  recovery.page.retry();
  restart_page(recovery);
}

GtkWidget* stopped_panel(Recovery& recovery) {
  GtkWidget* panel = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  gtk_widget_set_halign(panel, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(panel, GTK_ALIGN_CENTER);
  GtkWidget* message = gtk_label_new(
      "The document view stopped working several times in a row, so it was not restarted.");
  gtk_label_set_wrap(GTK_LABEL(message), TRUE);
  gtk_box_append(GTK_BOX(panel), message);
  recovery.try_again = gtk_button_new_with_mnemonic("_Try again");
  gtk_widget_set_halign(recovery.try_again, GTK_ALIGN_CENTER);
  // The button is the stack's, and the recovery goes with the stack: it outlives the button.
  g_signal_connect(recovery.try_again, "clicked", G_CALLBACK(on_try_again), &recovery);
  gtk_box_append(GTK_BOX(panel), recovery.try_again);
  return panel;
}

}  // namespace

GtkWidget* view_with_recovery(WebKitWebView* view, PageLink& page) {
  GtkWidget* stack = gtk_stack_new();
  auto* recovery = new Recovery{GTK_STACK(stack), view, page, nullptr};
  g_object_set_data_full(G_OBJECT(stack), recovery_key, recovery,
                         [](gpointer data) { delete static_cast<Recovery*>(data); });
  gtk_stack_add_named(GTK_STACK(stack), GTK_WIDGET(view), view_child);
  gtk_stack_add_named(GTK_STACK(stack), stopped_panel(*recovery), stopped_child);
  gtk_stack_set_visible_child_name(GTK_STACK(stack), view_child);
  g_signal_connect_object(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                          stack, GConnectFlags{});
  g_signal_connect_object(view, "load-changed", G_CALLBACK(on_load_changed), stack,
                          GConnectFlags{});
  return stack;
}

}  // namespace orvelle::platform
