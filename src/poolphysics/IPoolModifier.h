#pragma once
// IPoolModifier: a modifier of a pool engine.

namespace Orvane::PoolPhysics {

class PoolEngine;

class IPoolModifier {
 public:
  virtual ~IPoolModifier() = default;

  virtual PoolEngine* Engine() const = 0;

 protected:
  IPoolModifier() = default;
  IPoolModifier(const IPoolModifier&) = default;
  IPoolModifier& operator=(const IPoolModifier&) = default;
};

}  // namespace Orvane::PoolPhysics
