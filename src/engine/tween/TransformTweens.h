#pragma once
// Tweens of a transform: its local or world position, one axis of its local
// position, its local scale, and punches of its local position and scale.
//
// Each is made on the current tween manager with the transform as its
// target: KillTweensOf(transform) stops them, and they end without another
// step once the transform's object is destroyed. The start value is the
// transform's own at the tween's start.

#include "engine/Transform.h"
#include "engine/Vector3.h"
#include "engine/tween/Tween.h"

namespace Engine {

enum class Axis { X, Y, Z };

Tween TweenLocalPosition(Transform& transform, Vector3 end, float duration);
Tween TweenPosition(Transform& transform, Vector3 end, float duration);
// One axis of the local position; the other two stay as they are at each step.
Tween TweenLocalPositionAxis(Transform& transform, Axis axis, float end, float duration);
Tween TweenLocalScale(Transform& transform, Vector3 end, float duration);

// A punch of the local position or scale (see Punch.h): away toward
// start + strength and back, ending exactly where it began.
Tween PunchLocalPosition(Transform& transform, Vector3 strength, float duration, int vibrations = 10,
                         float elasticity = 1.0f);
Tween PunchLocalScale(Transform& transform, Vector3 strength, float duration, int vibrations = 10,
                      float elasticity = 1.0f);

}  // namespace Engine
