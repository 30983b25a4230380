// Which web addresses the page may hand to the system's browser.
#pragma once

#include <string>
#include <string_view>

namespace orvelle::url_policy {

// Only addresses on the product website: the base URL followed by "/".
bool may_open(std::string_view url, std::string_view website_base);

std::string refusal_text(std::string_view website_base);

}  // namespace orvelle::url_policy
