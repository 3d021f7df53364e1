#pragma once
// PoolPlayer8Ball: a player of an 8-ball match.
//
// Its auto-aim asks the shot search for the best direct pot. The shot search
// has not joined yet: until it does, every suggestion is "no shot", with the
// cue ball's own position (zero without rules or cue ball), the aim (0, 0, 1),
// no spin and a flat cue.
//
// OnTurnBegin (called when its turn begins, after its strike order was bound)
// and OnSettleComplete (when a verdict of its shot has been settled and the
// game goes on) are hooks for derived players; both do nothing here.

#include "rules/PoolPlayer.h"

namespace Orvane::Rules {

class PoolPlayer8Ball : public PoolPlayer {
 public:
  PoolPlayer8Ball() = default;

  bool TryFindBestHit(Fix64Vec3& cueBallPos, Engine::Vector3& aimDirect, Engine::Vector2& siding,
                      float& depressed) override;
  bool TryGetTargetHit(int targetBallId, Fix64Vec3& cueBallPos, Engine::Vector3& aimDirect, Engine::Vector2& siding,
                       float& depressed) override;

  virtual void OnTurnBegin() {}
  virtual void OnSettleComplete() {}

 private:
  static void NoShot(Fix64Vec3& cueBallPos, Engine::Vector3& aimDirect, Engine::Vector2& siding, float& depressed);
};

}  // namespace Orvane::Rules
