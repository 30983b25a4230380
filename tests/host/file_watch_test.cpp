#include "file_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvelle::file_watch {
namespace {

using Names = std::set<std::string>;

TEST(FileWatchPlan, GroupsTheDocumentAndItsImagesByFolder) {
  const Plan watched = plan("/notes/a.md", {"/notes/img/p.png", "/notes/b.png", "/pics/c.png",
                                            "/notes/b.png", "relative.png", "", "/notes/dir/"});
  EXPECT_EQ(watched.document, "/notes/a.md");
  EXPECT_EQ(watched.names_by_folder, (std::map<std::string, Names>{
                                         {"/notes", {"a.md", "b.png"}},
                                         {"/notes/img", {"p.png"}},
                                         {"/pics", {"c.png"}},
                                     }));
  EXPECT_EQ(plan("/top.md", {}).names_by_folder, (std::map<std::string, Names>{{"/", {"top.md"}}}));
}

// A document full of images in distinct folders must not exhaust the system's watches; the
// document's own folder is never the one dropped.
TEST(FileWatchPlan, BoundsFoldersAndImagesButAlwaysKeepsTheDocument) {
  std::vector<std::string> images;
  for (int i = 0; i < 1000; ++i) images.push_back("/f" + std::to_string(i) + "/x.png");
  const Plan watched = plan("/doc/a.md", images);
  EXPECT_EQ(watched.names_by_folder.size(), max_folders);
  EXPECT_EQ(watched.names_by_folder.at("/doc"), Names{"a.md"});

  std::vector<std::string> same_folder(1000);
  for (std::size_t i = 0; i < same_folder.size(); ++i) same_folder[i] = "/doc/" + std::to_string(i) + ".png";
  EXPECT_EQ(plan("/doc/a.md", same_folder).names_by_folder.at("/doc").size(), max_images + 1);
}

TEST(FileWatchConcerns, MatchesEitherSideOfARename) {
  const Names names{"a.md", "p.png"};
  struct Case {
    const char* name;
    const char* other;
    bool expected;
  } cases[] = {
      {"a.md", "", true},           // written in place, deleted or created
      {".a.md.swp", "a.md", true},  // a temporary file renamed over the document
      {"a.md", "a.md~", true},      // the document renamed away (a backup)
      {"b.md", "", false},
      {"b.md", "c.md", false},
      {"", "", false},
      {"A.MD", "", false},  // names are compared exactly
  };
  for (const Case& c : cases) {
    EXPECT_EQ(concerns(names, c.name, c.other), c.expected) << c.name << " / " << c.other;
  }
}

// Each change answers how long from now the report is due.
TEST(FileWatchBurst, ReportsAQuietSpellAfterTheLastChangeButNoLaterThanTheBound) {
  Burst burst;
  EXPECT_FALSE(burst.pending());
  EXPECT_EQ(burst.change(1000), Burst::quiet_ms);
  EXPECT_EQ(burst.change(1050), Burst::quiet_ms) << "each change restarts the quiet spell";
  EXPECT_TRUE(burst.pending());
  // Writes without pause: the report is due at the bound from the burst's first change.
  std::int64_t due = 0;
  for (std::int64_t now = 1100; now < 1000 + Burst::longest_ms; now += 100) due = now + burst.change(now);
  EXPECT_EQ(due, 1000 + Burst::longest_ms);
  EXPECT_EQ(burst.change(1000 + Burst::longest_ms + 5), 0) << "overdue: report at once";

  burst.reported();
  EXPECT_FALSE(burst.pending());
  EXPECT_EQ(burst.change(5000), Burst::quiet_ms) << "a new burst starts after a report";
}

}  // namespace
}  // namespace orvelle::file_watch
