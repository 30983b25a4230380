#include "history_buttons.h"

#include "bridge_contract.h"
#include "callback_data.h"

namespace orvelle::platform {
namespace {

// X11 and evdev number the side buttons 8 and 9 (back, forward).
constexpr guint back_button = 8;
constexpr guint forward_button = 9;

void on_pressed(GtkGestureClick* gesture, int, double, double, gpointer data) {
  Shell& shell = callback_data<Shell>(data);
  const guint button = gtk_gesture_single_get_current_button(GTK_GESTURE_SINGLE(gesture));
  if (button != back_button && button != forward_button) return;
  // Claimed, so WebKit does not also pass the press to the page as an unnamed button.
  gtk_gesture_set_state(GTK_GESTURE(gesture), GTK_EVENT_SEQUENCE_CLAIMED);
  shell.send(contract::event::HistoryStep{button == back_button ? -1 : 1});
}

}  // namespace

void attach_history_buttons(GtkWidget* parent, Shell& shell) {
  GtkGesture* gesture = gtk_gesture_click_new();
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(gesture), 0);  // every button; sorted above
  gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(gesture), GTK_PHASE_CAPTURE);
  g_signal_connect(gesture, "pressed", G_CALLBACK(on_pressed), outlives_the_loop(shell));
  gtk_widget_add_controller(parent, GTK_EVENT_CONTROLLER(gesture));  // takes ownership
}

}  // namespace orvelle::platform
