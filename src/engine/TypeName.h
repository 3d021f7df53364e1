#pragma once
// The text names of a type, for objects named after a class. A type gives its
// full dotted name itself (namespace, a dot, the class name; the class name
// alone without a namespace):
//   static constexpr std::string_view FULL_TYPE_NAME = "Orvane.Utilities.Logger.LoggerManager";

#include <concepts>
#include <string_view>

namespace Engine {

template <class T>
concept NamedType = requires {
  { T::FULL_TYPE_NAME } -> std::convertible_to<std::string_view>;
};

template <NamedType T>
constexpr std::string_view FullTypeName() {
  return T::FULL_TYPE_NAME;
}

// The class name without its namespace.
template <NamedType T>
constexpr std::string_view ShortTypeName() {
  const std::string_view full = T::FULL_TYPE_NAME;
  const auto dot = full.rfind('.');
  return dot == std::string_view::npos ? full : full.substr(dot + 1);
}

}  // namespace Engine
