#pragma once
// IBoundedItem: an item that the broad-phase grid places by its box.

#include "fixedmath/Region3/IFixAABB3.h"

namespace FixedPhysics {

class IBoundedItem {
 public:
  virtual ~IBoundedItem() = default;

  // The item's axis-aligned box as it is at this moment. The box belongs to
  // the item and stays valid while the item lives.
  virtual const FixedMath::Region3::IFixAABB3* Bound() const = 0;

 protected:
  IBoundedItem() = default;
  IBoundedItem(const IBoundedItem&) = default;
  IBoundedItem& operator=(const IBoundedItem&) = default;
};

}  // namespace FixedPhysics
