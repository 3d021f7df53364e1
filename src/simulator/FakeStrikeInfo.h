#pragma once
// FakeStrikeInfo: a record of how a scripted strike went: whether the cue
// ball hit the aimed ball, whether it has not collided yet, what it hit and
// where it ended. Nothing fills it yet.

#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/PhysicsObject.h"

namespace Orvane::PoolPhysics {

struct FakeStrikeInfo {
  bool m_isCueBallHitAimedBall = true;
  bool m_isCueBallNotCollided = true;
  PhysicsObject* m_collidedObj = nullptr;
  FixedMath::Fix64Vec3 m_cueBallFinalPos;
};

}  // namespace Orvane::PoolPhysics
