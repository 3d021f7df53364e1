#pragma once
// PoolRulesPatternGenerator: the break rack of 8-ball and 9-ball, dealt from
// a seed.
//
// Nothing of the rack travels between the devices of a match: each one deals
// it from the match's seed, so the rack must come out bit for bit the same
// everywhere. That rests on three fixed things: the order and the ranges of
// the draws from the shared seeded generator (Engine::Random), the slot
// pattern, and the fixed-point arithmetic of a slot's position.
//
// Slots of the triangle are (row, place): row 0 is the apex and the rack
// grows towards +z; place runs 0..row. With the spacing radius r (the ball
// radius plus DefaultHalfGap, so neighbours stand 1/16 apart):
//   x = offset.x + Fix64(2 * place - row) * r
//   y = r
//   z = offset.z + (Fix64(row) * Sqrt3) * r
// The offset's y is not used; the callers drop the rack's y.
//
// 8-ball deal: reset(seed); corner solid = Range(1, 7); corner stripe =
// Range(9, 15); the twelve other object balls in ascending order are
// shuffled (the shuffle resets with the same seed, so it starts over) into
// the twelve free slots; then Range(0, 2) picks the side of the two corner
// balls (non-zero: solid right, stripe left); ball 8 at the centre of the
// third row.
// 9-ball deal: reset(seed); balls 2..8 shuffled into the seven free slots of
// the diamond; ball 1 on the apex, ball 9 at the centre.
//
// The generators only add entries to the map they are given; an id the map
// already holds raises ArgumentException. Main thread only: the work lists
// and the generator's state are shared, and nothing else may draw from the
// generator while a rack is dealt (the deal is synchronous).

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"

namespace Orvane::Rules {

class PoolRulesPatternGenerator {
 public:
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec3 = FixedMath::Fix64Vec3;
  // Ball id -> position, sorted by id.
  using BallPosMap = std::map<int32_t, Fix64Vec3>;

  PoolRulesPatternGenerator() = delete;

  static const Fix64 Sqrt3;
  // 1/32 (raw 2^27).
  static const Fix64 DefaultHalfGap;

  // A slot of the triangular rack.
  struct PatternPos {
    int leftUpCount = 0;  // row, from the apex (0) to the back (4)
    int rightCount = 0;   // place within the row, 0..leftUpCount

    static Fix64Vec3 KeyToPosition(int leftUpCount, int rightCount, Fix64 radius, const Fix64Vec3& offset);
    Fix64Vec3 ToPos(Fix64 radius, const Fix64Vec3& offset) const {
      return KeyToPosition(leftUpCount, rightCount, radius, offset);
    }
    friend bool operator==(const PatternPos&, const PatternPos&) = default;
  };

  class EightBallGenerator {
   public:
    static constexpr PatternPos eightPos{2, 1};
    static constexpr PatternPos leftFoot{4, 0};
    static constexpr PatternPos rightFoot{4, 4};
    // The twelve other slots in row, then place order.
    static const std::vector<PatternPos>& RandomablePoss();
    static void GeneratePattern(BallPosMap& ballPos, int32_t seed, Fix64 radius, const Fix64Vec3& frontBall);
  };

  class NineBallGenerator {
   public:
    static constexpr PatternPos onePos{0, 0};
    static constexpr PatternPos ninePos{2, 1};
    static constexpr std::array<PatternPos, 7> randomablePoss{
        {{1, 0}, {1, 1}, {2, 0}, {2, 2}, {3, 1}, {3, 2}, {4, 2}}};
    static void GeneratePattern(BallPosMap& ballPos, int32_t seed, Fix64 radius, const Fix64Vec3& frontBall);
  };

  // The 15 object balls (ids 1..15) of an 8-ball rack with its apex at frontBall.
  static void Generate8BallPattern(BallPosMap& ballPos, int32_t seed, Fix64 radius, const Fix64Vec3& frontBall) {
    EightBallGenerator::GeneratePattern(ballPos, seed, radius, frontBall);
  }
  // The 9 object balls (ids 1..9) of a 9-ball rack.
  static void Generate9BallPattern(BallPosMap& ballPos, int32_t seed, Fix64 radius, const Fix64Vec3& frontBall) {
    NineBallGenerator::GeneratePattern(ballPos, seed, radius, frontBall);
  }

  // Forward Fisher-Yates from a fresh reset with seed: for each index i,
  // j = i + Range(0, n - i), then the two swapped. A one-element list still
  // makes its one draw.
  template <class T>
  static void Shuffle(std::vector<T>& list, int32_t seed) {
    const int n = static_cast<int>(list.size());
    Engine::Random::InitState(seed);
    for (int index = 0; index < n; ++index) {
      const int j = index + Engine::Random::Range(0, n - index);
      T saved = list[static_cast<std::size_t>(j)];
      list[static_cast<std::size_t>(j)] = list[static_cast<std::size_t>(index)];
      list[static_cast<std::size_t>(index)] = saved;
    }
  }

  // "(x,z)" with the raw values.
  static std::string RawXZ(const Fix64Vec3& position);

 private:
  static void Add(BallPosMap& ballPos, int32_t id, const Fix64Vec3& position);
};

}  // namespace Orvane::Rules
