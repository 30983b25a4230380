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
  std::string_view base = website_base;
  while (base.ends_with('/')) base.remove_suffix(1);
  return std::string(base) + "/*";
}

}  // namespace orvelle::network_policy
