// asset://localhost/<percent-encoded absolute path>: local files for the page's images.
#pragma once

#include <webkit/webkit.h>

namespace orvelle::platform {

void register_asset_scheme(WebKitWebContext* context);

}  // namespace orvelle::platform
