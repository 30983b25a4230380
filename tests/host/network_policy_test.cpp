#include "network_policy.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace orvelle::network_policy {
namespace {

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

TEST(CorsPattern, CoversEveryPathOfTheWebsiteOnly) {
  EXPECT_EQ(cors_pattern("https://orvelle.app"), "https://orvelle.app/*");
  EXPECT_EQ(cors_pattern("http://127.0.0.1:47321/"), "http://127.0.0.1:47321/*");
}

}  // namespace
}  // namespace orvelle::network_policy
