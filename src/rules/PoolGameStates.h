#pragma once
// PoolGameStates: the plain game-state snapshot (see IPoolGameStates), the
// base of the 8-ball and 9-ball forms.
//
// Two snapshots are equal when their seeds and turns are equal (both unset
// counts as equal) and their ball positions are both unset or hold the same
// ids with the same raw positions; the order of the positions is not
// compared (SameOrder tells whether it is the same too).

#include <cstdint>
#include <optional>
#include <utility>

#include "rules/IPoolGameStates.h"

namespace Orvane::Rules {

class PoolGameStates : public IPoolGameStates {
 public:
  PoolGameStates() = default;
  PoolGameStates(const PoolGameStates&) = default;
  PoolGameStates& operator=(const PoolGameStates&) = default;
  ~PoolGameStates() override = default;

  std::optional<int32_t> RandomSeed() const override { return randomSeed; }
  void SetRandomSeed(std::optional<int32_t> value) override { randomSeed = value; }
  std::optional<int32_t> PlayTurn() const override { return playTurn; }
  void SetPlayTurn(std::optional<int32_t> value) override { playTurn = value; }
  const std::optional<BallPositionMap>& BallPositions() const override { return ballPositions; }
  void SetBallPositions(std::optional<BallPositionMap> value) override { ballPositions = std::move(value); }

  friend bool operator==(const PoolGameStates& a, const PoolGameStates& b) {
    return a.randomSeed == b.randomSeed && a.playTurn == b.playTurn && SamePositions(a.ballPositions, b.ballPositions);
  }

  // Both unset, or the same ids with the same raw positions.
  static bool SamePositions(const std::optional<BallPositionMap>& a, const std::optional<BallPositionMap>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    if (a->Count() != b->Count()) return false;
    for (const auto& [id, position] : *a) {
      const FixedMath::Fix64Vec3* other = b->Find(id);
      if (other == nullptr || !(*other == position)) return false;
    }
    return true;
  }
  // The same ids in the same order (the positions are not compared).
  static bool SameOrder(const BallPositionMap& a, const BallPositionMap& b) {
    if (a.Count() != b.Count()) return false;
    auto other = b.begin();
    for (const auto& entry : a) {
      if (entry.first != other->first) return false;
      ++other;
    }
    return true;
  }

 protected:
  std::optional<int32_t> randomSeed;
  std::optional<int32_t> playTurn;
  std::optional<BallPositionMap> ballPositions;
};

}  // namespace Orvane::Rules
