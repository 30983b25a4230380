/*
 * Moves the callable to the heap for a one-shot idle source, whose destroy notify deletes it even
 * if the source is removed unrun.
 */
#include "main_loop.h"

#include <memory>
#include <utility>

namespace orvelle::platform {

void run_on_main(std::function<void()> work) {
  using Work = std::function<void()>;
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        (*static_cast<Work*>(data))();
        return G_SOURCE_REMOVE;
      },
      std::make_unique<Work>(std::move(work)).release(),
      [](gpointer data) { delete static_cast<Work*>(data); });
}

}  // namespace orvelle::platform
