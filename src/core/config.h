// Fixed configuration compiled into the host: identity, the one window, the page's policy.
#pragma once

#include <string>
#include <string_view>

#include "orvelle_build_config.h"

namespace orvelle::config {

inline constexpr std::string_view product_name = "Orvelle";
// The project version of the build (CMakeLists.txt), one for the program and its package.
inline constexpr std::string_view version = ORVELLE_VERSION;
inline constexpr std::string_view app_id = "app.orvelle.Orvelle";

inline constexpr std::string_view window_label = "main";
inline constexpr std::string_view window_title = "Orvelle";
inline constexpr int window_width = 1000;
inline constexpr int window_height = 800;
inline constexpr int window_min_width = 480;
inline constexpr int window_min_height = 320;

// The page's own origin, served from the embedded bundle, and the local-file scheme.
inline constexpr std::string_view app_scheme = "orvelle";
inline constexpr std::string_view app_origin = "orvelle://localhost";
inline constexpr std::string_view entry_document = "index.html";
inline constexpr std::string_view bridge_path_prefix = "/__ipc/";
inline constexpr std::string_view asset_scheme = "asset";

// One build setting shared by the page, the content security policy and the URL opener.
inline constexpr std::string_view website_base_url = ORVELLE_WEBSITE_BASE_URL;

// The policy sent with the entry document.
std::string content_security_policy(std::string_view website_base);

}  // namespace orvelle::config
