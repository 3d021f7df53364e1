/*
 * Makes transform tweens out of a getter, a setter and a target handed to the current manager. The
 * lambdas hold a plain pointer that does not keep the transform alive, so every function here also
 * sets the transform as target, which ties the tween's life to it. The returned handle can be
 * dropped without stopping the tween.
 */
#include "engine/tween/TransformTweens.h"

#include "engine/tween/TweenManager.h"

namespace Engine {

namespace {

// Returns a reference into the caller's vector, so writing through it changes that vector and not
// the transform.
float& AxisOf(Vector3& v, Axis axis) {
  switch (axis) {
    case Axis::X: return v.x;
    case Axis::Y: return v.y;
    case Axis::Z: return v.z;
  }
  return v.x;
}

}  // namespace

Tween TweenLocalPosition(Transform& transform, Vector3 end, float duration) {
  // Capturing the pointer by value makes the lambdas act on the caller's transform; capturing the
  // parameter by value would animate a copy.
  Transform* t = &transform;
  return TweenManager::Current()
      .To([t] { return t->LocalPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, end, duration)
      .SetTarget(transform);
}

Tween TweenPosition(Transform& transform, Vector3 end, float duration) {
  Transform* t = &transform;
  return TweenManager::Current()
      .To([t] { return t->Position(); }, [t](Vector3 v) { t->SetPosition(v); }, end, duration)
      .SetTarget(transform);
}

Tween TweenLocalPositionAxis(Transform& transform, Axis axis, float end, float duration) {
  Transform* t = &transform;
  return TweenManager::Current()
      .To(
          [t, axis] {
            Vector3 p = t->LocalPosition();
            return AxisOf(p, axis);
          },
          [t, axis](float value) {
            // Read afresh at each step so that tweens on different axes can run together. With (1,
            // 2, 3), axis Y and value 5, the transform gets (1, 5, 3).
            Vector3 p = t->LocalPosition();
            AxisOf(p, axis) = value;
            t->SetLocalPosition(p);
          },
          end, duration)
      .SetTarget(transform);
}

Tween TweenLocalScale(Transform& transform, Vector3 end, float duration) {
  Transform* t = &transform;
  return TweenManager::Current()
      .To([t] { return t->LocalScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, end, duration)
      .SetTarget(transform);
}

Tween PunchLocalPosition(Transform& transform, Vector3 strength, float duration, int vibrations, float elasticity) {
  Transform* t = &transform;
  return TweenManager::Current()
      .Punch([t] { return t->LocalPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, strength, duration,
             vibrations, elasticity)
      .SetTarget(transform);
}

// The strength is an offset and not a target scale: 0.2 on a scale of 1 swings toward 1.2.
Tween PunchLocalScale(Transform& transform, Vector3 strength, float duration, int vibrations, float elasticity) {
  Transform* t = &transform;
  return TweenManager::Current()
      .Punch([t] { return t->LocalScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, strength, duration,
             vibrations, elasticity)
      .SetTarget(transform);
}

}  // namespace Engine
