#pragma once
// ItemId: names one table object by its kind and its collision index (for a
// ball its ball id).

#include <cstdint>

#include "poolphysics/IPhysicsObject.h"
#include "rules/ItemType.h"

namespace Orvane::Rules {

struct ItemId {
  ItemType type = ItemType::Default;
  int32_t index = 0;

  constexpr ItemId() = default;
  constexpr ItemId(ItemType type_, int32_t index_) : type(type_), index(index_) {}
  // The kind is Ball for a ball, else Cushion for a cushion, else Pocket for
  // a pocket, else Default; the index is the object's collision index. A null
  // object raises ArgumentNullException.
  explicit ItemId(const IPhysicsObject* item);

  friend constexpr bool operator==(const ItemId& a, const ItemId& b) { return a.type == b.type && a.index == b.index; }
};

}  // namespace Orvane::Rules
