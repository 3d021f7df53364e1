// A mirror reset to the table and struck with the same impulse as the
// table's cue ball predicts the table bit for bit: the mirror records a
// complete ball trace (positions, velocities, spins) of its whole push, then
// the table plays the shot and is compared with the trace after every step,
// with the same balls in play at every step and the same number of steps.
//
// The shots: single shots, breaks with the scripted spread armed (and one
// without it), and shots that pot a ball while another ball is touching or
// about to touch it (a ball potted at the jaws of a pocket with a second ball
// right behind it: the potted ball must leave both tables at the same point
// of the step, or the ball behind it is pushed off it on one table only).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ShotSet.h"
#include "ShotTable.h"
#include "engine/SceneObject.h"
#include "simulator/BallTraceComplete.h"
#include "simulator/MirrorPool.h"
#include "simulator/PhysicsSimulator.h"

namespace {

using namespace ShotRunner;
using Orvane::PoolPhysics::BallTraceComplete;
using Orvane::PoolPhysics::IBall;
using Orvane::PoolPhysics::MirrorPool;

using Placement = std::vector<std::pair<int, Fix64Vec3>>;

Fix64Vec3 At(double x, double z) { return Fix64Vec3(Fix64(x), Fix64::Zero, Fix64(z)); }

class MirrorDeterminism : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    TableLayout layout;
    std::string error;
    ASSERT_TRUE(ShotTable::LoadStandard(layout, error)) << error;
    table = new ShotTable(layout);
  }
  static void TearDownTestSuite() {
    delete table;
    table = nullptr;
  }

  // Only the listed balls on the table, at rest at their places.
  static void Place(const Placement& balls, bool armBreak) {
    for (Ball* ball : table->BallsById()) {
      const Fix64Vec3* where = nullptr;
      for (const auto& [id, position] : balls) {
        if (id == ball->BallID()) where = &position;
      }
      if (where == nullptr) {
        if (ball->UseFixPhys()) {
          ball->RemoveFromPool();
          ball->SetUseFixPhys(false);
          ball->GetSceneObject()->SetActive(false);
        }
        continue;
      }
      if (!ball->IsInGame() || !ball->UseFixPhys()) {
        ball->UnpotAndPutBallTo(*where);
      } else {
        ball->Reset();
        ball->SetPosition(*where);
      }
    }
    for (Ball* ball : table->BallsById()) ball->RefreshAABB();
    table->Simulator().ClearPocketCorrections();
    table->Simulator().SetFirstCollision(armBreak);
    table->Simulator().ForceSpatialUpdate();
  }

  struct Outcome {
    int steps = 0;
    int pots = 0;
    int firstDifference = -1;  // the first differing step, -1 for none
    std::string message;
  };

  // The mirror predicts the shot from the table as it stands, then the table
  // plays it.
  static Outcome PredictAndPlay(const Shot& shot, bool strike = true) {
    MirrorPool* mirror = table->Simulator().GetMirror("determinism", true);
    Ball* cue = table->BallWithId(0);
    if (strike) {
      table->Strike(shot);
      EXPECT_TRUE(mirror->StrikeBall(cue->LinearVelocity(), cue->AngularVelocity(), 0));
    }
    BallTraceComplete trace;
    trace.Reset(mirror->BallsInPool());
    mirror->PushToEnd(trace);

    Outcome out;
    const std::size_t potsBefore = table->Pots().size();
    for (int frame = 0;; ++frame) {
      std::vector<Ball*> inPlay;
      for (Ball* ball : table->BallsById()) {
        if (ball->IsInGame() && ball->UseFixPhys()) inPlay.push_back(ball);
      }
      int recorded = 0;
      for (const auto& [id, positions] : trace.Traces()) recorded += positions.size() > static_cast<std::size_t>(frame) ? 1 : 0;
      trace.SetFrameIndex(frame);
      const bool same = trace.CompareWithBalls(inPlay);
      if (!same || recorded != static_cast<int>(inPlay.size())) {
        out.firstDifference = frame;
        for (const auto& [id, msg] : trace.DebugMsg()) out.message += msg + " ";
        out.message += "(" + std::to_string(recorded) + " recorded, " + std::to_string(inPlay.size()) + " in play)";
        break;
      }
      if (table->Simulator().IsAllBallsSleeping() || frame >= kShotStepLimit) break;
      table->Step();
      out.steps = frame + 1;
    }
    if (out.firstDifference < 0 && trace.RecordingIndex() != out.steps + 1) {
      out.firstDifference = out.steps;
      out.message = "the mirror made " + std::to_string(trace.RecordingIndex()) + " records for " +
                    std::to_string(out.steps) + " steps";
    }
    out.pots = static_cast<int>(table->Pots().size() - potsBefore);
    return out;
  }

  static ShotTable* table;
};

ShotTable* MirrorDeterminism::table = nullptr;

Shot MakeShot(const char* name, const Fix64Vec3& cue, int speed, const Fix64Vec3& direction, bool armBreak) {
  Shot shot;
  shot.name = name;
  shot.cue = cue;
  shot.speed = Fix64(speed);
  shot.direction = direction;
  shot.armBreak = armBreak;
  return shot;
}

TEST_F(MirrorDeterminism, BreaksAndRandomShotsOfTheDeterminismSetArePredictedStepForStep) {
  for (const Shot& shot : DeterminismShots()) {
    table->Rack(shot.cue, shot.armBreak);
    const Outcome out = PredictAndPlay(shot);
    EXPECT_EQ(out.firstDifference, -1) << shot.name << " at step " << out.firstDifference << ": " << out.message;
    EXPECT_GT(out.steps, 50) << shot.name;
  }
}

TEST_F(MirrorDeterminism, ABreakWithoutTheSpreadIsPredictedToo) {
  const Shot shot = MakeShot("break-unarmed", At(0, -9), 90, Fix64Vec3::UnitZ, false);
  table->Rack(shot.cue, false);
  const Outcome out = PredictAndPlay(shot);
  EXPECT_EQ(out.firstDifference, -1) << out.message;
}

struct SingleShot {
  const char* name;
  Placement balls;
  int speed;
  Fix64Vec3 direction;
};

TEST_F(MirrorDeterminism, SingleShotsArePredictedStepForStep) {
  const SingleShot shots[] = {
      // Into a rail and back, alone on the table.
      {"cue-alone-rail", {{0, At(0, -9)}}, 45, Fix64Vec3(Fix64(3), Fix64::Zero, Fix64::One)},
      // A cut of the 3 toward the foot rail.
      {"cut-3", {{0, At(-2, -4)}, {3, At(1, 6)}}, 35, Fix64Vec3(Fix64(3), Fix64::Zero, Fix64(10))},
      // A straight pot into the left side pocket.
      {"pot-side", {{0, At(2, 0)}, {5, At(-6, 0)}}, 30, Fix64Vec3(-Fix64::One, Fix64::Zero, Fix64::Zero)},
      // A slow roll that stops on the cloth.
      {"slow-roll", {{0, At(0, -9)}, {1, At(4, 9)}}, 8, Fix64Vec3::UnitZ},
  };
  for (const SingleShot& s : shots) {
    Place(s.balls, false);
    const Outcome out = PredictAndPlay(MakeShot(s.name, s.balls.front().second, s.speed, s.direction, false));
    EXPECT_EQ(out.firstDifference, -1) << s.name << " at step " << out.firstDifference << ": " << out.message;
  }
}


// A ball hanging in the jaws of a pocket (its centre already inside the
// capture circle, at rest) is knocked in by the cue ball. The pot comes at
// the very start of the next step, with the cue ball right behind the potted
// ball and still rolling on toward it: on the table the potted ball has left
// the engine before the de-overlap, and in the mirror it must have too, or
// the de-overlap pushes the cue ball off it in the mirror only.
TEST_F(MirrorDeterminism, APotRightNextToTheCueBallIsPredictedStepForStep) {
  const int speeds[] = {2, 10, 22};
  int shots = 0;
  for (std::size_t pocketIndex = 0; pocketIndex < table->Table().pockets.size(); ++pocketIndex) {
    const auto* pocket = table->Table().pockets[pocketIndex];
    const double px = static_cast<double>(pocket->Position().x);
    const double pz = static_cast<double>(pocket->Position().z);
    // Into the table: along the diagonal for a corner, straight across for
    // a side pocket.
    const bool side = pz == 0.0;
    double dx = -px;
    double dz = side ? 0.0 : -pz;
    const double length = std::sqrt(dx * dx + dz * dz);
    dx /= length;
    dz /= length;
    const double hang = static_cast<double>(pocket->Radius()) - 0.07;
    for (int speed : speeds) {
      const Placement balls = {{0, At(px + dx * (hang + 3), pz + dz * (hang + 3))}, {1, At(px + dx * hang, pz + dz * hang)}};
      Place(balls, false);
      const Outcome out =
          PredictAndPlay(MakeShot("hanging", balls[0].second, speed, Fix64Vec3(Fix64(-dx), Fix64::Zero, Fix64(-dz)), false));
      EXPECT_EQ(out.firstDifference, -1) << "pocket " << pocketIndex << ", speed " << speed << ", step "
                                         << out.firstDifference << ": " << out.message;
      EXPECT_GE(out.pots, 1) << "pocket " << pocketIndex << ", speed " << speed;
      ++shots;
    }
  }
  EXPECT_EQ(shots, 18);
}

}  // namespace
