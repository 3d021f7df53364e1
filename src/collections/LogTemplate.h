#pragma once
// LogTemplate: fills the message templates of the logging facade.
//
// A placeholder is a name in braces ("{0}", "{1}", "{player}"). In the order
// in which the placeholders appear, each takes the next argument, whatever
// its number or name says. "{{" and "}}" write one brace. A placeholder left
// without an argument is written as it stands; arguments left over are
// ignored. An argument is written as:
//   text as it is; a bool as "True" or "False"; a number in its shortest
//   exact decimal form; an enumeration as its number; nullptr, a null
//   pointer or an empty optional as "(null)"; a pointer, smart pointer or
//   optional as what it refers to; an object with ToString() as that text; a
//   range (a list, an array, ...) as its items joined with ", "; anything else
//   through operator<<.

#include <concepts>
#include <cstddef>
#include <optional>
#include <ranges>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace Orvane::Utilities::Logger {

class LogTemplate {
 public:
  LogTemplate() = delete;

  template <class... Args>
  static std::string Format(std::string_view message, const Args&... args) {
    const std::string values[] = {ToText(args)..., std::string()};
    return Fill(message, std::span<const std::string>(values, sizeof...(Args)));
  }

  static std::string Fill(std::string_view message, std::span<const std::string> values);

  template <class T>
  static std::string ToText(const T& value);

 private:
  template <class T>
  struct IsOptional : std::false_type {};
  template <class T>
  struct IsOptional<std::optional<T>> : std::true_type {};

  static std::string Number(long long value);
  static std::string Number(unsigned long long value);
  static std::string Number(float value);
  static std::string Number(double value);
};

template <class T>
std::string LogTemplate::ToText(const T& value) {
  using V = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<V, std::nullptr_t>) {
    return "(null)";
  } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
    if constexpr (std::is_pointer_v<V>) {
      if (value == nullptr) return "(null)";
    }
    return std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<V, bool>) {
    return value ? "True" : "False";
  } else if constexpr (std::is_same_v<V, char>) {
    return std::string(1, value);
  } else if constexpr (std::is_floating_point_v<V>) {
    if constexpr (std::is_same_v<V, float>) {
      return Number(value);
    } else {
      return Number(static_cast<double>(value));
    }
  } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>) {
    return Number(static_cast<long long>(value));
  } else if constexpr (std::is_integral_v<V>) {
    return Number(static_cast<unsigned long long>(value));
  } else if constexpr (std::is_enum_v<V>) {
    return ToText(static_cast<std::underlying_type_t<V>>(value));
  } else if constexpr (requires { value.ToString(); }) {
    return std::string(value.ToString());
  } else if constexpr (IsOptional<V>::value) {
    return value.has_value() ? ToText(*value) : std::string("(null)");
  } else if constexpr (requires {
                         { value == nullptr } -> std::convertible_to<bool>;
                         *value;
                       }) {
    return value == nullptr ? std::string("(null)") : ToText(*value);
  } else if constexpr (std::ranges::input_range<const V>) {
    std::string text;
    bool first = true;
    for (const auto& item : value) {
      if (!first) text += ", ";
      text += ToText(item);
      first = false;
    }
    return text;
  } else if constexpr (requires(std::ostream& os) { os << value; }) {
    std::ostringstream os;
    os << value;
    return os.str();
  } else {
    static_assert(sizeof(V) == 0, "this type cannot be written into a log message");
  }
}

}  // namespace Orvane::Utilities::Logger
