// What travels over the bridge, independent of how the platform carries it.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "read_all.h"
#include "result.h"

namespace orvelle::bridge {

struct CaseInsensitiveLess {
  bool operator()(std::string_view a, std::string_view b) const;
  using is_transparent = void;
};

// Header names match without regard to case.
using Headers = std::map<std::string, std::string, CaseInsensitiveLess>;

enum class BodyKind { named_args, raw };

struct Request {
  std::string command;
  Headers headers;
  BodyKind kind = BodyKind::named_args;
  std::string body;
};

struct Response {
  int status = 200;
  std::string content_type;
  std::string body;

  static Response json(const nlohmann::json& value);
  static Response bytes(std::string bytes);
  static Response error(std::string_view text);
};

using Reply = std::function<void(Response)>;

// JSON text that never throws: invalid UTF-8 becomes U+FFFD, everything else is escaped to
// ASCII so the text is safe inside a script too.
std::string to_json_text(const nlohmann::json& value);
std::string to_json_text(const nlohmann::ordered_json& value);

// The whole body of a request. A read error fails the request, so that a body cut short
// never reaches a command as if it were complete.
Result<std::string> read_request_body(const ReadSome& read_some);

std::optional<std::string> find_header(const Headers& headers, std::string_view name);

// True only for requests made by our own page: the Origin (or, lacking it, the Referer) must
// be the app origin. Requests with neither are refused.
bool is_from_app_origin(const Headers& headers, std::string_view app_origin);

}  // namespace orvelle::bridge
