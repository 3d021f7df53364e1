#pragma once
// IRecordablePool: marks the pools whose modifiers the cloneable-modifier
// manager looks up: the table simulator (the real table) and its mirror
// pools. It has no operations of its own; the manager compares pools by
// identity.

namespace Orvane::PoolPhysics {

class IRecordablePool {
 public:
  virtual ~IRecordablePool() = default;

 protected:
  IRecordablePool() = default;
  IRecordablePool(const IRecordablePool&) = default;
  IRecordablePool& operator=(const IRecordablePool&) = default;
};

}  // namespace Orvane::PoolPhysics
