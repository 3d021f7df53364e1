#pragma once
// Fix64DisplayTool: the fixed-point to single-precision conversions used for
// display points.

#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "fixedmath/Fix64Vec2.h"
#include "fixedmath/Fix64Vec3.h"

namespace FixedMath {

class Fix64DisplayTool {
 public:
  Fix64DisplayTool() = delete;
  static Engine::Vector2 ToVector2(const Fix64Vec2& v) { return Engine::Vector2(v); }
  static Engine::Vector3 ToVector3(const Fix64Vec3& v) { return Engine::Vector3(v); }
};

}  // namespace FixedMath
