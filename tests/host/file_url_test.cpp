/*
 * Checks the conversion of file URLs to local paths and the filter for URLs that name another
 * computer. to_path converts one URL or gives nullopt, first_path picks the first of a list that
 * converts, and without_other_hosts thins a list beforehand. The last test chains the filter and
 * first_path.
 */
#include "file_url.h"

#include <gtest/gtest.h>

#include "case_name.h"

namespace orvelle::file_url {
namespace {

struct Case {
  const char* name;
  std::string url;
  // Holds nullopt where the URL must not convert, which is different from an empty path.
  std::optional<std::string> path;
};

// Failures name the row rather than dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ToPath : public ::testing::TestWithParam<Case> {};

TEST_P(ToPath, ConvertsOnlyLocalFileUrls) { EXPECT_EQ(to_path(GetParam().url), GetParam().path); }

// The query and fragment are cut before escapes are decoded: "/a+b%23c.md" gives "/a+b#c.md", with
// the escaped # kept in the name and the plus left alone. A decoded byte that is not UTF-8, such
// as %FF, becomes the replacement character.
INSTANTIATE_TEST_SUITE_P(
    Table, ToPath,
    ::testing::Values(
        Case{"empty_host", "file:///home/a/notes.md", "/home/a/notes.md"},
        Case{"localhost", "file://localhost/home/a.md", "/home/a.md"},
        Case{"localhost_any_case", "FILE://LocalHost/a.md", "/a.md"},
        Case{"no_authority", "file:/srv/x.md", "/srv/x.md"},
        Case{"space_and_letters", "file:///data/Read%20Me%20caf%C3%A9.md", "/data/Read Me caf\xC3\xA9.md"},
        Case{"plus_and_escaped_hash", "file:///a+b%23c.md", "/a+b#c.md"},
        Case{"invalid_utf8", "file:///x%FFy.md", "/x\xEF\xBF\xBDy.md"},
        Case{"query_dropped", "file:///a.md?x=1#frag", "/a.md"},
        Case{"other_host", "file://server/share/a.md", std::nullopt},
        Case{"https", "https://orvelle.app/a.md", std::nullopt},
        Case{"not_a_url", "/plain/path.md", std::nullopt},
        Case{"host_only", "file://localhost", std::nullopt},
        Case{"relative", "file:a.md", std::nullopt}),
    orvelle::testing::CaseName());

TEST(FirstPath, TakesTheFirstThatConverts) {
  EXPECT_EQ(first_path({"https://x.org/a.md", "file://elsewhere/b.md", "file:///c.md",
                        "file:///d.md"}),
            "/c.md");
  EXPECT_EQ(first_path({"file:///1.md", "file:///2.md", "file:///3.md"}), "/1.md");
  EXPECT_EQ(first_path({"https://x.org/a.md"}), std::nullopt);
  EXPECT_EQ(first_path({}), std::nullopt);
}

// What the open-request filter removes before GIO turns the URLs into files and forgets hosts.
TEST(OtherHost, OnlyFileUrlsNamingAnotherComputer) {
  // False does not mean that a URL converts to a path. The https address and the plain path are
  // false as well, since only file URLs are judged here.
  const std::vector<std::pair<std::string, bool>> table = {
      {"file://server/share/a.md", true},
      {"FILE://Server/a.md", true},
      {"file://server", true},
      {"file://127.0.0.1/a.md", true},  // an address is still a host name in a file URL
      {"file:///a.md", false},
      {"file://localhost/a.md", false},
      {"file://LOCALHOST/a.md", false},
      {"file:/a.md", false},
      {"https://server/a.md", false},
      {"/server/a.md", false},
  };
  for (const auto& [url, other] : table) EXPECT_EQ(names_other_host(url), other) << url;
}

TEST(OtherHost, FilteringKeepsTheOrderSoTheFirstLocalFileStillWins) {
  const std::vector<std::string> urls = {"file://server/a.md", "https://x.org/b.md",
                                         "file:///c.md", "file://nas/d.md", "file:///e.md"};
  // Only the server and nas entries go. The https address stays although it never converts, and
  // first_path then skips it to reach /c.md.
  EXPECT_EQ(without_other_hosts(urls),
            (std::vector<std::string>{"https://x.org/b.md", "file:///c.md", "file:///e.md"}));
  EXPECT_EQ(first_path(without_other_hosts(urls)), "/c.md");
}

}  // namespace
}  // namespace orvelle::file_url
