/*
 * Identifies a physics object by its kind, found by probing its interfaces, together with its
 * collision index.
 */
#include "rules/ItemId.h"

#include "fixedmath/Exceptions.h"
#include "poolphysics/IBall.h"
#include "poolphysics/ICushion.h"
#include "poolphysics/IPocket.h"

namespace Orvane::Rules {

namespace {

ItemType KindOf(const IPhysicsObject* item) {
  if (dynamic_cast<const PoolPhysics::IBall*>(item) != nullptr) return ItemType::Ball;
  if (dynamic_cast<const PoolPhysics::ICushion*>(item) != nullptr) return ItemType::Cushion;
  if (dynamic_cast<const PoolPhysics::IPocket*>(item) != nullptr) return ItemType::Pocket;
  return ItemType::Default;
}

}  // namespace

ItemId::ItemId(const IPhysicsObject* item) {
  // Checked first because KindOf would accept null and return Default, and the ColliIndex call
  // would then dereference it.
  if (item == nullptr) throw Orvane::ArgumentNullException("item");
  type = KindOf(item);
  index = item->ColliIndex();
}

}  // namespace Orvane::Rules
