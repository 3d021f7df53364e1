/*
 * Lays out 8-ball and 9-ball racks by mapping ball ids to slot positions. Both generators widen
 * the radius by the half gap, shuffle the loose ids and pair them by index with a fixed slot list,
 * then place the special balls through the same checked insert. The sequence of random draws is
 * part of the result: adding, dropping or moving one can change the rack a seed gives.
 */
#include "rules/PoolRulesPatternGenerator.h"

#include "engine/Log.h"
#include "fixedmath/Exceptions.h"
#include "poolphysics/PhysicsConstants.h"

namespace Orvane::Rules {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;

const Fix64 PoolRulesPatternGenerator::Sqrt3 = Fix64::Sqrt(Fix64(3));
const Fix64 PoolRulesPatternGenerator::DefaultHalfGap = Fix64::One >> 5;

Fix64Vec3 PoolRulesPatternGenerator::PatternPos::KeyToPosition(int leftUpCount, int rightCount, Fix64 radius,
                                                               const Fix64Vec3& offset) {
  // Centres each row on the offset: in row 2, places 0, 1 and 2 give -2, 0 and 2 radii.
  const Fix64 x = offset.x + Fix64(2 * rightCount - leftUpCount) * radius;
  // Rows lie Sqrt3 radii apart and shift sideways by one radius, so touching slots of adjacent
  // rows are 2 radii apart, as within a row. Keep the bracket: fixed-point products round, and
  // another grouping could change the low bits.
  const Fix64 z = offset.z + (Fix64(leftUpCount) * Sqrt3) * radius;
  return Fix64Vec3(x, radius, z);
}

std::string PoolRulesPatternGenerator::RawXZ(const Fix64Vec3& position) {
  return "(" + std::to_string(position.x.RawValue()) + "," + std::to_string(position.z.RawValue()) + ")";
}

void PoolRulesPatternGenerator::Add(BallPosMap& ballPos, int32_t id, const Fix64Vec3& position) {
  // emplace leaves an existing entry as it was. The throw stops the deal midway, with the entries
  // added before it still in the map.
  if (!ballPos.emplace(id, position).second) {
    throw ArgumentException("An item with the same key has already been added. Key: " + std::to_string(id));
  }
}

// ---- 8-ball --------------------------------------------------------------------------

const std::vector<PoolRulesPatternGenerator::PatternPos>& PoolRulesPatternGenerator::EightBallGenerator::RandomablePoss() {
  // Built, and logged, on the first call only; later deals reuse the list.
  static const std::vector<PatternPos> slots = [] {
    std::vector<PatternPos> list;
    for (int row = 0; row < 5; ++row) {
      for (int place = 0; place <= row; ++place) {
        const PatternPos slot{row, place};
        if (slot == eightPos || slot == leftFoot || slot == rightFoot) continue;
        list.push_back(slot);
      }
    }
    std::string line = "[Pattern] ballPos =\n";
    // The logged positions use the default radius without the gap and a zero offset, so they
    // differ from dealt positions.
    const Fix64 radius = PoolPhysics::PhysicsConstants::DEFAULT_RADIUS;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) line += ",\n";
      line += RawXZ(list[i].ToPos(radius, Fix64Vec3::Zeros));
    }
    Engine::Log::Info(line);
    return list;
  }();
  return slots;
}

void PoolRulesPatternGenerator::EightBallGenerator::GeneratePattern(BallPosMap& ballPos, int32_t seed, Fix64 radius,
                                                                   const Fix64Vec3& frontBall) {
  static std::vector<int32_t> rbIds;
  const std::vector<PatternPos>& slots = RandomablePoss();
  const Fix64 r = radius + DefaultHalfGap;
  Engine::Random::InitState(seed);
  const int32_t cornerSolid = Engine::Random::Range(1, 7);
  const int32_t cornerStripe = Engine::Random::Range(9, 15);
  rbIds.clear();
  // Fifteen ids less ball 8 and the two corner balls leave twelve, one for each free slot, so
  // rbIds[i] stays in range below.
  for (int32_t id = 1; id <= 15; ++id) {
    if (id != cornerStripe && id != 8 && id != cornerSolid) rbIds.push_back(id);
  }
  Shuffle(rbIds, seed);
  for (std::size_t i = 0; i < slots.size(); ++i) Add(ballPos, rbIds[i], slots[i].ToPos(r, frontBall));
  // This draw continues the sequence the shuffle restarted, so it is the thirteenth after the
  // reset and must stay behind the shuffle.
  if (Engine::Random::Range(0, 2) != 0) {
    Add(ballPos, cornerSolid, rightFoot.ToPos(r, frontBall));
    Add(ballPos, cornerStripe, leftFoot.ToPos(r, frontBall));
  } else {
    Add(ballPos, cornerSolid, leftFoot.ToPos(r, frontBall));
    Add(ballPos, cornerStripe, rightFoot.ToPos(r, frontBall));
  }
  Add(ballPos, 8, eightPos.ToPos(r, frontBall));
}

// ---- 9-ball --------------------------------------------------------------------------

void PoolRulesPatternGenerator::NineBallGenerator::GeneratePattern(BallPosMap& ballPos, int32_t seed, Fix64 radius,
                                                                  const Fix64Vec3& frontBall) {
  static std::vector<int32_t> rbIds;
  const Fix64 r = radius + DefaultHalfGap;
  Engine::Random::InitState(seed);
  rbIds.clear();
  for (int32_t id = 2; id <= 8; ++id) rbIds.push_back(id);
  Shuffle(rbIds, seed);
  for (std::size_t i = 0; i < randomablePoss.size(); ++i) Add(ballPos, rbIds[i], randomablePoss[i].ToPos(r, frontBall));
  Add(ballPos, 1, onePos.ToPos(r, frontBall));
  Add(ballPos, 9, ninePos.ToPos(r, frontBall));
  // Here the radius includes the gap, but positions are logged relative to the apex, without
  // frontBall.
  std::string line = "[Pattern] radius = " + std::to_string(r.RawValue()) + ", ballPos =\n";
  for (std::size_t i = 0; i < randomablePoss.size(); ++i) {
    if (i > 0) line += ",\n";
    line += RawXZ(randomablePoss[i].ToPos(r, Fix64Vec3::Zeros));
  }
  Engine::Log::Info(line);
}

}  // namespace Orvane::Rules
