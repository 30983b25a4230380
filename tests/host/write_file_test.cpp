// Saving over an existing file: the old file stays whole until the new one is complete.
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "file_commands.h"
#include "replacement_file.h"
#include "temp_dir.h"

namespace orvelle::files {
namespace {

using testing::TempDir;

const std::string old_bytes = std::string(21000, 'o') + "the end of the old file\n";

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

mode_t mode_of(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

TEST(WriteFile, KeepsPermissionsAndWritesThroughLinks) {
  TempDir dir;
  dir.write("doc.txt", old_bytes);
  ASSERT_EQ(::chmod(dir.path("doc.txt").c_str(), 0640), 0);
  ASSERT_EQ(::symlink("doc.txt", dir.path("link.txt").c_str()), 0);
  ASSERT_EQ(::symlink("missing.txt", dir.path("dangling.txt").c_str()), 0);

  ASSERT_TRUE(write_file(dir.path("link.txt"), "new").ok());
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path("link.txt"))) << "the link stays a link";
  EXPECT_EQ(dir.read("doc.txt"), "new");
  EXPECT_EQ(mode_of(dir.path("doc.txt")), 0640u);

  ASSERT_TRUE(write_file(dir.path("dangling.txt"), "created").ok());
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path("dangling.txt")));
  EXPECT_EQ(dir.read("missing.txt"), "created");
  EXPECT_EQ(names_in(dir.path("")),
            (std::vector<std::string>{"dangling.txt", "doc.txt", "link.txt", "missing.txt"}))
      << "no temporary file is left behind";
}

// Run as an ordinary user (root may write anything): a file without write permission in a
// folder open to all must not be replaced by a rename.
TEST(WriteFile, AFileTheUserMayNotWriteStaysAsItIs) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  constexpr uid_t nobody = 65534;
  TempDir dir;
  dir.write("locked.md", old_bytes);
  ASSERT_EQ(::chmod(dir.path("").c_str(), 0777), 0);
  ASSERT_EQ(::chown(dir.path("locked.md").c_str(), nobody, nobody), 0);
  ASSERT_EQ(::chmod(dir.path("locked.md").c_str(), 0444), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(2);
    const Result<Done> result = write_file(dir.path("locked.md"), "new");
    ::_exit(!result.ok() && result.error() == "Permission denied (os error 13)" ? 42 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42) << "status " << status;
  EXPECT_EQ(dir.read("locked.md"), old_bytes);
  EXPECT_EQ(names_in(dir.path("")), std::vector<std::string>{"locked.md"});
}

// A device is written in place: replacing /dev/null with a file would be a disaster.
TEST(WriteFile, DevicesAreWrittenNotReplaced) {
  ASSERT_TRUE(write_file("/dev/null", "discarded").ok());
  struct stat status {};
  ASSERT_EQ(::stat("/dev/null", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
}

TEST(WriteFile, LinkLoopsFailWithTheSystemText) {
  TempDir dir;
  ASSERT_EQ(::symlink("b", dir.path("a").c_str()), 0);
  ASSERT_EQ(::symlink("a", dir.path("b").c_str()), 0);
  EXPECT_EQ(write_file(dir.path("a"), "x").error(), "Too many levels of symbolic links (os error 40)");
}

// A small file system of our own, for the failures a real disk gives. Needs root (or the
// right to mount); the tests skip without it.
class SmallFileSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::mount("tmpfs", dir_.path("").c_str(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    mounted_ = true;
    dir_.write("doc.md", old_bytes);
  }
  void TearDown() override {
    if (mounted_) ::umount2(dir_.path("").c_str(), MNT_DETACH);
  }
  void expect_old_file_whole() {
    EXPECT_EQ(dir_.read("doc.md"), old_bytes);
    EXPECT_EQ(names_in(dir_.path("")), std::vector<std::string>{"doc.md"})
        << "no temporary file is left behind";
  }

  TempDir dir_;
  bool mounted_ = false;
};

TEST_F(SmallFileSystem, AFullDiskLeavesTheOldFileWhole) {
  const std::string too_big(100 * 1024, 'n');
  EXPECT_EQ(write_file(dir_.path("doc.md"), too_big).error(), "No space left on device (os error 28)");
  expect_old_file_whole();
}

TEST_F(SmallFileSystem, AReadOnlyDiskLeavesTheOldFileWhole) {
  ASSERT_EQ(::mount(nullptr, dir_.path("").c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  EXPECT_EQ(write_file(dir_.path("doc.md"), "new").error(), "Read-only file system (os error 30)");
  expect_old_file_whole();
}

// The save runs in a child whose file-size limit stops it part-way through the new file:
// by default the kernel kills it there (SIGXFSZ), as a kill during a slow write would; with
// the signal ignored the write fails instead (EFBIG).
// Its wait status: exit code 42 when the save failed with the system's text.
int save_in_child_cut_off_at_64k(const std::string& path, bool killed) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
    const rlimit limit{64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const Result<Done> result = write_file(path, std::string(1 << 20, 'n'));
    ::_exit(!result.ok() && result.error() == "File too large (os error 27)" ? 42 : 1);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  return status;
}

TEST(WriteFile, AKillMidWriteLeavesTheOldFileWhole) {
  TempDir dir;
  dir.write("doc.md", old_bytes);
  const int status = save_in_child_cut_off_at_64k(dir.path("doc.md"), true);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "killed part-way, status " << status;
  EXPECT_EQ(dir.read("doc.md"), old_bytes);
  // A killed save cannot tidy up: its partial new file stays beside the old one, hidden.
  const std::vector<std::string> names = names_in(dir.path(""));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(names[0].starts_with(".orvelle-")) << names[0];
}

TEST(WriteFile, AWriteFailingMidWayLeavesTheOldFileWholeAndNoTemporaryFile) {
  TempDir dir;
  dir.write("doc.md", old_bytes);
  const int status = save_in_child_cut_off_at_64k(dir.path("doc.md"), false);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42) << "failed with EFBIG, status " << status;
  EXPECT_EQ(dir.read("doc.md"), old_bytes);
  EXPECT_EQ(names_in(dir.path("")), std::vector<std::string>{"doc.md"});
}

}  // namespace
}  // namespace orvelle::files
