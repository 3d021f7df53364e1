#pragma once
// VelkSingletonBehavior<T>: base of the SDK's singleton components. The one
// T lives as a component on the root object (VelkObject); Inst adds it on
// first use, and adds a new one when the stored one has been destroyed (with
// the root object, for instance). Main thread only.
//
//   class VelkUtility : public VelkSingletonBehavior<VelkUtility> { ... };
//   VelkUtility::Inst()->StartRoutine(...);

#include "engine/Component.h"
#include "engine/Handle.h"
#include "sdk/VelkObject.h"

namespace Velk {

template <class T>
class VelkSingletonBehavior : public Engine::Component {
 public:
  // The stored instance, or a new one on the root object when none is
  // stored or the stored one is gone; null without a running runtime.
  static T* Inst() {
    if (T* live = Live()) return live;
    inst = VelkObject::AddComponent<T>();
    return inst.Get();
  }
  // True when a live instance was already stored; otherwise adds one as Inst
  // does and gives false.
  static bool EnsureExist() {
    if (Live() != nullptr) return true;
    inst = VelkObject::AddComponent<T>();
    return false;
  }

 protected:
  VelkSingletonBehavior() = default;

 private:
  static T* Live() {
    T* stored = inst.Get();
    return stored != nullptr && !stored->IsDestroying() ? stored : nullptr;
  }
  static inline Engine::Handle<T> inst;
};

}  // namespace Velk
