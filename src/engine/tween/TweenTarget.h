#pragma once
// TweenTarget: what a tween animates, as far as the manager needs to know.
//
// A target does two things. Its key lets TweenManager::KillTweensOf find
// every tween of one object (a transform, a renderer, a widget). When it is
// made from an engine object (or a transform, standing for its scene object)
// it also carries the object's life: a tween whose object has been destroyed
// ends at the next update without another step and without completing, so
// a getter and a setter may refer to the object directly.
//
// Shortcuts in other libraries give their tweens the component they animate
// as the target (see TransformTweens.h).

#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace Engine {

class TweenTarget {
 public:
  // No target: found by no key, never ends for a destroyed object.
  TweenTarget() = default;
  // The object itself is the key; the tween lives no longer than it.
  TweenTarget(Object& object) : key_(&object), life_(&object), hasLife_(true) {}  // NOLINT: implicit
  // The transform is the key; the tween lives no longer than its object.
  TweenTarget(Transform& transform)  // NOLINT: implicit
      : key_(&transform), life_(&transform.GetSceneObject()), hasLife_(true) {}
  // A plain key, for values that are not engine objects: the caller keeps
  // what the getter and setter touch alive for as long as the tween runs.
  static TweenTarget Key(const void* key) {
    TweenTarget target;
    target.key_ = key;
    return target;
  }

  const void* GetKey() const { return key_; }
  // False once the object it was made from has been destroyed.
  bool Alive() const { return !hasLife_ || life_.Get() != nullptr; }

 private:
  const void* key_ = nullptr;
  Handle<Object> life_;
  bool hasLife_ = false;
};

}  // namespace Engine
