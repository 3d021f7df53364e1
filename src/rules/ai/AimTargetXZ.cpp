/*
 * Derives the pocket's two horizontal directions from one vector: (0, 5, 2) gives face (0, 0, 1)
 * and surface (1, 0, 0).
 */
#include "rules/ai/AimTargetXZ.h"

namespace Orvane::AI {

void AimTargetXZ::SetFace(const Fix64Vec3& value) {
  if (value.x == Fix64::Zero && value.z == Fix64::Zero) {
    face = Fix64Vec3::Zeros;
    surface = Fix64Vec3::Zeros;
    return;
  }
  face = Fix64Vec3(value.x, Fix64::Zero, value.z).Normalize();
  surface = Fix64Vec3(face.z, Fix64::Zero, -face.x);
}

}  // namespace Orvane::AI
