/*
 * Wraps each kind of handler result as a response: text and null travel as JSON, so a string
 * arrives quoted and escaped, while bytes go out unchanged.
 */
#include "bridge_answer.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace orvelle::contract::answers {

bridge::Response Text::encode(Value text) {
  return bridge::Response::json(std::move(text));
}

bridge::Response TextOrNull::encode(Value text) {
  return bridge::Response::json(text ? nlohmann::json(std::move(*text)) : nlohmann::json(nullptr));
}

bridge::Response Null::encode(Value) {
  return bridge::Response::json(nullptr);
}

bridge::Response Bytes::encode(Value bytes) {
  return bridge::Response::bytes(std::move(bytes));
}

}  // namespace orvelle::contract::answers
