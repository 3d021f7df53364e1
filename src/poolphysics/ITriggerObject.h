#pragma once
// ITriggerObject: an item of the pool engine's "Item" layer. No body of the
// table implements it, so that layer stays empty.

class IPhysicsObject;

namespace Orvane::PoolPhysics {

class ITriggerObject {
 public:
  virtual ~ITriggerObject() = default;

  virtual bool Enable() const = 0;
  virtual void SetEnable(bool value) = 0;
  virtual void UpdateBounding() = 0;
  virtual void OnPoolTriggerEnter(IPhysicsObject* currentItem) = 0;

 protected:
  ITriggerObject() = default;
  ITriggerObject(const ITriggerObject&) = default;
  ITriggerObject& operator=(const ITriggerObject&) = default;
};

}  // namespace Orvane::PoolPhysics
