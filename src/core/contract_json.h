// The JSON-building halves of the contract's templates, for the generated contract source alone:
// it instantiates them once for every declared event and record, so no other file needs the
// full JSON header to send an event or answer with a record.
#pragma once

#include <nlohmann/json.hpp>

#include "bridge_answer.h"
#include "bridge_types.h"
#include "shell.h"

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

template <typename Record>
bridge::Response answers::RecordOrNull<Record>::encode(const Value& record) {
  return bridge::Response::json(json_value<nlohmann::json>(record));
}

}  // namespace orvelle::contract

namespace orvelle {

template <typename Event>
void Shell::send(const Event& event) {
  emit(Event::name, event.payload());
}

}  // namespace orvelle
