// UTF-8: the host's validation against GLib's, and its lossy decoding (one U+FFFD per maximal
// subpart) against a reference built on GLib's character decoder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "reference.h"
#include "utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const bool valid = orvelle::utf8::is_valid(input);
  FUZZ_CHECK(valid == fuzz_reference::is_valid_utf8(input));

  const std::string text = orvelle::utf8::decode_lossy(input);
  FUZZ_CHECK(fuzz_reference::is_valid_utf8(text));
  FUZZ_CHECK(orvelle::utf8::is_valid(text));
  FUZZ_CHECK(text == fuzz_reference::decode_lossy(input));
  if (valid) FUZZ_CHECK(text == input);
  // Decoding is idempotent: the result is already text.
  FUZZ_CHECK(orvelle::utf8::decode_lossy(text) == text);
  return 0;
}
