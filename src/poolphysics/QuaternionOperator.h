#pragma once
// QuaternionOperator: the small single-precision quaternion helpers with
// which a ball turns its display rotation. Display only: nothing here feeds
// back into the table simulation. Every operation is written out in single
// precision in a fixed order.

#include <string_view>

#include "engine/Component.h"
#include "engine/Quaternion.h"
#include "engine/Vector3.h"

namespace Orvane::PoolPhysics {

class QuaternionOperator : public Engine::Component {
 public:
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolPhysics.QuaternionOperator";

  // q turned by the small rotation e (half angles in radians about x, y, z):
  // q plus the product of the pure quaternion e with q,
  //   (x + ex w + ey z - ez y, y + ey w + ez x - ex z,
  //    z + ez w + ex y - ey x, w - ex x - ey y - ez z),
  // divided by its length. A result of zero length gives the identity.
  static Engine::Quaternion SmallEulerRadianRotation(Engine::Vector3 e, Engine::Quaternion q);
  // (vx qw - vy qz - vz qy, vz qx - vy qw - vx qz, vy qx + vz qw + vx qy,
  //  vy qy - vx qx - vz qz).
  static Engine::Quaternion Multiply(Engine::Vector3 v, Engine::Quaternion q);
  // Every component times f.
  static Engine::Quaternion Multiply(Engine::Quaternion q, float f);
  // The component sum divided by its length (the identity for length zero).
  static Engine::Quaternion Add(Engine::Quaternion a, Engine::Quaternion b);
};

}  // namespace Orvane::PoolPhysics
