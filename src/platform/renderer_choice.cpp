#include "renderer_choice.h"

#include <glib.h>
#include <glob.h>
#include <unistd.h>

namespace orvelle::platform {

bool gpu_available() {
  glob_t nodes{};
  bool accessible = false;
  if (glob("/dev/dri/renderD*", 0, nullptr, &nodes) == 0) {
    for (size_t i = 0; i < nodes.gl_pathc && !accessible; ++i) {
      accessible = access(nodes.gl_pathv[i], R_OK | W_OK) == 0;
    }
  }
  globfree(&nodes);
  return accessible;
}

void choose_gtk_renderer(bool has_gpu) {
  // Software GL costs about 70 MB and some start-up time over cairo for this one view.
  if (!has_gpu) g_setenv("GSK_RENDERER", "cairo", FALSE);
}

}  // namespace orvelle::platform
