// The network session's own limits: downloads never start, and the website is the only host
// any request, preconnect or prefetch can reach.
#pragma once

#include <webkit/webkit.h>

#include <string_view>

namespace orvelle::platform {

void guard_network_session(WebKitNetworkSession* session, std::string_view website_base);

}  // namespace orvelle::platform
