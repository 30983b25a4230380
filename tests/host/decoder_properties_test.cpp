// Properties of the hand-written decoders over many generated inputs (fixed seed, so a
// failure repeats). The tables in utf8_test and percent_test pin exact results; these catch
// the cases nobody thought to list.
#include <cstdio>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "percent.h"
#include "utf8.h"

namespace orvelle {
namespace {

// Bytes weighted towards the edges of the UTF-8 ranges, where decoders go wrong.
std::string random_bytes(std::mt19937& random) {
  static constexpr unsigned char edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                            0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xED, 0xEF, 0xF0,
                                            0xF1, 0xF4, 0xF5, 0xFF};
  std::string bytes(std::uniform_int_distribution<std::size_t>(0, 12)(random), '\0');
  for (char& byte : bytes) {
    const bool edge = std::uniform_int_distribution<int>(0, 4)(random) != 0;
    byte = static_cast<char>(edge ? edges[random() % sizeof edges] : random() % 256);
  }
  return bytes;
}

// What the page does to a path before it goes into the header (encodeURIComponent).
std::string encode_like_the_page(const std::string& text) {
  static const std::string unreserved =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.!~*'()";
  std::string encoded;
  for (const char c : text) {
    if (unreserved.find(c) != std::string::npos) {
      encoded.push_back(c);
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
      encoded += escape;
    }
  }
  return encoded;
}

TEST(DecoderProperties, LossyOutputIsValidAndValidInputIsUnchanged) {
  std::mt19937 random(20261217);
  for (int i = 0; i < 20000; ++i) {
    const std::string bytes = random_bytes(random);
    const std::string text = utf8::decode_lossy(bytes);
    ASSERT_TRUE(utf8::is_valid(text)) << ::testing::PrintToString(bytes);
    ASSERT_EQ(utf8::decode_lossy(text), text) << ::testing::PrintToString(bytes);
    ASSERT_EQ(utf8::is_valid(bytes), text == bytes) << ::testing::PrintToString(bytes);
  }
}

TEST(DecoderProperties, HeaderPathDecodingInvertsThePageEncoding) {
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    const std::string path = "/" + utf8::decode_lossy(random_bytes(random));
    ASSERT_EQ(percent::decode_header_path(encode_like_the_page(path)), path)
        << ::testing::PrintToString(path);
  }
}

}  // namespace
}  // namespace orvelle
