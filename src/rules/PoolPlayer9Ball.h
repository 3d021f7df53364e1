#pragma once
// PoolPlayer9Ball: a player of a 9-ball match.
//
// A 9-ball player has no shot search: every auto-aim suggestion is "no shot",
// with the position of the current rules component's cue ball (zero without
// rules or cue ball), the aim (0, 0, 1), no spin and a flat cue; the controls
// then aim straight at the chosen ball.
//
// OnTurnBegin (called when its turn begins, after its strike order was bound)
// and OnSettleComplete (when a verdict of its shot has been settled and the
// game goes on) are hooks for derived players; both do nothing here.
// TryPushOut is the player's own answer to the push-out question: a plain
// player never asks for one.

#include "rules/PoolPlayer.h"

namespace Orvane::Rules {

class PoolPlayer9Ball : public PoolPlayer {
 public:
  PoolPlayer9Ball() = default;

  bool TryFindBestHit(Fix64Vec3& cueBallPos, Engine::Vector3& aimDirect, Engine::Vector2& siding,
                      float& depressed) override;
  bool TryGetTargetHit(int targetBallId, Fix64Vec3& cueBallPos, Engine::Vector3& aimDirect, Engine::Vector2& siding,
                       float& depressed) override;

  virtual void OnTurnBegin() {}
  virtual void OnSettleComplete() {}
  virtual bool TryPushOut() { return false; }

 private:
  static void NoShot(Fix64Vec3& cueBallPos, Engine::Vector3& aimDirect, Engine::Vector2& siding, float& depressed);
};

}  // namespace Orvane::Rules
