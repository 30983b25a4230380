// User data for C callbacks, with its lifetime said where it is handed over and checked where
// it is taken back.
#pragma once

#include <glib.h>

namespace orvelle::platform {

// For objects that outlive the main loop: the program's App (or the export's run) and what it
// owns, such as the shell, the window references and the dispatcher, are made before the loop
// runs and go after it returns, so a callback may use them whenever the loop calls it.
template <typename T>
gpointer outlives_the_loop(T& object) {
  return &object;
}

// The user data a callback was connected with, which must be there.
template <typename T>
T& callback_data(gpointer data) {
  g_assert(data != nullptr);
  return *static_cast<T*>(data);
}

}  // namespace orvelle::platform
