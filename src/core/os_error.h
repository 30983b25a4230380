// The texts of failed file operations, as the page shows them.
#pragma once

#include <string>
#include <string_view>

namespace orvelle::os_error {

inline constexpr std::string_view nul_in_path = "file name contained an unexpected NUL byte";
inline constexpr std::string_view write_zero = "failed to write whole buffer";

// The system's description of `error_number`, then " (os error N)".
std::string text(int error_number);

}  // namespace orvelle::os_error
