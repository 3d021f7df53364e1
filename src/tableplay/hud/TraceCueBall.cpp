/*
 * Aims its object at the cue ball each frame, repeating the tag lookup until a ball is found.
 */
#include "tableplay/hud/TraceCueBall.h"

#include "engine/Transform.h"

namespace Orvane::PoolControl {

void TraceCueBall::OnUpdate() {
  if (!cueBall_) cueBall_ = Engine::SceneObject::FindWithTag(CUE_BALL_TAG);
  Engine::SceneObject* ball = cueBall_.Get();
  if (ball == nullptr) return;
  Engine::Transform& self = *GetTransform();
  const Engine::Vector3 own = self.Position();
  Engine::Vector3 target = ball->GetTransform().Position();
  // Levelling the target avoids any tilt up or down.
  target.y = own.y;
  self.LookAt(target);
}

}  // namespace Orvane::PoolControl
