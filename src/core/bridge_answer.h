// How a command answers: each declared answer kind encodes its value one way, so a handler
// cannot answer bytes where the page expects text. The generated contract header gives every
// handler the Answer of its command's kind.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "bridge_types.h"
#include "result.h"

namespace orvelle::bridge {
class Dispatcher;
}  // namespace orvelle::bridge

namespace orvelle::contract {

// The JSON value of a declared member: null for an empty optional, an object for a record, an
// array for a list.
template <typename Json, typename T>
Json json_value(const T& value) {
  if constexpr (requires { value.json(); }) {
    return value.json();
  } else if constexpr (requires { value.has_value(); }) {
    return value ? json_value<Json>(*value) : Json(nullptr);
  } else if constexpr (requires { value.front().json(); }) {
    Json list = Json::array();
    for (const auto& entry : value) list.push_back(entry.json());
    return list;
  } else {
    return Json(value);
  }
}

namespace answers {
struct Text {
  using Value = std::string;
  static bridge::Response encode(Value text) { return bridge::Response::json(std::move(text)); }
};
struct TextOrNull {
  using Value = std::optional<std::string>;
  static bridge::Response encode(Value text) {
    return bridge::Response::json(text ? nlohmann::json(std::move(*text)) : nlohmann::json(nullptr));
  }
};
struct Null {
  using Value = Done;
  static bridge::Response encode(Value) { return bridge::Response::json(nullptr); }
};
struct Bytes {
  using Value = std::string;
  static bridge::Response encode(Value bytes) { return bridge::Response::bytes(std::move(bytes)); }
};
// A declared record, or null.
template <typename Record>
struct RecordOrNull {
  using Value = std::optional<Record>;
  static bridge::Response encode(const Value& record) {
    return bridge::Response::json(json_value<nlohmann::json>(record));
  }
};
}  // namespace answers

// Answers a request exactly once: with a value of the command's kind, or with an error text.
template <typename Kind>
class Answer {
 public:
  using Value = typename Kind::Value;

  explicit Answer(bridge::Reply reply) : reply_(std::move(reply)) {}

  void operator()(Value value) const { reply_(Kind::encode(std::move(value))); }
  void operator()() const
    requires std::is_same_v<Value, Done>
  {
    (*this)(Done{});
  }
  void operator()(Result<Value> result) const {
    if (result.ok()) return (*this)(std::move(result).value());
    fail(result.error());
  }
  void fail(std::string_view text) const { reply_(bridge::Response::error(text)); }

 private:
  bridge::Reply reply_;
};

// Parses a request with the command's parser and hands the arguments to its handler; a request
// that does not parse is answered with the reason and never reaches the handler.
template <typename Args, typename Kind, Result<Args> (*parse)(const bridge::Request&),
          void (*handle)(bridge::Dispatcher&, Args, Answer<Kind>)>
void run_parsed(bridge::Dispatcher& dispatcher, const bridge::Request& request,
                bridge::Reply reply) {
  Result<Args> args = parse(request);
  if (!args.ok()) return reply(bridge::Response::error(args.error()));
  handle(dispatcher, std::move(args).value(), Answer<Kind>(std::move(reply)));
}

}  // namespace orvelle::contract
