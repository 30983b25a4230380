#include "network_policy.h"

namespace orvelle::network_policy {

std::string direct_host(std::string_view website_base) {
  const std::size_t scheme_end = website_base.find("://");
  if (scheme_end == std::string_view::npos) return {};
  std::string_view authority = website_base.substr(scheme_end + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // Credentials in the base URL are not part of the host.
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  return std::string(authority);
}

std::string cors_pattern(std::string_view website_base) {
  const std::size_t scheme_end = website_base.find("://");
  if (scheme_end == std::string_view::npos) return {};
  std::string host = direct_host(website_base);
  // WebKit's URL patterns name no port: a pattern with one never matches.
  const std::size_t port = host.rfind(':');
  if (port != std::string::npos && host.find(']', port) == std::string::npos) host.resize(port);
  return std::string(website_base.substr(0, scheme_end)) + "://" + host + "/*";
}

}  // namespace orvelle::network_policy
