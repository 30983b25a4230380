// The start-up document's Markdown rendered by the helper process (orvelle-prerender) while
// the web process starts, so that the page's first document skips its markdown stage.
#pragma once

#include <string>

#include "startup_prerender.h"

namespace orvelle::platform {

// Reads the start-up document and hands it to the helper; nothing happens when the document
// cannot be read, is too long to render in one pass, or the helper is missing (the page then
// reads and renders the document itself). `state` hears the outcome on the main loop and must
// outlive it.
void start_startup_prerender(StartupPrerender& state, const std::string& path);

}  // namespace orvelle::platform
