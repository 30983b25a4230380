#include "bounded_read.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "bridge_types.h"
#include "file_commands.h"
#include "read_all.h"
#include "read_limits.h"
#include "temp_dir.h"

namespace orvelle::files {
namespace {

using testing::TempDir;

// A source that hands out `chunk` bytes per read and fails or ends as told.
struct FakeSource {
  std::size_t chunks_before_end;  // SIZE_MAX: never ends
  std::optional<std::string> error_after;
  std::size_t reads = 0;

  Result<std::size_t> operator()(char* buffer, std::size_t size) {
    ++reads;
    if (reads > chunks_before_end) {
      if (error_after) return Error{*error_after};
      return std::size_t{0};
    }
    std::fill(buffer, buffer + size, 'x');
    return size;
  }
};

TEST(ReadAll, CutsOffASourceThatNeverEndsAtTheLimit) {
  FakeSource endless{SIZE_MAX, std::nullopt};
  const std::uint64_t limit = 1 << 20;
  const Result<std::string> result = read_all(std::ref(endless), limit);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "the file is larger than the 1 MB limit");
  EXPECT_LE(endless.reads, limit / (64 * 1024) + 1) << "stops at the first chunk past the limit";
}

TEST(ReadAll, ExactlyTheLimitPasses) {
  FakeSource source{16, std::nullopt};
  const Result<std::string> result = read_all(std::ref(source), 16 * 64 * 1024);
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value().size(), 16u * 64 * 1024);
}

// A failing stream must not pass its first bytes off as the whole body (a save would write
// a truncated file and report success).
TEST(RequestBody, AReadErrorFailsTheRequestInsteadOfTruncatingIt) {
  FakeSource failing{3, "Connection reset by peer"};
  const Result<std::string> body = bridge::read_request_body(std::ref(failing));
  ASSERT_FALSE(body.ok());
  EXPECT_EQ(body.error(), "the request body could not be read: Connection reset by peer");

  FakeSource whole{3, std::nullopt};
  EXPECT_EQ(bridge::read_request_body(std::ref(whole)).value().size(), 3u * 64 * 1024);
}

TEST(ReadFiles, LimitsFollowTheSizeAtOpen) {
  TempDir dir;
  // Sparse: no disk space, and a read that ignored the size would take seconds and 300 MB.
  const std::string big = dir.path("big.md");
  dir.write("big.md", "");
  ASSERT_EQ(::truncate(big.c_str(), 300ll << 20), 0);
  const std::string mid = dir.path("mid.bin");
  dir.write("mid.bin", "");
  ASSERT_EQ(::truncate(mid.c_str(), (128ll << 20) + 1), 0);

  EXPECT_EQ(read_markdown(big).error(), "the file is larger than the 128 MB limit");
  EXPECT_EQ(read_binary(big).error(), "the file is larger than the 256 MB limit");
  EXPECT_EQ(read_image(big).error(), "the file is larger than the 256 MB limit");
  EXPECT_EQ(read_markdown(mid).error(), "the file is larger than the 128 MB limit");
  EXPECT_EQ(read_binary(mid).value().size(), (128u << 20) + 1) << "images have their own bound";
  EXPECT_EQ(read_bounded(mid, 128ull << 20).error(), too_large_text(document_limit_bytes));
}

// Files there pass for regular files, report size 0 and may never end; a link is no way round.
TEST(ReadFiles, RefusesVirtualFileSystemsAlsoThroughLinks) {
  TempDir dir;
  const std::string link = dir.path("notes.md");
  ASSERT_EQ(::symlink("/proc/self/pagemap", link.c_str()), 0);
  std::vector<std::string> paths = {"/proc/self/pagemap", "/proc/self/status", link};
  if (std::filesystem::exists("/sys/kernel/uevent_seqnum")) paths.push_back("/sys/kernel/uevent_seqnum");
  for (const std::string& path : paths) {
    EXPECT_EQ(read_markdown(path).error(), virtual_file_refusal) << path;
    EXPECT_EQ(read_binary(path).error(), virtual_file_refusal) << path;
    EXPECT_EQ(read_image(path).error(), virtual_file_refusal) << path;
  }
}

TEST(ReadImage, RefusesAPictureTooLargeToDecode) {
  TempDir dir;
  // A PNG header declaring 100000 × 100000 pixels: tiny on disk, 40 GB once decoded.
  const std::string bomb = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) +
                           std::string("\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0", 13);
  const std::string fine = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) +
                           std::string("\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 13);
  dir.write("bomb.png", bomb);
  dir.write("fine.png", fine);
  EXPECT_EQ(read_image(dir.path("bomb.png")).error(), "the image is too large to show");
  EXPECT_EQ(read_binary(dir.path("bomb.png")).value(), bomb) << "the Word export reads bytes as they are";
  EXPECT_EQ(read_image(dir.path("fine.png")).value(), fine);
}

}  // namespace
}  // namespace orvelle::files
