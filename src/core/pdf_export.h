// What the PDF export decides without a display: the outcome of a print job and the
// "pdf-done" event that reports it. The print job itself lives in the platform layer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bridge_contract.h"

namespace orvelle::pdf {

inline constexpr std::string_view not_on_main_thread = "not on the main thread";
inline constexpr std::string_view window_not_ready = "the window is not ready";
inline constexpr std::string_view not_written = "the PDF could not be written";

// The report of an export to `path`; "ok" is true exactly when there is no reason.
contract::event::PdfDone done(const std::string& path, std::optional<std::string_view> reason);

// "the PDF could not be written", with the system's reason after a colon when there is one
// ("…: No space left on device (os error 28)"), as the text and Word saves give theirs.
std::string not_written_because(std::string_view detail);

// True when a status query of the path succeeds; age and content are not looked at.
bool file_exists(const std::string& path);

// The reason a finished job failed, or nothing when the PDF was written: the job must report
// success and the file must be there afterwards.
std::optional<std::string_view> completion_reason(bool job_succeeded, const std::string& path);

}  // namespace orvelle::pdf
