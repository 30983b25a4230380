// Image headers: any bytes are read without crossing their end, and the size a header states
// is read back exactly for each format that can state it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "image_size.h"

namespace {

using orvelle::images::declared_size;
using orvelle::images::PixelSize;

std::string be32(std::uint32_t v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
std::string le16(std::uint32_t v) { return {char(v), char(v >> 8)}; }
std::string le32(std::uint32_t v) { return le16(v) + le16(v >> 16); }

void check_round_trips(std::uint32_t w, std::uint32_t h) {
  const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + be32(w) + be32(h);
  FUZZ_CHECK(declared_size(png) == (PixelSize{w, h}));
  const std::string gif = "GIF89a" + le16(w) + le16(h);
  FUZZ_CHECK(declared_size(gif) == (PixelSize{w & 0xFFFF, h & 0xFFFF}));
  const std::string bmp = "BM" + std::string(12, '\0') + le32(40) + le32(w & 0x7FFFFFFF) + le32(h & 0x7FFFFFFF);
  FUZZ_CHECK(declared_size(bmp) == (PixelSize{w & 0x7FFFFFFF, h & 0x7FFFFFFF}));
  const std::string jpeg = std::string("\xFF\xD8\xFF\xC0\0\x0b\x08", 7) + std::string{char(h >> 8), char(h)} +
                           std::string{char(w >> 8), char(w)} + "\x01";
  FUZZ_CHECK(declared_size(jpeg) == (PixelSize{w & 0xFFFF, h & 0xFFFF}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto whole = declared_size(input);
  // The readers look only at fixed places or scan forward: what a prefix states, the whole
  // file states too.
  const auto prefix = declared_size(input.substr(0, size / 2));
  if (prefix) FUZZ_CHECK(whole == prefix);
  if (!whole) FUZZ_CHECK(!orvelle::images::too_large_to_decode(input));

  if (size >= 8) {
    const auto word = [&](std::size_t at) {
      return std::uint32_t{data[at]} << 24 | std::uint32_t{data[at + 1]} << 16 |
             std::uint32_t{data[at + 2]} << 8 | data[at + 3];
    };
    check_round_trips(word(0), word(4));
  }
  return 0;
}
