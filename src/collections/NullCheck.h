#pragma once
// IsNullItem: whether a value of a generic collection counts as "null".
//
// The containers of this library refuse or skip null items, keys and
// creators. In C++ only some types can be null: raw and smart pointers and
// empty std::function objects (anything comparable with nullptr). For every
// other type the test is a constant false, so the null checks of the
// containers vanish at compile time for value types.

#include <concepts>
#include <cstddef>

namespace VornTool::Collections {

template <class T>
constexpr bool CanBeNull = requires(const T& v) {
  { v == nullptr } -> std::convertible_to<bool>;
};

template <class T>
constexpr bool IsNullItem(const T& value) {
  if constexpr (CanBeNull<T>) {
    return value == nullptr;
  } else {
    (void)value;
    return false;
  }
}

}  // namespace VornTool::Collections
