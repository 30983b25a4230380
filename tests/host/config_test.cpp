/*
 * Pins down the rules for which addresses may be opened or navigated to, the content security
 * policy, and how request paths map to bundle files and content types. Each test calls plain
 * functions with literal inputs, mostly from a local table, and shares no state with the others.
 * The offending input is streamed into the failure message.
 */
#include <gtest/gtest.h>

#include "bundle_types.h"
#include "config.h"
#include "url_policy.h"

namespace orvelle {
namespace {

TEST(UrlPolicy, OnlyAddressesUnderTheWebsite) {
  const std::string base = "https://orvelle.app";
  const struct {
    std::string url;
    bool allowed;
  } cases[] = {
      {"https://orvelle.app/", true},
      {"https://orvelle.app/download?v=0.4.0", true},
      {"https://orvelle.app", false},
      {"https://orvelle.app.evil.com/", false},
      {"https://orvelle.app@evil.com/", false},
      {"http://orvelle.app/", false},
      {"HTTPS://ORVELLE.APP/", false},
      {"file:///etc/passwd", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(url_policy::may_open(c.url, base), c.allowed) << c.url;
  // With an empty base, "/x" would pass a test for base plus slash, so this case needs a refusal
  // of its own.
  EXPECT_FALSE(url_policy::may_open("/x", "")) << "an empty base admits nothing";
  EXPECT_EQ(url_policy::refusal_text(base),
            "url not allowed: only https://orvelle.app/ addresses may be opened");
}

// Unlike may_open, the bare origin without a slash is accepted here, but a longer host that merely
// starts with it is not.
TEST(NavigationGuard, OnlyTheAppOriginItself) {
  const struct {
    std::string uri;
    bool stays;
  } cases[] = {
      {"orvelle://localhost/index.html", true},
      {"orvelle://localhost", true},
      {"orvelle://localhost/#top", true},
      {"orvelle://localhost.evil/", false},
      {"orvelle://localhostx/index.html", false},
      {"https://orvelle.app/", false},
      {"file:///etc/passwd", false},
      {"about:blank", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(url_policy::is_app_address(c.uri, "orvelle://localhost"), c.stays) << c.uri;
  }
}

TEST(ContentSecurityPolicy, AdmitsOnlyTheBundleLocalFilesAndTheWebsite) {
  EXPECT_EQ(config::content_security_policy("http://127.0.0.1:47321"),
            "default-src 'self'; img-src 'self' asset: asset://localhost data:; "
            "style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
            "connect-src 'self' orvelle://localhost http://127.0.0.1:47321");
}

// An empty file name means the path is refused, as with ".." segments or a missing leading slash.
// The empty path is the exception: like "/", it gives index.html.
TEST(Bundle, RequestPathsNameBundleFiles) {
  const struct {
    std::string path;
    std::string file;
  } cases[] = {
      {"/", "index.html"},
      {"", "index.html"},
      {"/index.html", "index.html"},
      {"/assets/index-P2Xu9kJm.js", "assets/index-P2Xu9kJm.js"},
      {"/assets/../../etc/passwd", ""},
      {"relative", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(bundle::file_for_request_path(c.path), c.file) << c.path;
}

TEST(Bundle, ContentTypesByExtension) {
  const struct {
    const char* file;
    const char* type;
  } cases[] = {
      {"index.html", "text/html; charset=utf-8"},
      {"assets/main-1a.js", "text/javascript; charset=utf-8"},
      {"assets/index.CSS", "text/css; charset=utf-8"},
      {"assets/KaTeX_Main-Regular.woff2", "font/woff2"},
      {"icon.png", "image/png"},
      {"blob", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(bundle::content_type_for(c.file), c.type) << c.file;
}

}  // namespace
}  // namespace orvelle
