#pragma once
// The scene of the shot-search tests: the standard table with its
// simulator on the shot runner's headless runtime (one fixed step per
// frame), the data folder in a temporary directory, the engine log
// captured, and helpers that write 8-ball snapshots of hand-placed balls.

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "ShotTable.h"
#include "engine/RuntimeFixture.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "rules/Pool8BallGameStates.h"
#include "rules/Pool8BallPlayerPhase.h"

namespace AiTest {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using Orvane::Rules::Pool8BallGameStates;
using Phase = Orvane::Rules::Pool8BallPlayerPhase;
using BallPlace = std::pair<int, Fix64Vec3>;

// A point on the table bed from single-precision x and z.
inline Fix64Vec3 At(float x, float z) { return Fix64Vec3(x, 0.0f, z); }

// An 8-ball snapshot of the given balls, slot 0 to play in `phase` (slot 1
// in `other`).
inline Pool8BallGameStates Table8(std::initializer_list<BallPlace> balls, Phase phase, Phase other = Phase::UnSelected,
                                  int turn = 0) {
  Pool8BallGameStates states;
  Orvane::Rules::BallPositionMap positions;
  for (const auto& [id, position] : balls) positions.Set(id, position);
  states.SetBallPositions(std::move(positions));
  states.SetCurrentPlayerTurn(turn);
  states.SetPlayerPhases(turn == 0 ? std::array<Phase, 2>{phase, other} : std::array<Phase, 2>{other, phase});
  return states;
}

class AiTable : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(ShotRunner::ShotTable::LoadStandard(layout, error)) << error;
    table = std::make_unique<ShotRunner::ShotTable>(layout);
  }
  void TearDown() override { table.reset(); }

  // The collision index of the pocket nearest to (x, z).
  int PocketNear(float x, float z) const {
    int best = -1;
    Fix64 bestDistance = Fix64::MaxValue;
    for (const auto* pocket : table->Table().pockets) {
      const Fix64Vec3 d = pocket->Position() - At(x, z);
      const Fix64 distance = d.x * d.x + d.z * d.z;
      if (distance < bestDistance) {
        bestDistance = distance;
        best = pocket->ColliIndex();
      }
    }
    return best;
  }

  EngineTest::TemporaryDataHome home;
  EngineTest::LogCapture log;
  Orvane::PoolPhysics::TableLayout layout;
  std::unique_ptr<ShotRunner::ShotTable> table;
};

}  // namespace AiTest
