#include "image_size.h"

#include <cstdlib>

namespace orvelle::images {
namespace {

// Bounds-checked little- and big-endian reads; nothing past the end of the bytes.
class Bytes {
 public:
  explicit Bytes(std::string_view data) : data_(data) {}
  std::size_t size() const { return data_.size(); }
  bool has(std::size_t offset, std::size_t count) const {
    return offset <= data_.size() && count <= data_.size() - offset;
  }
  bool starts(std::size_t offset, std::string_view text) const {
    return has(offset, text.size()) && data_.substr(offset, text.size()) == text;
  }
  std::uint32_t byte(std::size_t offset) const { return static_cast<unsigned char>(data_[offset]); }
  std::uint32_t be16(std::size_t o) const { return byte(o) << 8 | byte(o + 1); }
  std::uint32_t be32(std::size_t o) const { return be16(o) << 16 | be16(o + 2); }
  std::uint32_t le16(std::size_t o) const { return byte(o) | byte(o + 1) << 8; }
  std::uint32_t le24(std::size_t o) const { return le16(o) | byte(o + 2) << 16; }
  std::uint32_t le32(std::size_t o) const { return le16(o) | le16(o + 2) << 16; }

 private:
  std::string_view data_;
};

std::optional<PixelSize> png(const Bytes& b) {
  // Signature, then the first chunk, which must be IHDR: length, type, width, height.
  if (!b.starts(0, "\x89PNG\r\n\x1a\n") || !b.starts(12, "IHDR") || !b.has(16, 8)) return {};
  return PixelSize{b.be32(16), b.be32(20)};
}

std::optional<PixelSize> gif(const Bytes& b) {
  // Frames are drawn into the logical screen, whose size the decoder allocates.
  if (!(b.starts(0, "GIF87a") || b.starts(0, "GIF89a")) || !b.has(6, 4)) return {};
  return PixelSize{b.le16(6), b.le16(8)};
}

bool is_start_of_frame(std::uint32_t marker) {
  // SOF0–SOF15 except DHT (C4), JPG (C8) and DAC (CC), which share the range.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<PixelSize> jpeg(const Bytes& b) {
  if (!b.starts(0, "\xFF\xD8")) return {};
  std::size_t at = 2;
  while (b.has(at, 4)) {
    if (b.byte(at) != 0xFF) return {};
    const std::uint32_t marker = b.byte(at + 1);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // markers without a length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return {};  // end of image or scan before any frame
    const std::uint32_t length = b.be16(at + 2);
    if (is_start_of_frame(marker)) {
      // Length, precision, height, width.
      if (length < 7 || !b.has(at + 4, 5)) return {};
      return PixelSize{b.be16(at + 7), b.be16(at + 5)};
    }
    if (length < 2) return {};
    at += 2 + length;
  }
  return {};
}

std::optional<PixelSize> webp(const Bytes& b) {
  if (!b.starts(0, "RIFF") || !b.starts(8, "WEBP")) return {};
  if (b.starts(12, "VP8X") && b.has(24, 6)) {  // extended: the canvas, stored less one
    return PixelSize{b.le24(24) + 1, b.le24(27) + 1};
  }
  if (b.starts(12, "VP8L") && b.has(20, 5) && b.byte(20) == 0x2F) {  // lossless: 14 bits each, less one
    const std::uint32_t bits = b.le32(21);
    return PixelSize{(bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
  }
  if (b.starts(12, "VP8 ") && b.has(23, 7) && b.starts(23, "\x9D\x01\x2A")) {  // lossy key frame
    return PixelSize{b.le16(26) & 0x3FFF, b.le16(28) & 0x3FFF};
  }
  return {};
}

std::optional<PixelSize> bmp(const Bytes& b) {
  if (!b.starts(0, "BM") || !b.has(14, 4)) return {};
  const std::uint32_t header_size = b.le32(14);
  if (header_size == 12) {  // OS/2 core header: 16-bit sides
    if (!b.has(18, 4)) return {};
    return PixelSize{b.le16(18), b.le16(20)};
  }
  if (!b.has(18, 8)) return {};
  // A negative height means rows stored top-down; the size is the same.
  const auto width = static_cast<std::int32_t>(b.le32(18));
  const auto height = static_cast<std::int32_t>(b.le32(22));
  auto magnitude = [](std::int32_t v) {
    return v < 0 ? static_cast<std::uint32_t>(-(static_cast<std::int64_t>(v)))
                 : static_cast<std::uint32_t>(v);
  };
  return PixelSize{magnitude(width), magnitude(height)};
}

}  // namespace

std::optional<PixelSize> declared_size(std::string_view file) {
  const Bytes bytes(file);
  for (auto reader : {png, gif, jpeg, webp, bmp}) {
    if (auto size = reader(bytes)) return size;
  }
  return std::nullopt;
}

bool too_large_to_decode(std::string_view file) {
  const std::optional<PixelSize> size = declared_size(file);
  if (!size) return false;
  return size->width > max_side || size->height > max_side ||
         std::uint64_t{size->width} * size->height > max_pixels;
}

}  // namespace orvelle::images
