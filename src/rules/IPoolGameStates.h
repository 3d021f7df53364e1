#pragma once
// IPoolGameStates: the record with which a pool match starts or resumes, and
// which a rules component gives out of its current state.
//
// Every field is optional: an unset field leaves the matching part of the
// rules' state as it is. RandomSeed is the rack's seed, PlayTurn the game
// turn (the number of turn changes so far), BallPositions the position of
// every ball in play keyed by its collision index, which is its ball id (0
// is the cue ball), in the order the balls were listed.

#include <cstdint>
#include <optional>

#include "collections/InsertionOrderedMap.h"
#include "fixedmath/Fix64Vec3.h"

namespace Orvane::Rules {

using BallPositionMap = VornTool::Collections::InsertionOrderedMap<int32_t, FixedMath::Fix64Vec3>;

class IPoolGameStates {
 public:
  virtual ~IPoolGameStates() = default;

  virtual std::optional<int32_t> RandomSeed() const = 0;
  virtual void SetRandomSeed(std::optional<int32_t> value) = 0;
  virtual std::optional<int32_t> PlayTurn() const = 0;
  virtual void SetPlayTurn(std::optional<int32_t> value) = 0;
  virtual const std::optional<BallPositionMap>& BallPositions() const = 0;
  virtual void SetBallPositions(std::optional<BallPositionMap> value) = 0;

 protected:
  IPoolGameStates() = default;
  IPoolGameStates(const IPoolGameStates&) = default;
  IPoolGameStates& operator=(const IPoolGameStates&) = default;
};

}  // namespace Orvane::Rules
