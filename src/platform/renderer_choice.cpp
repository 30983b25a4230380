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
  // Workaround: GTK 4.8 picks its GL renderer even when GL only runs in software (llvmpipe),
  // which costs this one view about 70 MB and some start-up time over cairo. It can go once
  // the GTK in use chooses a software-friendly renderer by itself where there is no GPU
  // (check the host's memory with bench/run.sh --only 5 with and without it).
  if (!has_gpu) g_setenv("GSK_RENDERER", "cairo", FALSE);
}

}  // namespace orvelle::platform
