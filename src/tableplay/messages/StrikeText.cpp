/*
 * Converts fixed-point values to decimal text and back, singly or as JSON arrays of three. Reading
 * checks the form of the text first, then its range, and the RoundTrip overloads pass each
 * component through that same writer and reader.
 */
#include "tableplay/messages/StrikeText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace Orvane::PoolControl {

namespace {

// 2^31: the Fix64 range is [-2^31, 2^31 - 2^-32], whose upper end a double
// of the text rounds up to 2^31; Fix64(double) saturates there.
constexpr double kRangeLimit = 2147483648.0;

// Stricter than from_chars, which would also take "inf", ".5" or "5.". Here "-12.5" and "007"
// pass, while "", "-", "+1", "1e5" and "5." fail.
bool IsDecimalForm(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (digits == 0) return false;
  if (i == text.size()) return true;
  if (text[i] != '.') return false;
  ++i;
  // Counted afresh, so the digits before the point cannot stand in for missing ones after it.
  digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  return digits > 0 && i == text.size();
}

}  // namespace

bool StrikeText::TryRead(std::string_view text, Fix64& value, std::string& error) {
  if (!IsDecimalForm(text)) {
    // Cut to 40 characters to keep the message short however long the received text is.
    error = "\"" + std::string(text.substr(0, 40)) + "\" is not a decimal number";
    return false;
  }
  double d = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d, std::chars_format::fixed);
  // Both limits are inclusive, so "2147483648" is accepted and saturates, while "2147483649" is
  // refused.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(d) || d < -kRangeLimit ||
      d > kRangeLimit) {
    error = "\"" + std::string(text.substr(0, 40)) + "\" is outside the fixed-point range";
    return false;
  }
  value = Fix64(d);
  return true;
}

StrikeText::Fix64 StrikeText::RoundTrip(Fix64 value) {
  Fix64 read;
  std::string error;
  // Every text that Write gives reads back.
  TryRead(Write(value), read, error);
  return read;
}

StrikeText::Fix64Vec3 StrikeText::RoundTrip(const Fix64Vec3& value) {
  return Fix64Vec3(RoundTrip(value.x), RoundTrip(value.y), RoundTrip(value.z));
}

StrikeText::Fix64PhysImpulse StrikeText::RoundTrip(const Fix64PhysImpulse& impulse) {
  return Fix64PhysImpulse(RoundTrip(impulse.LinearImpulse), RoundTrip(impulse.AngularImpulse));
}

Engine::Json StrikeText::WriteVector(const Fix64Vec3& value) {
  return Engine::Json::array({Write(value.x), Write(value.y), Write(value.z)});
}

bool StrikeText::TryReadVector(const Engine::Json& json, Fix64Vec3& value, std::string& error) {
  if (!json.is_array() || json.size() != 3) {
    error = "expected an array of 3 decimal texts";
    return false;
  }
  // Collected here first, so `value` changes only when all three texts have been read.
  Fix64 parts[3];
  for (std::size_t i = 0; i < 3; ++i) {
    if (!json[i].is_string()) {
      error = "[" + std::to_string(i) + "]: expected a decimal text";
      return false;
    }
    if (!TryRead(json[i].get_ref<const std::string&>(), parts[i], error)) {
      error = "[" + std::to_string(i) + "]: " + error;
      return false;
    }
  }
  value = Fix64Vec3(parts[0], parts[1], parts[2]);
  return true;
}

}  // namespace Orvane::PoolControl
