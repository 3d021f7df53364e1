#pragma once
// JsonUtility: a plain object's fields as a JSON object, and back.
//
// A type takes part by listing its fields, in the order they are written:
//
//   struct DragPower {
//     float power_percentage = 0.0f;
//     static constexpr auto JsonFields() {
//       return std::make_tuple(Engine::MakeJsonField("power_percentage", &DragPower::power_percentage));
//     }
//   };
//
// ToJson writes {"power_percentage": 0.5}; FromJson reads every listed field
// back and fails, with the reason, when the text is not a JSON object, a
// field is missing, or a value has the wrong form.
//
// Values (JsonValue): a float is written as the shortest decimal that reads
// back as the same float (0.1f as 0.1, not as the double 0.10000000149...),
// and read from any JSON number whose float is finite; a double likewise;
// int32_t and int64_t from JSON integers within their range (3.0 and 1e3 are
// not integers); bool from true/false; text from a JSON string; a
// std::array<T, N> from an array of exactly N values; a std::vector<T> from an
// array of any length; a Json value (a nested object) from a JSON object.
// Reading never throws on bad input.
//
// Json is nlohmann's ordered_json: members keep the order they were written
// in, so bodies go out with their keys in the order they were built.

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

using Json = nlohmann::ordered_json;

template <class Owner, class Value>
struct JsonField {
  std::string_view name;
  Value Owner::*member;
};

template <class Owner, class Value>
constexpr JsonField<Owner, Value> MakeJsonField(std::string_view name, Value Owner::*member) {
  return {name, member};
}

namespace JsonValue {

// ---- writing ----------------------------------------------------------------------
Json Write(float value);
Json Write(double value);
inline Json Write(int32_t value) { return Json(value); }
inline Json Write(int64_t value) { return Json(value); }
inline Json Write(bool value) { return Json(value); }
inline Json Write(const std::string& value) { return Json(value); }
inline Json Write(const Json& value) { return value; }
template <class T, std::size_t N>
Json Write(const std::array<T, N>& values) {
  Json out = Json::array();
  for (const T& v : values) out.push_back(Write(v));
  return out;
}
template <class T>
Json Write(const std::vector<T>& values) {
  Json out = Json::array();
  for (const T& v : values) out.push_back(Write(v));
  return out;
}

// ---- reading: false with the reason in `error` ------------------------------------
bool Read(const Json& value, float& out, std::string& error);
bool Read(const Json& value, double& out, std::string& error);
bool Read(const Json& value, int32_t& out, std::string& error);
bool Read(const Json& value, int64_t& out, std::string& error);
bool Read(const Json& value, bool& out, std::string& error);
bool Read(const Json& value, std::string& out, std::string& error);
// A JSON object, copied as it is.
bool Read(const Json& value, Json& out, std::string& error);
template <class T, std::size_t N>
bool Read(const Json& value, std::array<T, N>& out, std::string& error) {
  if (!value.is_array() || value.size() != N) {
    error = "expected an array of " + std::to_string(N) + " values";
    return false;
  }
  std::array<T, N> read{};
  for (std::size_t i = 0; i < N; ++i) {
    if (!Read(value[i], read[i], error)) {
      error = "[" + std::to_string(i) + "]: " + error;
      return false;
    }
  }
  out = read;
  return true;
}
template <class T>
bool Read(const Json& value, std::vector<T>& out, std::string& error) {
  if (!value.is_array()) {
    error = "expected an array";
    return false;
  }
  std::vector<T> read(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (!Read(value[i], read[i], error)) {
      error = "[" + std::to_string(i) + "]: " + error;
      return false;
    }
  }
  out = std::move(read);
  return true;
}

// The member `key` of `object` into `out`. A missing or null member leaves
// `out` as it is and reads as true (the member keeps its default); a member
// of the wrong form gives false with "key: reason".
template <class T>
bool ReadOptional(const Json& object, std::string_view key, T& out, std::string& error) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!Read(*it, out, error)) {
    error = std::string(key) + ": " + error;
    return false;
  }
  return true;
}

// The same, and a missing or null member is an error ("missing key").
template <class T>
bool ReadRequired(const Json& object, std::string_view key, T& out, std::string& error) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    error = "missing \"" + std::string(key) + "\"";
    return false;
  }
  if (!Read(*it, out, error)) {
    error = std::string(key) + ": " + error;
    return false;
  }
  return true;
}

}  // namespace JsonValue

class JsonUtility {
 public:
  JsonUtility() = delete;

  // The listed fields of `object`, in their order, as a JSON object.
  template <class T>
  static Json ToJsonObject(const T& object) {
    Json out = Json::object();
    std::apply([&](const auto&... field) { ((out[std::string(field.name)] = JsonValue::Write(object.*(field.member))), ...); },
               T::JsonFields());
    return out;
  }
  // Its text, without spaces.
  template <class T>
  static std::string ToJson(const T& object) {
    return ToJsonObject(object).dump();
  }

  // Every listed field of `object` from the JSON object `json`; members not
  // listed are ignored. On failure `object` is left as it was and `error`
  // holds the reason.
  template <class T>
  static bool FromJsonObject(const Json& json, T& object, std::string& error) {
    if (!json.is_object()) {
      error = "expected a JSON object";
      return false;
    }
    T read = object;
    const bool ok = std::apply(
        [&](const auto&... field) {
          return (JsonValue::ReadRequired(json, field.name, read.*(field.member), error) && ...);
        },
        T::JsonFields());
    if (ok) object = read;
    return ok;
  }
  // The same from JSON text; text that is not JSON fails with the parser's reason.
  template <class T>
  static bool FromJson(std::string_view text, T& object, std::string& error) {
    Json json;
    if (!Parse(text, json, error)) return false;
    return FromJsonObject(json, object, error);
  }

  // JSON text into `out`; false with the parser's reason (never throws).
  static bool Parse(std::string_view text, Json& out, std::string& error);
};

}  // namespace Engine
