/*
 * Tests addresses by prefix and requires a "/" right after it, so a longer host name that merely
 * begins the same way does not match.
 */
#include "url_policy.h"

namespace orvelle::url_policy {

bool may_open(std::string_view url, std::string_view website_base) {
  // An empty base would match everything, and the size test keeps the index in range.
  return !website_base.empty() && url.size() > website_base.size() &&
         url.starts_with(website_base) && url[website_base.size()] == '/';
}

std::string refusal_text(std::string_view website_base) {
  return "url not allowed: only " + std::string(website_base) + "/ addresses may be opened";
}

bool is_app_address(std::string_view uri, std::string_view app_origin) {
  if (!uri.starts_with(app_origin)) return false;
  // The bare origin matches too.
  return uri.size() == app_origin.size() || uri[app_origin.size()] == '/';
}

}  // namespace orvelle::url_policy
