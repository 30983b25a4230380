// Which web addresses the page may hand to the system's browser.
#pragma once

#include <string>
#include <string_view>

namespace orvelle::url_policy {

// Only addresses on the product website: the base URL followed by "/".
bool may_open(std::string_view url, std::string_view website_base);

std::string refusal_text(std::string_view website_base);

// Whether a navigation stays on the app's own page ("orvelle://localhost" and below).
bool is_app_address(std::string_view uri, std::string_view app_origin);

}  // namespace orvelle::url_policy
