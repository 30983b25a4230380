// The write target header: the host's strict decoder against a plain reference on every input,
// and the page's encoding of any valid path decoded back to exactly that path.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "percent.h"
#include "reference.h"
#include "utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // Any input read as a header value.
  const std::optional<std::string> decoded = orvelle::percent::decode_header_path(input);
  std::string expected;
  const bool well_formed = fuzz_reference::decode_header_bytes(input, expected);
  const bool accepted = well_formed && fuzz_reference::is_valid_utf8(expected);
  FUZZ_CHECK(decoded.has_value() == accepted);
  if (decoded) FUZZ_CHECK(*decoded == expected);

  // Any input read as a path: what the page would send must decode to it, in either hex case.
  if (fuzz_reference::is_valid_utf8(input)) {
    for (const bool lower : {false, true}) {
      const std::string header = fuzz_reference::encode_header_path(input, lower);
      const std::optional<std::string> back = orvelle::percent::decode_header_path(header);
      FUZZ_CHECK(back.has_value());
      FUZZ_CHECK(*back == input);
    }
  }

  // The lenient URL decoder never fails and never grows the text.
  FUZZ_CHECK(orvelle::percent::decode_lenient(input).size() <= input.size());
  return 0;
}
