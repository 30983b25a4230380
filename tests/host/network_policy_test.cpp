#include "network_policy.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace orvelle::network_policy {
namespace {

// User information before "@" is dropped too, and an IPv6 host keeps its brackets.
TEST(DirectHost, IsTheWebsitesAuthorityWithItsPort) {
  const std::vector<std::pair<std::string, std::string>> table = {
      {"https://orvelle.app", "orvelle.app"},
      {"http://127.0.0.1:47321", "127.0.0.1:47321"},
      {"https://orvelle.app/downloads/", "orvelle.app"},
      {"https://user@orvelle.app:8443/x", "orvelle.app:8443"},
      {"http://[::1]:8080", "[::1]:8080"},
      {"orvelle.app", ""},
      {"", ""},
  };
  for (const auto& [base, host] : table) EXPECT_EQ(direct_host(base), host) << base;
}

// The colons inside "[::1]" must not be taken for the start of a port, with or without a real port
// after them.
TEST(CorsPattern, NamesTheWebsitesSchemeAndHostWithoutThePort) {
  const std::vector<std::pair<std::string, std::string>> table = {
      {"https://orvelle.app", "https://orvelle.app/*"},
      {"http://127.0.0.1:47321/", "http://127.0.0.1/*"},
      {"https://orvelle.app/downloads", "https://orvelle.app/*"},
      {"http://[::1]:8080", "http://[::1]/*"},
      {"http://[::1]", "http://[::1]/*"},
      {"orvelle.app", ""},
  };
  for (const auto& [base, pattern] : table) EXPECT_EQ(cors_pattern(base), pattern) << base;
}

}  // namespace
}  // namespace orvelle::network_policy
