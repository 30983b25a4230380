// Events the host sends to the page, and the open-document hand-off that sends one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "pending.h"
#include "shell.h"

namespace orvelle::events {

inline constexpr std::string_view open_file = "open-file";
inline constexpr std::string_view drag_drop = "drag-drop";
inline constexpr std::string_view file_changed = "file-changed";
// The mouse's back (-1) or forward (+1) button.
inline constexpr std::string_view history_step = "history-step";

// A burst of changes to the watched document or its images; `exists` tells whether the
// document itself is on disk now.
nlohmann::ordered_json file_changed_payload(const std::string& path, bool exists);

nlohmann::ordered_json drop_payload(const std::vector<std::string>& paths);

// An open-document request: the first convertible file URL is stored in `pending` and then
// announced; the lock is released before the event goes out. Returns whether one converted.
bool hand_off_open_request(const std::vector<std::string>& urls, Pending& pending, Shell& shell);

}  // namespace orvelle::events
