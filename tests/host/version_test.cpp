// The project version in CMakeLists.txt is the one source: the program reports it (config.h is
// generated from it), and every file that repeats it must name the same version.
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "config.h"

namespace orvelle {
namespace {

std::string read_source_file(const std::string& relative) {
  std::ifstream file(std::string(ORVELLE_SOURCE_DIR) + "/" + relative, std::ios::binary);
  EXPECT_TRUE(file) << relative << " cannot be read";
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

struct Release {
  std::string version;
  std::string date;
};

// The first match of `pattern` (newest first in both files), its groups 1 and 2.
std::optional<Release> first_release(const std::string& text, const std::regex& pattern) {
  std::smatch match;
  if (!std::regex_search(text, match, pattern)) return std::nullopt;
  return Release{match[1], match[2]};
}

// "## [0.3.0] - 2026-12-13"; the "Unreleased" heading above it has no version.
std::optional<Release> changelog_release() {
  static const std::regex heading(R"(\n## \[(\d[^\]]*)\] - (\d{4}-\d{2}-\d{2}))");
  return first_release(read_source_file("CHANGELOG.md"), heading);
}

// <release version="0.3.0" date="2026-12-13"/>
std::optional<Release> metainfo_release() {
  static const std::regex element(R"re(<release\s+version="([^"]+)"\s+date="([^"]+)")re");
  return first_release(read_source_file("data/app.orvelle.Orvelle.metainfo.xml"), element);
}

TEST(Version, EveryFileThatRepeatsItNamesTheProjectVersion) {
  const std::string project(config::version);
  const auto package = nlohmann::json::parse(read_source_file("package.json"));
  const auto lock = nlohmann::json::parse(read_source_file("package-lock.json"));
  const std::optional<Release> changelog = changelog_release();
  const std::optional<Release> metainfo = metainfo_release();

  EXPECT_EQ(package.value("version", ""), project) << "package.json";
  EXPECT_EQ(lock.value("version", ""), project) << "package-lock.json";
  EXPECT_EQ(lock["packages"][""].value("version", ""), project) << "package-lock.json, the root package";
  ASSERT_TRUE(changelog) << "CHANGELOG.md has no released version";
  EXPECT_EQ(changelog->version, project) << "CHANGELOG.md, the newest release";
  ASSERT_TRUE(metainfo) << "the metainfo lists no release";
  EXPECT_EQ(metainfo->version, project) << "the metainfo, the newest release";
}

TEST(Version, TheMetainfoDatesTheReleaseAsTheChangelogDoes) {
  const std::optional<Release> changelog = changelog_release();
  const std::optional<Release> metainfo = metainfo_release();
  ASSERT_TRUE(changelog && metainfo);
  EXPECT_EQ(metainfo->date, changelog->date);
}

}  // namespace
}  // namespace orvelle
