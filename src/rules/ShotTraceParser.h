#pragma once
// ShotTraceParser: the part of a shot's record that every game keeps the
// same way, the base of the 8-ball and 9-ball judges.
//
// It sorts each contact the main engine reports (ball-ball, ball-cushion and
// ball-pocket, either order; anything else is ignored) and records:
// the cue ball's first contact with a ball (cueFirstHit, -1 = none yet),
// every ball-cushion contact of any ball after that first contact
// (ballCushionColliCount), the potted balls in the order they dropped
// (pottedBalls) and the first of them with an id above 0 (firstPotObj,
// -1 = none). Arguments are collision indices (a ball's is its id).

#include <cstdint>
#include <vector>

#include "poolphysics/IPhysicsObject.h"

namespace Orvane::Rules {

class ShotTraceParser {
 public:
  static constexpr int32_t cueId = 0;

  virtual ~ShotTraceParser() = default;

  // The cue ball's first contact with a ball.
  virtual void OnBallBallColliding(int32_t ball1, int32_t ball2);
  // Every ball-cushion contact after the first contact.
  virtual void OnBallCushionColliding(int32_t ball, int32_t cushion);
  virtual void OnPot(int32_t ball, int32_t pocket);

  // Sorts a contact of two bodies: ball-ball, ball-cushion and ball-pocket
  // (either order); anything else is ignored.
  void PushParse(::IPhysicsObject* main, ::IPhysicsObject* vice);

  bool isBreakTurn = false;
  std::vector<int32_t> ballsInPool;
  int32_t ballCushionColliCount = 0;
  std::vector<int32_t> pottedBalls;
  int32_t cueFirstHit = -1;
  int32_t firstPotObj = -1;

 protected:
  ShotTraceParser() = default;
  ShotTraceParser(const ShotTraceParser&) = default;
  ShotTraceParser& operator=(const ShotTraceParser&) = default;

  // Empties the record: no balls, no contacts, no pots, no break turn.
  void ResetRecord();
};

}  // namespace Orvane::Rules
