/*
 * Feeds hand-built file headers to declared_size and too_large_to_decode and compares the answers.
 * The headers are assembled in memory by two helpers, so no image files are needed and hardly any
 * row holds pixel data. The first test is a table of formats and damaged inputs; the second uses
 * PNG headers to find the exact limits.
 */
#include "image_size.h"

#include <gtest/gtest.h>

namespace orvelle::images {
namespace {

// Takes ints so that values such as 0xFF need no cast at the call site. Appending one by one keeps
// zero bytes, which a C string literal would end at.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// Builds signature, IHDR length 13, type and fields, 29 bytes with no checksum. PNG stores sizes
// with the high byte first, so 640 becomes 0, 0, 2, 128. Cutting the result to 20 bytes keeps the
// width and loses the height.
std::string png(std::uint32_t w, std::uint32_t h) {
  return "\x89PNG\r\n\x1a\n" + bytes({0, 0, 0, 13}) + "IHDR" +
         bytes({int(w >> 24), int(w >> 16 & 255), int(w >> 8 & 255), int(w & 255),
                int(h >> 24), int(h >> 16 & 255), int(h >> 8 & 255), int(h & 255), 8, 6, 0, 0, 0});
}

// GIF, WebP and BMP store the low byte first: 0x80, 0x02 is 640. The top-down BMP height
// 0xFFFFFE20 is -480 and must come back as 480. The extended WebP fields hold size minus one in 24
// bits, so all ones give 1 << 24.
TEST(DeclaredSize, ReadsEachFormatsHeader) {
  const struct {
    const char* name;
    std::string file;
    std::optional<PixelSize> size;
  } cases[] = {
      {"png", png(640, 480), PixelSize{640, 480}},
      {"gif", "GIF89a" + bytes({0x80, 0x02, 0xE0, 0x01, 0, 0, 0}), PixelSize{640, 480}},
      // SOI, an APP0 segment to skip, fill bytes, then SOF2 (progressive): height 480, width 640.
      {"jpeg", bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xFF, 0xC2, 0, 11, 8, 0x01, 0xE0,
                      0x02, 0x80, 3}),
       PixelSize{640, 480}},
      {"jpeg_dht_is_not_a_frame",
       bytes({0xFF, 0xD8, 0xFF, 0xC4, 0, 7, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0xFF, 0xC0, 0, 11, 8,
              0, 2, 0, 3, 1}),
       PixelSize{3, 2}},
      {"webp_lossy", "RIFF" + bytes({0, 0, 0, 0}) + "WEBPVP8 " + bytes({0, 0, 0, 0, 0, 0, 0}) +
                         bytes({0x9D, 0x01, 0x2A, 0x80, 0x02, 0xE0, 0x01}),
       PixelSize{640, 480}},
      // 14-bit fields hold width-1 = 639 and height-1 = 479.
      {"webp_lossless", "RIFF" + bytes({0, 0, 0, 0}) + "WEBPVP8L" + bytes({0, 0, 0, 0, 0x2F}) +
                            bytes({0x7F, 0xC2, 0x77, 0x00}),
       PixelSize{640, 480}},
      {"webp_extended", "RIFF" + bytes({0, 0, 0, 0}) + "WEBPVP8X" + bytes({0, 0, 0, 0, 0, 0, 0, 0}) +
                            bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
       PixelSize{1u << 24, 1u << 24}},
      {"bmp_bottom_up", "BM" + std::string(12, '\0') + bytes({40, 0, 0, 0, 0x80, 2, 0, 0, 0xE0, 1, 0, 0}),
       PixelSize{640, 480}},
      {"bmp_top_down", "BM" + std::string(12, '\0') +
                           bytes({40, 0, 0, 0, 0x80, 2, 0, 0, 0x20, 0xFE, 0xFF, 0xFF}),
       PixelSize{640, 480}},
      {"bmp_os2", "BM" + std::string(12, '\0') + bytes({12, 0, 0, 0, 0x80, 2, 0xE0, 1}),
       PixelSize{640, 480}},
      {"svg_is_not_read_here", "<svg xmlns='http://www.w3.org/2000/svg'/>", std::nullopt},
      {"png_cut_short", png(640, 480).substr(0, 20), std::nullopt},
      {"jpeg_scan_before_frame", bytes({0xFF, 0xD8, 0xFF, 0xDA, 0, 2}), std::nullopt},
      {"jpeg_length_past_end", bytes({0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 0}), std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(declared_size(c.file), c.size) << c.name;
}

// Sides up to 16384 pass, and so does an area of 256,000,000 (16000 x 16000 or 16384 x 15625). One
// more row, 16384 x 15626, is 256,016,384 and is refused. The last row guards the multiplication:
// in 32 bits the product would wrap to 1 and look small.
TEST(TooLargeToDecode, BoundsEachSideAndTheArea) {
  const struct {
    std::uint32_t width, height;
    bool refused;
  } cases[] = {
      {16384, 1, false},   {16385, 1, true},         {1, 16385, true},
      {16000, 16000, false}, {16384, 15625, false},  {16384, 15626, true},
      {0xFFFFFFFF, 0xFFFFFFFF, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(too_large_to_decode(png(c.width, c.height)), c.refused) << c.width << "x" << c.height;
  }
  // Data with no readable size is not refused, so false does not mean that the bytes are an image.
  EXPECT_FALSE(too_large_to_decode("not an image at all"));
}

}  // namespace
}  // namespace orvelle::images
