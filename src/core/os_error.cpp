#include "os_error.h"

#include <cstring>

namespace orvelle::os_error {
namespace {

// strerror_r comes in two flavours: XSI returns a status and fills the buffer, GNU returns
// the text (which may or may not be the buffer). Overloads pick the right reading.
[[maybe_unused]] const char* describe(int status, const char* buffer) {
  return status == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char* describe(const char* text, const char* /*buffer*/) { return text; }

}  // namespace

std::string text(int error_number) {
  char buffer[256] = {};
  const char* description = describe(strerror_r(error_number, buffer, sizeof buffer), buffer);
  return std::string(description) + " (os error " + std::to_string(error_number) + ")";
}

}  // namespace orvelle::os_error
