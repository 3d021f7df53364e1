/*
 * Writes numbers, patterns and durations as text into a string the caller can reuse. Fixed-point
 * output scales the value to a whole number first and then splits it, so rounding carries from the
 * decimals into the integer part. AppendInteger writes the digits for both the number formats and
 * the durations. The overloads that return a string wrap those that fill one.
 */
#include "engine/ui/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/Log.h"

namespace Engine {

namespace {

// The digits of n (n >= 0), at least minDigits of them, with a comma every
// three digits when grouped.
void AppendInteger(std::uint64_t n, int minDigits, bool grouped, std::string& out) {
  // Digits are gathered lowest first and written backwards; a 64-bit value needs at most 20 of the
  // 32 places.
  char digits[32];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10u);
    n /= 10u;
  } while (n != 0 && count < 32);
  while (count < minDigits && count < 32) digits[count++] = '0';
  for (int i = count - 1; i >= 0; --i) {
    out.push_back(digits[i]);
    // i digits are still to come, so 1234567 gets its commas at i = 6 and i = 3: "1,234,567".
    if (grouped && i > 0 && i % 3 == 0) out.push_back(',');
  }
}

// |value| scaled by 10^decimals and rounded half away from zero, saturated.
std::uint64_t ScaledMagnitude(double value, int decimals) {
  double scaled = std::fabs(value);
  for (int i = 0; i < decimals; ++i) scaled *= 10.0;
  scaled = std::round(scaled);
  // The bound lies just below 2^64, so the cast stays in range; larger values and infinities take
  // the saturated result.
  if (!(scaled < 1.8e19)) return std::numeric_limits<std::uint64_t>::max() / 10u;
  return static_cast<std::uint64_t>(scaled);
}

// With two decimals 1234.5 becomes m = 123450 and unit = 100, giving 1234 and 50, so "1,234.50"
// when grouped.
void AppendFixed(double value, int decimals, int minDigits, bool grouped, std::string& out) {
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  const std::uint64_t m = ScaledMagnitude(value, decimals);
  std::uint64_t unit = 1;
  for (int i = 0; i < decimals; ++i) unit *= 10u;
  // The sign depends on the rounded value: -0.004 with two decimals is "0.00", not "-0.00".
  if (value < 0.0 && m != 0) out.push_back('-');
  AppendInteger(m / unit, minDigits, grouped, out);
  if (decimals > 0) {
    out.push_back('.');
    // Padded to the number of decimals, so a remainder of 5 in hundredths reads "05".
    AppendInteger(m % unit, decimals, false, out);
  }
}

}  // namespace

void NumberFormat::Format(double value, std::string_view format, std::string& out) {
  out.clear();
  if (format.size() == 2 && (format[0] == 'N' || format[0] == 'n') && format[1] >= '0' && format[1] <= '9') {
    AppendFixed(value, format[1] - '0', 1, true, out);
    return;
  }
  // The count of zeros is the least number of digits: "000" writes 7 as "007".
  if (!format.empty() && format.find_first_not_of('0') == std::string_view::npos && format.size() < 20) {
    AppendFixed(value, 0, static_cast<int>(format.size()), false, out);
    return;
  }
  Log::Warning("The number format \"" + std::string(format) + "\" is unknown; the number is written as it is.");
  char buffer[32];
  // to_chars writes no terminator, so the text ends at result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

std::string NumberFormat::Format(double value, std::string_view format) {
  std::string out;
  Format(value, format, out);
  return out;
}

// The pattern and arguments must not view out, which is cleared before they are read.
void NumberFormat::Composite(std::string_view pattern, std::string_view arg0, std::string_view arg1, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // Other braces are copied as they are, and inserted text is not scanned again for
    // placeholders.
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && (pattern[i + 1] == '0' || pattern[i + 1] == '1')) {
      out += pattern[i + 1] == '0' ? arg0 : arg1;
      i += 2;
      continue;
    }
    out.push_back(pattern[i]);
  }
}

std::string NumberFormat::Composite(std::string_view pattern, std::string_view arg0, std::string_view arg1) {
  std::string out;
  Composite(pattern, arg0, arg1, out);
  return out;
}

void NumberFormat::MinutesSeconds(double seconds, std::string& out) {
  out.clear();
  // Negative, NaN and infinite input is caught before the cast and counts as 0; 245.9 becomes 245,
  // written "04:05".
  const std::uint64_t total = seconds > 0.0 && std::isfinite(seconds) ? static_cast<std::uint64_t>(std::floor(seconds)) : 0u;
  AppendInteger(total / 60u, 2, false, out);
  out.push_back(':');
  AppendInteger(total % 60u, 2, false, out);
}

std::string NumberFormat::MinutesSeconds(double seconds) {
  std::string out;
  MinutesSeconds(seconds, out);
  return out;
}

}  // namespace Engine
