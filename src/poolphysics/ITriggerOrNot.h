#pragma once
// ITriggerOrNot: whether an item of the step engine is a trigger. A trigger
// reports its contacts but never displaces a solid contact of the same item.

namespace Orvane::PoolPhysics {

class ITriggerOrNot {
 public:
  virtual ~ITriggerOrNot() = default;

  virtual bool IsTrigger() const = 0;

 protected:
  ITriggerOrNot() = default;
  ITriggerOrNot(const ITriggerOrNot&) = default;
  ITriggerOrNot& operator=(const ITriggerOrNot&) = default;
};

}  // namespace Orvane::PoolPhysics
