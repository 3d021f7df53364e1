// The determinism check: the shots of the set (breaks at several powers and
// angles, seeded random shots from several places) are played on the
// standard table as a pool scene plays them, and the table hash after every
// step must equal the golden hash stored in golden/shot_hashes.txt (made
// once with `shotrunner --golden`). Every build of the test matrix (g++ and
// clang++ at several optimisation levels, the sanitizers, an aarch64 build
// under qemu) runs this test against the same file, so all of them give the
// same bits.
//
// On a mismatch the test names the shot, the first step whose hash differs
// and the raw state of every ball at that step in this build (taken from a
// complete ball trace of the run), so that the same step of another build
// can be compared with it: `shotrunner --shot <name> --balls` prints the
// same hashes and every ball's raw state after every step.
//
// A second table, built with its objects made in the opposite order (other
// addresses, other creation order), plays every shot again; a complete ball
// trace of the first run is compared with the second run after every step,
// naming the first step and the balls where the two differ.

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "GoldenFile.h"
#include "ShotSet.h"
#include "ShotTable.h"
#include "TableInvariants.h"
#include "simulator/BallTraceComplete.h"

namespace {

using namespace ShotRunner;
using Orvane::PoolPhysics::BallTraceComplete;

std::string Hex(uint64_t value) {
  char buffer[20];
  std::snprintf(buffer, sizeof buffer, "%016" PRIx64, value);
  return buffer;
}

std::string Describe(const BallTraceComplete& trace, int frame) {
  std::string text;
  for (const auto& [id, positions] : trace.Traces()) {
    if (static_cast<std::size_t>(frame) >= positions.size()) {
      text += "  ball " + std::to_string(id) + ": out of play\n";
      continue;
    }
    const auto& p = positions[static_cast<std::size_t>(frame)];
    const auto& v = trace.LinearVelocity().at(id)[static_cast<std::size_t>(frame)];
    const auto& w = trace.AngularVelocity().at(id)[static_cast<std::size_t>(frame)];
    char line[400];
    std::snprintf(line, sizeof line,
                  "  ball %d: position (%" PRId64 ", %" PRId64 ", %" PRId64 ") velocity (%" PRId64 ", %" PRId64
                  ", %" PRId64 ") spin (%" PRId64 ", %" PRId64 ", %" PRId64 ")\n",
                  id, p.x.RawValue(), p.y.RawValue(), p.z.RawValue(), v.x.RawValue(), v.y.RawValue(), v.z.RawValue(),
                  w.x.RawValue(), w.y.RawValue(), w.z.RawValue());
    text += line;
  }
  return text;
}

class Determinism : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(ShotTable::LoadStandard(layout, error)) << error;
    ASSERT_TRUE(ReadGolden(std::string(GOLDEN_DIR) + "/shot_hashes.txt", golden, error)) << error;
  }
  static const GoldenShot* Golden(const std::string& name) {
    for (const GoldenShot& g : golden) {
      if (g.name == name) return &g;
    }
    return nullptr;
  }
  static inline TableLayout layout;
  static inline std::vector<GoldenShot> golden;
};

TEST_F(Determinism, EveryShotGivesTheGoldenHashAfterEveryStep) {
  const std::vector<Shot> shots = DeterminismShots();
  ASSERT_EQ(golden.size(), shots.size()) << "the golden file and the shot set disagree";
  ShotTable table(layout);
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.name);
    const GoldenShot* expected = Golden(shot.name);
    ASSERT_NE(expected, nullptr) << "no golden hashes for " << shot.name;
    BallTraceComplete trace;
    trace.Reset(table.BallsById());
    const ShotResult result =
        table.Play(shot, kShotStepLimit, [&](int) { trace.RecordBalls(table.BallsById()); });
    EXPECT_TRUE(result.atRest) << "not at rest within " << kShotStepLimit << " steps";
    const std::size_t common = std::min(result.hashes.size(), expected->hashes.size());
    std::size_t first = common;
    for (std::size_t i = 0; i < common; ++i) {
      if (result.hashes[i] != expected->hashes[i]) {
        first = i;
        break;
      }
    }
    if (first < common) {
      ADD_FAILURE() << "first differing step " << first + 1 << ": golden " << Hex(expected->hashes[first])
                    << ", this build " << Hex(result.hashes[first]) << "\nthe balls at that step in this build"
                    << " (compare with `shotrunner --shot " << shot.name << " --balls` on a matching build):\n"
                    << Describe(trace, static_cast<int>(first));
    } else {
      EXPECT_EQ(result.hashes.size(), expected->hashes.size()) << "the shot ran a different number of steps";
    }

    // Every ball at rest in play lies inside the cushions; every potted ball
    // raised one pot event and left the simulator.
    std::map<int, int> pots;
    for (const Pot& pot : table.Pots()) ++pots[pot.ball];
    for (Ball* ball : table.BallsById()) {
      if (ball->IsPotted()) {
        EXPECT_EQ(pots[ball->BallID()], 1) << "ball " << ball->BallID();
        EXPECT_FALSE(table.Simulator().IsRegisteredBall(ball)) << "ball " << ball->BallID();
      } else {
        EXPECT_TRUE(ball->IsSleep()) << "ball " << ball->BallID();
        EXPECT_EQ(SimTest::OutsideTheCushions(ball->Position(), table.Simulator().GetCushions()), "")
            << "ball " << ball->BallID();
      }
    }
  }
}

TEST_F(Determinism, ATableBuiltInTheOppositeOrderPlaysEveryShotTheSame) {
  const std::vector<Shot> shots = DeterminismShots();
  std::vector<BallTraceComplete> traces(shots.size());
  std::vector<ShotResult> firstRuns;
  {
    ShotTable table(layout);
    for (std::size_t s = 0; s < shots.size(); ++s) {
      traces[s].Reset(table.BallsById());
      firstRuns.push_back(
          table.Play(shots[s], kShotStepLimit, [&](int) { traces[s].RecordBalls(table.BallsById()); }));
    }
  }
  TableLayout reversed = layout;
  std::reverse(reversed.balls.begin(), reversed.balls.end());
  std::reverse(reversed.cushions.begin(), reversed.cushions.end());
  std::reverse(reversed.pockets.begin(), reversed.pockets.end());
  ShotTable table(reversed);
  std::vector<Ball*> inPlay;
  inPlay.reserve(16);
  for (std::size_t s = 0; s < shots.size(); ++s) {
    SCOPED_TRACE(shots[s].name);
    BallTraceComplete& trace = traces[s];
    const std::vector<uint64_t>& hashes = firstRuns[s].hashes;
    std::string difference;
    const ShotResult second = table.Play(shots[s], kShotStepLimit, [&](int step) {
      if (!difference.empty()) return;
      const std::size_t frame = static_cast<std::size_t>(step - 1);
      inPlay.clear();
      for (Ball* ball : table.BallsById()) {
        if (ball->IsInGame()) inPlay.push_back(ball);
      }
      trace.SetFrameIndex(step - 1);
      const bool same = trace.CompareWithBalls(inPlay) && frame < hashes.size() && hashes[frame] == table.Hash();
      if (same) return;
      difference = "first differing step " + std::to_string(step) + ":";
      for (const auto& [id, message] : trace.DebugMsg()) difference += " " + message;
    });
    EXPECT_EQ(difference, "");
    EXPECT_EQ(second.steps, firstRuns[s].steps);
  }
}

}  // namespace
