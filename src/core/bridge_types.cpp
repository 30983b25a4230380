/*
 * Builds the responses sent back to the page and examines what arrives with a request. JSON
 * answers and errors both pass through to_json_text, so text that is not valid UTF-8 cannot make
 * them throw.
 */
#include "bridge_types.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

namespace orvelle::bridge {

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // tolower is undefined for negative values other than EOF, so bytes above 127 need the cast
    // where char is signed.
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

std::string to_json_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

std::string to_json_text(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

Response Response::json(const nlohmann::json& value) {
  return Response{200, "application/json", to_json_text(value)};
}

Response Response::bytes(std::string bytes) {
  return Response{200, "application/octet-stream", std::move(bytes)};
}

Response Response::error(std::string_view text) {
  return Response{400, "application/json", to_json_text(nlohmann::json(std::string(text)))};
}

std::optional<std::string> find_header(const Headers& headers, std::string_view name) {
  // The comparator's is_transparent lets find take the string_view without building a std::string.
  const auto found = headers.find(name);
  if (found == headers.end()) return std::nullopt;
  return found->second;
}

bool is_from_app_origin(const Headers& headers, std::string_view app_origin) {
  // An Origin that is present decides alone; a matching Referer cannot rescue a wrong one.
  if (auto origin = find_header(headers, "origin")) return *origin == app_origin;
  if (auto referer = find_header(headers, "referer")) {
    return referer->size() > app_origin.size() && referer->starts_with(app_origin) &&
           (*referer)[app_origin.size()] == '/';
  }
  return false;
}

Result<std::string> read_request_body(const ReadSome& read_some) {
  Result<std::string> body = read_all(read_some);
  if (!body.ok()) return Error{"the request body could not be read: " + body.error()};
  return body;
}

}  // namespace orvelle::bridge
