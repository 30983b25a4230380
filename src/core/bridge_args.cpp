/*
 * Turns the JSON body or headers of a request into typed values. named_object supplies the object
 * in which the read overloads look up members by name. In Failure the sense is reversed: a string
 * is the reason for refusal and nullopt means success, so a reader's result tests true when it
 * failed.
 */
#include "bridge_args.h"

#include "percent.h"

namespace orvelle::bridge::args {
namespace {

using nlohmann::json;

constexpr std::string_view invalid_path = "missing or invalid path";
constexpr std::string_view expected_raw = "expected raw bytes";

std::string quoted_name(std::string_view name) {
  return "`" + std::string(name) + "`";
}

// The member, or null when it is missing.
const json& member(const json& args, std::string_view name) {
  // Shared null, static so that the returned reference stays valid. Readers therefore see a
  // missing member and an explicit null alike.
  static const json missing;
  const auto found = args.find(name);
  return found == args.end() ? missing : *found;
}

// A list whose entries `read_entry` turns into values (or nothing, for an unfit entry);
// missing or null is the empty list.
template <typename T, typename ReadEntry>
Failure read_list(const json& args, std::string_view name, std::string_view entries,
                  std::vector<T>& out, ReadEntry read_entry) {
  const json& value = member(args, name);
  out.clear();
  if (value.is_null()) return std::nullopt;
  const Failure malformed = quoted_name(name) + " must be a list of " + std::string(entries);
  if (!value.is_array()) return malformed;
  for (const json& entry : value) {
    std::optional<T> item = read_entry(entry);
    // One unfit entry refuses the whole list, yet `out` keeps what came before it: ["a", 5] leaves
    // "a" behind. Use `out` only after success.
    if (!item) return malformed;
    out.push_back(std::move(*item));
  }
  return std::nullopt;
}

}  // namespace

Result<json> named_object(const Request& request) {
  if (request.kind != BodyKind::named_args) return invalid(request, "expected named arguments");
  if (request.body.empty()) return json::object();
  // With exceptions turned off, malformed text gives a discarded value, which the next line tests.
  // Valid JSON that is not an object, such as [] or 3, is refused there too.
  json args = json::parse(request.body, nullptr, false);
  if (args.is_discarded() || !args.is_object()) return invalid(request, "expected a JSON object");
  return args;
}

Error invalid(const Request& request, std::string_view why) {
  return Error{"invalid args for command " + request.command + ": " + std::string(why)};
}

Failure read(const json& args, std::string_view name, std::string& out) {
  const json& value = member(args, name);
  // No conversion takes place: 5 and null are refused like a missing member, while "" is accepted.
  if (!value.is_string()) return "missing text argument " + quoted_name(name);
  out = value.get<std::string>();
  return std::nullopt;
}

Failure read(const json& args, std::string_view name, std::optional<std::string>& out) {
  if (member(args, name).is_null()) {
    out.reset();
    return std::nullopt;
  }
  // emplace puts an empty string in place for the required-text reader to fill. If that reader
  // refuses the value, `out` holds "" rather than nothing.
  return read(args, name, out.emplace());
}

Failure read(const json& args, std::string_view name, std::vector<std::string>& out) {
  return read_list(args, name, "texts", out, [](const json& entry) -> std::optional<std::string> {
    if (!entry.is_string()) return std::nullopt;
    return entry.get<std::string>();
  });
}

Failure read(const json& args, std::string_view name, std::vector<DialogFilter>& out) {
  return read_list(args, name, "{name, extensions}", out,
                   [](const json& entry) -> std::optional<DialogFilter> {
                     // Extensions may be left out, but not given as null.
                     if (!entry.is_object() || (entry.contains("extensions") && entry["extensions"].is_null())) {
                       return std::nullopt;
                     }
                     DialogFilter filter;
                     // A reason counts as true, so || stops at the first member that fails. That
                     // inner reason is dropped, and the caller gets the message for the list as a
                     // whole.
                     if (read(entry, "name", filter.name) || read(entry, "extensions", filter.extensions)) {
                       return std::nullopt;
                     }
                     return filter;
                   });
}

Failure read(const json& args, std::string_view name, std::size_t& out) {
  const json& value = member(args, name);
  // The parser stores 3 as unsigned, but -1 as signed and 3.0 as floating point, so both of those
  // are refused instead of being wrapped or truncated.
  if (!value.is_number_unsigned()) return quoted_name(name) + " must be a whole number";
  out = value.get<std::size_t>();
  return std::nullopt;
}

Failure read(const json& args, std::string_view name, std::vector<Stage>& out) {
  const json& value = member(args, name);
  out.clear();
  // Success even when the member is missing or not a list, so bad measurements can't fail the
  // command. From [["parse", 12.5], ["draw"], 7] one stage is kept, parse at 12.5.
  if (!value.is_array()) return std::nullopt;
  for (const json& entry : value) {
    if (entry.is_array() && entry.size() == 2 && entry[0].is_string() && entry[1].is_number()) {
      out.push_back({entry[0].get<std::string>(), entry[1].get<double>()});
    }
  }
  return std::nullopt;
}

Result<std::string> percent_path_header(const Request& request, std::string_view header) {
  const std::optional<std::string> value = find_header(request.headers, header);
  // A missing header and one that fails to decode both end as nullopt, so they share one error
  // text.
  std::optional<std::string> path = value ? percent::decode_header_path(*value) : std::nullopt;
  if (!path) return Error{std::string(invalid_path)};
  return std::move(*path);
}

Failure raw_body(const Request& request) {
  // The explicit std::string is needed because a string_view does not convert to an optional
  // string by itself.
  if (request.kind != BodyKind::raw) return std::string(expected_raw);
  return std::nullopt;
}

}  // namespace orvelle::bridge::args
