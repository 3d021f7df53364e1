/*
 * Converts single values between C++ types and JSON, and parses text into a JSON tree. The readers
 * check the JSON type first and write the output only on success, so a failed read leaves the
 * caller's value alone and sets the error text. The templates in the header build on these
 * overloads for arrays, vectors and listed fields.
 */
#include "engine/json/JsonUtility.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace Engine {

namespace JsonValue {

namespace {

// The shortest decimal of the value (std::to_chars without a format reads
// back as the same value), read as a double: a double whose shortest text is
// that decimal, so the JSON writer prints it as it stands.
template <class T>
double ShortestAsDouble(T value) {
  // For 0.1f the text is "0.1", which reads back as the double 0.1; widening the float directly
  // would give 0.10000000149.
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value);
  double out = 0.0;
  std::from_chars(text, written.ptr, out);
  return out;
}

bool ReadNumber(const Json& value, double& out, std::string& error) {
  if (!value.is_number()) {
    error = "expected a number";
    return false;
  }
  out = value.get<double>();
  return true;
}

template <class Int>
bool ReadInteger(const Json& value, Int& out, std::string& error) {
  // The library's is_number_integer is also true for unsigned values, so those are excluded here
  // and compared as uint64_t below. Read as int64_t, a value above the signed maximum could turn
  // negative and pass the range check. For an int32_t, 3000000000 exceeds 2147483647 and is
  // refused.
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    const int64_t v = value.get<int64_t>();
    if (v >= std::numeric_limits<Int>::min() && v <= std::numeric_limits<Int>::max()) {
      out = static_cast<Int>(v);
      return true;
    }
  } else if (value.is_number_unsigned()) {
    const uint64_t v = value.get<uint64_t>();
    if (v <= static_cast<uint64_t>(std::numeric_limits<Int>::max())) {
      out = static_cast<Int>(v);
      return true;
    }
  } else {
    error = "expected an integer";
    return false;
  }
  error = "integer out of range";
  return false;
}

}  // namespace

Json Write(float value) {
  // JSON has no NaN or infinity, so null stands in; ReadRequired then reports the member as
  // missing, while ReadOptional keeps the default.
  if (!std::isfinite(value)) return Json(nullptr);
  return Json(ShortestAsDouble(value));
}

Json Write(double value) {
  if (!std::isfinite(value)) return Json(nullptr);
  return Json(value);
}

bool Read(const Json& value, float& out, std::string& error) {
  double d = 0.0;
  if (!ReadNumber(value, d, error)) return false;
  const float f = static_cast<float>(d);
  // Checked after narrowing, because 1e39 is finite as a double but too large for a float.
  if (!std::isfinite(f)) {
    error = "not a finite single-precision number";
    return false;
  }
  out = f;
  return true;
}

bool Read(const Json& value, double& out, std::string& error) {
  double d = 0.0;
  if (!ReadNumber(value, d, error)) return false;
  if (!std::isfinite(d)) {
    error = "not a finite number";
    return false;
  }
  out = d;
  return true;
}

bool Read(const Json& value, int32_t& out, std::string& error) { return ReadInteger(value, out, error); }
bool Read(const Json& value, int64_t& out, std::string& error) { return ReadInteger(value, out, error); }

bool Read(const Json& value, bool& out, std::string& error) {
  if (!value.is_boolean()) {
    error = "expected true or false";
    return false;
  }
  out = value.get<bool>();
  return true;
}

bool Read(const Json& value, std::string& out, std::string& error) {
  if (!value.is_string()) {
    error = "expected a string";
    return false;
  }
  out = value.get<std::string>();
  return true;
}

bool Read(const Json& value, Json& out, std::string& error) {
  if (!value.is_object()) {
    error = "expected an object";
    return false;
  }
  out = value;
  return true;
}

}  // namespace JsonValue

bool JsonUtility::Parse(std::string_view text, Json& out, std::string& error) {
  // The false argument turns exceptions off, so malformed text yields a discarded value, tested
  // next.
  Json parsed = Json::parse(text, nullptr, false);
  if (parsed.is_discarded()) {
    error = "not JSON text";
    return false;
  }
  out = std::move(parsed);
  return true;
}

}  // namespace Engine
