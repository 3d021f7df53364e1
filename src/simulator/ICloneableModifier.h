#pragma once
// ICloneableModifier: a pool modifier that can make a copy of itself. A
// modifier that changes collisions on the real table implements it (beside
// PoolModifier) so that every mirror pool can carry its own copy and predict
// with the same rules (see CloneableModifierManager).
//
// Clone returns a new, uninstalled modifier that behaves as this one does,
// owned by the caller; it never returns null for a modifier that can be
// copied.

#include <memory>

#include "poolphysics/PoolModifier.h"

namespace Orvane::PoolPhysics {

class ICloneableModifier {
 public:
  virtual ~ICloneableModifier() = default;

  virtual std::unique_ptr<PoolModifier> Clone() const = 0;

 protected:
  ICloneableModifier() = default;
  ICloneableModifier(const ICloneableModifier&) = default;
  ICloneableModifier& operator=(const ICloneableModifier&) = default;
};

}  // namespace Orvane::PoolPhysics
