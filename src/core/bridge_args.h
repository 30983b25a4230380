// Readers for the kinds of argument a command declares. The generated contract header calls
// them to parse a request before its handler runs; each reader answers the reason a value is
// unfit, or nothing once it has stored the value.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge_types.h"
#include "result.h"
#include "shell.h"

namespace orvelle::bridge::args {

using Failure = std::optional<std::string>;

// One stage of a rendering and its time in milliseconds.
struct Stage {
  std::string name;
  double ms = 0;
  bool operator==(const Stage&) const = default;
};

// The named arguments as a JSON object; an empty body counts as no arguments.
Result<nlohmann::json> named_object(const Request& request);

// The bridge's own error for a request whose arguments do not fit its command.
Error invalid(const Request& request, std::string_view why);

// A text; missing or anything else is refused.
Failure read(const nlohmann::json& args, std::string_view name, std::string& out);
// A text, or nothing when missing or null.
Failure read(const nlohmann::json& args, std::string_view name, std::optional<std::string>& out);
// A list of texts; missing or null is the empty list.
Failure read(const nlohmann::json& args, std::string_view name, std::vector<std::string>& out);
// A list of {name, extensions}; missing or null is the empty list, and so are missing extensions.
Failure read(const nlohmann::json& args, std::string_view name, std::vector<DialogFilter>& out);
// A whole number of zero or more.
Failure read(const nlohmann::json& args, std::string_view name, std::size_t& out);
// [name, ms] pairs; measurements are best effort, so anything malformed is passed over.
Failure read(const nlohmann::json& args, std::string_view name, std::vector<Stage>& out);

// The percent-encoded path in a request header, decoded; the program's own error when it is
// missing or does not decode.
Result<std::string> percent_path_header(const Request& request, std::string_view header);

// Refuses a request that carries named arguments where raw bytes are expected.
Failure raw_body(const Request& request);

}  // namespace orvelle::bridge::args
