#pragma once

// A JSON value as text with the kind of every number and the bits of every
// float, so that 1, 1u and 1.0 (equal to the library's ==) and 0.0 and -0.0
// read differently: how the tests compare two trees exactly, member order
// included.

#include <cstdint>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

namespace TestSupport {

inline std::string TypedJson(const nlohmann::ordered_json& value) {
  using Json = nlohmann::ordered_json;
  switch (value.type()) {
    case Json::value_t::object: {
      std::string text = "{";
      for (const auto& [key, member] : value.items()) text += Json(key).dump() + ":" + TypedJson(member) + ",";
      return text + "}";
    }
    case Json::value_t::array: {
      std::string text = "[";
      for (const Json& element : value) text += TypedJson(element) + ",";
      return text + "]";
    }
    case Json::value_t::number_integer:
      return "i" + value.dump();
    case Json::value_t::number_unsigned:
      return "u" + value.dump();
    case Json::value_t::number_float: {
      const double number = value.get<double>();
      uint64_t bits;
      std::memcpy(&bits, &number, sizeof bits);
      return "f" + std::to_string(bits);
    }
    default:
      return value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

}  // namespace TestSupport
