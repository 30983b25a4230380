#include "file_lockdown.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "temp_dir.h"

namespace orvelle::lockdown {
namespace {

// What a child process could still do after giving up the file system: bit 1 read a file, bit 2
// create one, bit 4 run a program (its exit status), bit 16 lost a file it had open before;
// 8 alone: the kernel has no Landlock.
int child_outcome(const std::string& existing, const std::string& fresh, int opened_before) {
  const pid_t child = fork();
  if (child == 0) {
    if (!deny_file_access()) _exit(8);
    int outcome = 0;
    if (open(existing.c_str(), O_RDONLY) >= 0) outcome |= 1;
    if (open(fresh.c_str(), O_WRONLY | O_CREAT, 0600) >= 0) outcome |= 2;
    char byte = 0;
    if (read(opened_before, &byte, 1) != 1) outcome |= 16;
    if (outcome == 0) execl("/bin/sh", "sh", "-c", "exit 4", static_cast<char*>(nullptr));
    _exit(outcome);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FileLockdown, AProcessThatGaveUpTheFileSystemCanNeitherOpenNorCreateNorRun) {
  orvelle::testing::TempDir dir;
  dir.write("input.md", "# A\n");
  const int opened_before = open(dir.path("input.md").c_str(), O_RDONLY);
  ASSERT_GE(opened_before, 0);
  const int outcome = child_outcome(dir.path("input.md"), dir.path("new.txt"), opened_before);
  close(opened_before);
  if (outcome == 8) GTEST_SKIP() << "this kernel has no Landlock";
  EXPECT_EQ(outcome, 0) << "1 read a file, 2 created one, 4 ran a program, 16 lost an open file";
}

}  // namespace
}  // namespace orvelle::lockdown
