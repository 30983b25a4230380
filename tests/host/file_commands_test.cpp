/*
 * Checks reading and writing of files against a real temporary directory: exact bytes, lossy
 * decoding of text, and the error texts for paths that must be refused. The read commands return
 * the content or an error in a Result, and the write command returns Done or an error. Each test
 * makes its own TempDir, so the order of the tests does not matter.
 */
#include "file_commands.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace orvelle::files {
namespace {

using testing::TempDir;

// A path that a command must refuse, and the text it must give.
struct PathFailure {
  const char* name;
  std::string path;
  std::string error;
};

TEST(ReadMarkdown, DecodesLossilyAndKeepsEverythingElse) {
  // Explicit lengths keep the NUL, where a plain literal would end. In the utf16 row, FF and FE
  // each become a three-byte replacement character, so 4 bytes turn into 3 + 3 + 1 + 1 = 8. The
  // literals are split before "b" because it would otherwise be read as part of the hex escape.
  const struct {
    const char* name;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"empty", "", ""},
      {"bom", "\xEF\xBB\xBF# T\r\n", "\xEF\xBB\xBF# T\r\n"},
      {"invalid_byte", "a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"utf16", std::string("\xFF\xFE#\0", 4), std::string("\xEF\xBF\xBD\xEF\xBF\xBD#\0", 8)},
  };
  TempDir dir;
  for (const auto& c : cases) {
    dir.write(c.name, c.bytes);
    const Result<std::string> result = read_markdown(dir.path(c.name));
    ASSERT_TRUE(result.ok()) << c.name << ": " << result.error();
    EXPECT_EQ(result.value(), c.text) << c.name;
  }
}

TEST(ReadFiles, FailuresGiveTheSystemText) {
  TempDir dir;
  // The NUL row carries no os error number. As a C string that path would end early and name
  // /tmp/a, a different file.
  const PathFailure cases[] = {
      {"missing", dir.path("none.md"), "No such file or directory (os error 2)"},
      {"directory", dir.path(""), "Is a directory (os error 21)"},
      {"nul_in_path", std::string("/tmp/a\0b", 8), "file name contained an unexpected NUL byte"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_markdown(c.path).error(), c.error) << c.name;
    EXPECT_EQ(read_binary(c.path).error(), c.error) << c.name;
  }
}

// A document can name these as images; reading them must end, and at once.
TEST(ReadFiles, RefusesFilesThatNeverEnd) {
  TempDir dir;
  const std::string fifo = dir.path("pipe");
  // Nothing opens the pipe for writing, so an ordinary blocking open for reading would hang the
  // test here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/zero"), std::string("/dev/urandom"), fifo}) {
    const auto bytes = orvelle::files::read_binary(path);
    ASSERT_FALSE(bytes.ok()) << path;
    EXPECT_EQ(bytes.error(), "Invalid argument (os error 22)") << path;
    EXPECT_FALSE(orvelle::files::read_markdown(path).ok()) << path;
  }
}

TEST(ReadBinary, ReturnsExactBytes) {
  TempDir dir;
  const std::string bytes("\x00\xFF\x89PNG\r\n\x1A\n", 10);
  dir.write("img.png", bytes);
  dir.write("zero", "");
  EXPECT_EQ(read_binary(dir.path("img.png")).value(), bytes);
  EXPECT_EQ(read_binary(dir.path("zero")).value(), "");
}

TEST(ReadBinary, ReadsFilesLargerThanOneChunk) {
  TempDir dir;
  // The size is odd, so reading in even-sized blocks must end with a partial one.
  std::string big(300 * 1024 + 7, '\0');
  // As 31 is odd, the low byte takes all 256 values before repeating, which exposes misplaced data
  // that a constant fill would hide.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31);
  dir.write("big", big);
  EXPECT_EQ(read_binary(dir.path("big")).value(), big);
}

// Without truncation, the shorter_over_longer row would keep the tail of the old content after
// "new".
TEST(WriteFile, WritesExactBytesAndTruncates) {
  TempDir dir;
  const struct {
    const char* name;
    std::string before;  // empty: no file beforehand
    std::string bytes;
  } cases[] = {
      {"new_file", "", std::string("\x00\xFF" "abc\n", 6)},
      {"shorter_over_longer", "a much longer old content", "new"},
      {"empty_body_creates", "", ""},
      {"empty_body_empties", "old", ""},
  };
  for (const auto& c : cases) {
    if (!c.before.empty()) dir.write(c.name, c.before);
    const Result<Done> result = write_file(dir.path(c.name), c.bytes);
    ASSERT_TRUE(result.ok()) << c.name << ": " << result.error();
    EXPECT_EQ(dir.read(c.name), c.bytes) << c.name;
  }
}

TEST(WriteFile, CreatesWithModeReducedByUmask) {
  TempDir dir;
  // The umask belongs to the whole process. It is restored before the first ASSERT, because a
  // failing ASSERT returns from the test and would leave 027 in force for later ones.
  const mode_t previous = ::umask(027);
  const Result<Done> result = write_file(dir.path("f"), "x");
  ::umask(previous);
  ASSERT_TRUE(result.ok());
  struct stat info {};
  ASSERT_EQ(::stat(dir.path("f").c_str(), &info), 0);
  // The mask drops the file type bits. 0640 is what remains of 0666 once the umask 027 is taken
  // away.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(WriteFile, FailuresGiveTheSystemText) {
  TempDir dir;
  const PathFailure cases[] = {
      {"missing_folder", dir.path("no/such/dir/x.txt"), "No such file or directory (os error 2)"},
      {"empty_path", "", "No such file or directory (os error 2)"},
      {"directory", dir.path(""), "Is a directory (os error 21)"},
      {"nul_in_path", dir.path("a") + std::string("\0b", 2),
       "file name contained an unexpected NUL byte"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(write_file(c.path, "data").error(), c.error) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path("no"))) << "parents must not be created";
}

}  // namespace
}  // namespace orvelle::files
