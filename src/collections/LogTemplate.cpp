/*
 * Scans a template once, left to right, copying plain text and replacing placeholders with values
 * already converted to text; the Number overloads supply the digits for numeric arguments.
 */
#include "collections/LogTemplate.h"

#include <array>
#include <charconv>

namespace Orvane::Utilities::Logger {

std::string LogTemplate::Fill(std::string_view message, std::span<const std::string> values) {
  std::string text;
  text.reserve(message.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    const bool doubled = i + 1 < message.size() && message[i + 1] == c;
    if (c == '{') {
      if (doubled) {
        text += '{';
        ++i;
        continue;
      }
      const std::size_t close = message.find('}', i + 1);
      const std::size_t open = message.find('{', i + 1);
      // A brace that meets another opening brace before any closing one is literal: "{a{0}" with
      // the value 7 gives "{a7".
      if (close == std::string_view::npos || (open != std::string_view::npos && open < close)) {
        text += c;  // not a placeholder
        continue;
      }
      if (next < values.size()) {
        text += values[next++];
      } else {
        text += message.substr(i, close - i + 1);
      }
      // The loop's own increment then passes the closing brace; inserted values are never
      // rescanned for braces.
      i = close;
    } else if (c == '}' && doubled) {
      text += '}';
      ++i;
    } else {
      text += c;
    }
  }
  return text;
}

std::string LogTemplate::Number(long long value) { return std::to_string(value); }

std::string LogTemplate::Number(unsigned long long value) { return std::to_string(value); }

// Kept apart from the double overload because widening would expose extra digits: 0.1f must give
// "0.1".
std::string LogTemplate::Number(float value) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string LogTemplate::Number(double value) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

}  // namespace Orvane::Utilities::Logger
