// Rendering choices that save memory where there is no GPU to use.
#pragma once

namespace orvelle::platform {

// True when a DRM render node can be opened, so GL would run on real hardware.
bool gpu_available();

// Picks the cairo renderer for GTK when GL would be software, unless the user chose one.
// Must run before GTK starts.
void choose_gtk_renderer(bool has_gpu);

}  // namespace orvelle::platform
