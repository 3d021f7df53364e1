#pragma once
// PoolPlayer8Ball: a player of an 8-ball match.
//
// Every 8-ball player owns a shot-search brain, made and initialised with
// the scene's table simulator when the player starts (or on its first use,
// when that comes earlier). Its auto-aim runs the whole search at once on
// the current 8-ball table: TryFindBestHit over every legal ball,
// TryGetTargetHit over the one ball the player picked. When the best
// candidate is a playable pot it answers true with that shot's cue-ball
// position, aim, tip offset and cue elevation; otherwise (no rules, no
// candidate, or no candidate that passes) it answers false with the cue
// ball's own position (zero without rules or cue ball), the aim (0, 0, 1),
// no spin and a flat cue.
//
// OnTurnBegin (called when its turn begins, after its strike order was bound)
// and OnSettleComplete (when a verdict of its shot has been settled and the
// game goes on) are hooks for derived players; both do nothing here.

#include <memory>

#include "rules/PoolPlayer.h"

namespace Orvane::AI {
class PoolAI8Ball;
}

namespace Orvane::Rules {

class PoolPlayer8Ball : public PoolPlayer {
 public:
  PoolPlayer8Ball();
  ~PoolPlayer8Ball() override;

  bool TryFindBestHit(Fix64Vec3& cueBallPos, Engine::Vector3& aimDirect, Engine::Vector2& siding,
                      float& depressed) override;
  bool TryGetTargetHit(int targetBallId, Fix64Vec3& cueBallPos, Engine::Vector3& aimDirect, Engine::Vector2& siding,
                       float& depressed) override;

  virtual void OnTurnBegin() {}
  virtual void OnSettleComplete() {}

  // The player's brain, made (and initialised with the scene's simulator,
  // when there is one) on first use; a brain without a simulator at that
  // time is initialised again at every later use.
  AI::PoolAI8Ball& Brain();

 protected:
  void OnStart() override;
  // The brain the auto-aim searches on: the player's own here.
  virtual AI::PoolAI8Ball& AutoAimBrain() { return Brain(); }

 private:
  static void NoShot(Fix64Vec3& cueBallPos, Engine::Vector3& aimDirect, Engine::Vector2& siding, float& depressed);
  // Runs a search to its end; whether its best candidate is a playable pot,
  // and then the four outputs from it.
  bool AutoAim(const int* targetBallId, Fix64Vec3& cueBallPos, Engine::Vector3& aimDirect, Engine::Vector2& siding,
               float& depressed);

  std::unique_ptr<AI::PoolAI8Ball> brain;
};

}  // namespace Orvane::Rules
