// What the web view may reach on the network: the website and nothing else.
#pragma once

#include <string>
#include <string_view>

namespace orvelle::network_policy {

// Every host but the website's is sent to this proxy, where nothing listens: a link click,
// a preconnect or a prefetch can then open no connection and look up no name.
inline constexpr std::string_view dead_proxy = "http://127.0.0.1:9";

// The website's host as the proxy's exception list writes it: with its port when the base URL
// names one ("127.0.0.1:47321"), so other services on the same host stay unreachable.
// Empty when the base URL has no host.
std::string direct_host(std::string_view website_base);

// The pattern that lets the page read the website's answers without CORS headers: the
// website's scheme and host (WebKit's patterns cannot name a port; the proxy exception and the
// page's content security policy still hold the port). Empty without a host.
std::string cors_pattern(std::string_view website_base);

}  // namespace orvelle::network_policy
