#pragma once
// ItemType: the kind of a table object as a set of bit flags. A combination
// selects several kinds at once (Cushion | Pocket = 6; All = 7 is the union of
// the three kinds).

#include <cstdint>

namespace Orvane::Rules {

enum class ItemType : int32_t {
  Default = 0,
  Ball = 1,
  Cushion = 2,
  Pocket = 4,
  All = 7,
};

constexpr ItemType operator|(ItemType a, ItemType b) {
  return static_cast<ItemType>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr ItemType operator&(ItemType a, ItemType b) {
  return static_cast<ItemType>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr ItemType operator^(ItemType a, ItemType b) {
  return static_cast<ItemType>(static_cast<int32_t>(a) ^ static_cast<int32_t>(b));
}
constexpr ItemType operator~(ItemType a) { return static_cast<ItemType>(~static_cast<int32_t>(a)); }
constexpr ItemType& operator|=(ItemType& a, ItemType b) { return a = a | b; }
constexpr ItemType& operator&=(ItemType& a, ItemType b) { return a = a & b; }

// True when every bit of flags is set in value.
constexpr bool HasFlag(ItemType value, ItemType flags) { return (value & flags) == flags; }

}  // namespace Orvane::Rules
