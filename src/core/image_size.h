// The pixel size an image file declares in its header, read without decoding the image, so
// that a picture whose decoding would take gigabytes is refused before it reaches the page.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvelle::images {

struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PixelSize&) const = default;
};

// Larger than this on either side, or in area, an image is not decoded.
inline constexpr std::uint32_t max_side = 16384;
inline constexpr std::uint64_t max_pixels = 256'000'000;

inline constexpr std::string_view too_large_refusal = "the image is too large to show";

// The size declared by a PNG, JPEG, GIF, WebP or BMP file; nothing for other formats and for
// headers cut short (those are left to the decoder, which fails on them by itself).
std::optional<PixelSize> declared_size(std::string_view file);

// True when the declared size is over the bounds above.
bool too_large_to_decode(std::string_view file);

}  // namespace orvelle::images
