#pragma once
// A whole match for the rules tests: the standard table, the scene's table
// simulator and a game's rules component, played through the rules
// controller. Every turn the test's strike is ordered the way the cue
// controls do it (the permission withdrawn for the cue animation, then given
// back); the match's record is the controller's events in order, the
// verdicts' text forms and, at every turn end, the raw positions of the
// balls in play.

#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Fix64PhysImpulse.h"
#include "poolphysics/TableSceneBuilder.h"
#include "rules/PoolRulesCtrl.h"
#include "rules/RulesTestScene.h"
#include "simulator/PhysicsSimulator.h"

namespace RulesTest {

struct MatchRecord {
  std::vector<std::string> events;
  std::vector<std::string> verdicts;
  // Per turn end: id, raw x, raw z of every ball in play, in list order.
  std::vector<std::vector<int64_t>> positions;
  int winner = -1;
  int turns = 0;
  bool operator==(const MatchRecord&) const = default;
};

// FNV-1a over the eight bytes of each value, low byte first, from `h`.
inline uint64_t FoldBytes(uint64_t h, const std::vector<int64_t>& values) {
  for (int64_t v : values) {
    for (int i = 0; i < 8; ++i) {
      h ^= (static_cast<uint64_t>(v) >> (8 * i)) & 0xFFu;
      h *= 1099511628211ull;
    }
  }
  return h;
}
inline constexpr uint64_t kFnvOffset = 1469598103934665603ull;

// Rules: the game's rules component; States: its snapshot; Verdict: its
// verdict record.
template <class Rules, class States, class Verdict>
class MatchScene : public EngineTest::RuntimeFixture {
 protected:
  using Ball = Orvane::PoolPhysics::Ball;
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec3 = FixedMath::Fix64Vec3;
  using Fix64PhysImpulse = Orvane::PoolPhysics::Fix64PhysImpulse;
  using PoolPhase = Orvane::Rules::Cycle::PoolPhase;
  using PoolPlayer = Orvane::Rules::PoolPlayer;
  using PoolRulesBase = Orvane::Rules::PoolRulesBase;
  using Step = Orvane::Rules::Cycle::OrvaneGameCycleMgr::PhaseStep;
  static constexpr double kStep = 1.0 / 60.0;

  // Sets a table, its simulator and the rules up on the current run.
  void Build() {
    Engine::Time::SetFixedDeltaTime(1.0f / 60.0f);
    table = BuildStandardTable();
    ASSERT_FALSE(table.balls.empty());
    simulator = Engine::SceneObject::Create("PhysicsSimulator")->AddComponent<Orvane::PoolPhysics::PhysicsSimulator>();
    simulator->SetTableObjects(table.cushions, table.pockets);
    rules = Engine::SceneObject::Create("Rules")->template AddComponent<Rules>();
    rules->SetTimeLimit(99.0f);
    ctrl = Orvane::Rules::PoolRulesCtrl::GetCtrl(rules);
    ASSERT_NE(ctrl, nullptr);
    Frame(kStep);  // the simulator starts
  }
  // Builds the scene again on a new run.
  void Rebuild() {
    EndRun();
    runtime_ = std::make_unique<Engine::Runtime>(clock_);
    Build();
  }

  bool InAim() const {
    return rules->Cycle().CurrentPhase() == PoolPhase::Aim && rules->Cycle().CurrentStep() == Step::Phase;
  }
  bool Over() const { return rules->Cycle().CurrentPhase() == PoolPhase::GameOver; }
  // Runs frames until pred holds (at most limit frames); whether it held.
  template <class Pred>
  bool RunUntil(Pred pred, int limit = 6000) {
    for (int i = 0; i < limit; ++i) {
      if (pred()) return true;
      Frame(kStep);
    }
    return pred();
  }
  Ball* BallWithId(int id) const { return TableBallWithId(table, id); }
  // A strike of the cue ball at `target` with this power, aimed to send it
  // into the nearest pocket (the ghost-ball point one ball width behind it).
  Fix64PhysImpulse PotInNearestPocket(const Ball* target, int power) const {
    const Ball* cue = rules->CueBall();
    const Fix64Vec3 b = target->Position();
    const Orvane::PoolPhysics::Pocket* best = nullptr;
    Fix64 bestDistance = Fix64::MaxValue;
    for (const auto* pocket : table.pockets) {
      const Fix64Vec3 d = pocket->Position() - b;
      const Fix64 dist = d.x * d.x + d.z * d.z;
      if (dist < bestDistance) {
        bestDistance = dist;
        best = pocket;
      }
    }
    Fix64Vec3 toPocket = best->Position() - b;
    toPocket.y = Fix64::Zero;
    const Fix64Vec3 ghost = b - toPocket.Normalize() * Fix64(1);
    Fix64Vec3 aim = ghost - cue->Position();
    aim.y = Fix64::Zero;
    return Fix64PhysImpulse(aim.Normalize() * Fix64(power), Fix64Vec3::Zeros);
  }
  static std::vector<int64_t> RawPositions(const PoolRulesBase& r) {
    std::vector<int64_t> raw;
    for (Ball* b : r.BallsInPool()) {
      raw.push_back(b->BallID());
      raw.push_back(b->Position().x.RawValue());
      raw.push_back(b->Position().z.RawValue());
    }
    return raw;
  }

  // Plays a match from the seed's rack: the break straight up the table,
  // then every turn `nextShot`, until game over (or maxTurns strikes).
  MatchRecord PlayMatch(int32_t seed, int maxTurns, const std::function<Fix64PhysImpulse()>& nextShot) {
    MatchRecord record;
    auto note = [&record](const std::string& e) { record.events.push_back(e); };
    ctrl->EventOnStartGame.Add(&record, [note](PoolRulesBase*, int turn, int slot, PoolPlayer*) {
      note("start t" + std::to_string(turn) + " p" + std::to_string(slot));
    });
    ctrl->EventOnTurnBegin.Add(&record, [note](PoolRulesBase*, int turn, int slot, PoolPlayer*) {
      note("begin t" + std::to_string(turn) + " p" + std::to_string(slot));
    });
    ctrl->EventBeforeTurnBeginChk.Add(&record, [this, note](PoolRulesBase*, int turn, int, PoolPlayer*, std::any) {
      note("check t" + std::to_string(turn));
      ctrl->CanBeginTurn = true;  // the host allows the turn at once
    });
    ctrl->EventAfterStrike.Add(&record, [note](PoolRulesBase*, int turn, int) { note("strike t" + std::to_string(turn)); });
    ctrl->EventOnTurnEnd.Add(&record, [&record, note, this](PoolRulesBase*, int turn, int, PoolPlayer*, std::any r) {
      note("end t" + std::to_string(turn));
      record.verdicts.push_back(std::any_cast<Verdict>(r).ToString());
      record.positions.push_back(RawPositions(*rules));
    });
    ctrl->EventOnGameOver.Add(&record, [&record, note](PoolRulesBase*, int winner, std::any) {
      note("over w" + std::to_string(winner));
      record.winner = winner;
    });
    ctrl->RequireBeginTurnOrder = true;

    States states;
    states.SetRandomSeed(seed);
    ctrl->StartOrRestoreGame(&states);
    bool first = true;
    while (record.turns < maxTurns && !Over()) {
      if (!RunUntil([this] { return InAim() || Over(); })) break;
      if (Over()) break;
      const Fix64PhysImpulse strike =
          first ? Fix64PhysImpulse(Fix64Vec3(Fix64::Zero, Fix64::Zero, Fix64(45)), Fix64Vec3::Zeros) : nextShot();
      first = false;
      PoolPlayer* player = rules->CurrentPlayer();
      player->SetCanStrike(false);  // the cue animation starts
      EXPECT_TRUE(player->Strike(strike));
      Frames(3, kStep);
      EXPECT_EQ(rules->Cycle().CurrentPhase(), PoolPhase::Strike);  // held for the animation
      player->SetCanStrike(true);
      ++record.turns;
      if (!RunUntil([this] { return rules->Cycle().CurrentPhase() != PoolPhase::Strike; })) break;
      EXPECT_FALSE(ctrl->CanStrike);
    }
    RunUntil([this] { return Over(); }, 400);
    Frames(2, kStep);
    ctrl->EventOnStartGame.Remove(&record);
    ctrl->EventOnTurnBegin.Remove(&record);
    ctrl->EventBeforeTurnBeginChk.Remove(&record);
    ctrl->EventAfterStrike.Remove(&record);
    ctrl->EventOnTurnEnd.Remove(&record);
    ctrl->EventOnGameOver.Remove(&record);
    return record;
  }

  // The events every match shows: start, the first turn's check, begin,
  // strike and end, then check, begin, strike, end for every turn, and the
  // game over with the winner last.
  static void ExpectTheEventOrder(const MatchRecord& m) {
    ASSERT_GE(m.events.size(), 6u);
    EXPECT_EQ(m.events[0], "start t0 p0");
    EXPECT_EQ(m.events[1], "check t0");
    EXPECT_EQ(m.events[2], "begin t1 p0");
    EXPECT_EQ(m.events[3], "strike t1");
    EXPECT_EQ(m.events[4], "end t1");
    EXPECT_EQ(m.events.back(), "over w" + std::to_string(m.winner));
    EXPECT_EQ(m.events[m.events.size() - 2].rfind("end t", 0), 0u);
    for (std::size_t i = 1; i + 4 < m.events.size(); i += 4) {
      EXPECT_EQ(m.events[i].rfind("check", 0), 0u) << i;
      EXPECT_EQ(m.events[i + 1].rfind("begin", 0), 0u) << i;
      EXPECT_EQ(m.events[i + 2].rfind("strike", 0), 0u) << i;
      EXPECT_EQ(m.events[i + 3].rfind("end", 0), 0u) << i;
    }
    EXPECT_EQ(static_cast<int>(m.verdicts.size()), m.turns);
  }

  Orvane::PoolPhysics::TableSceneBuilder::TableObjects table;
  Orvane::PoolPhysics::PhysicsSimulator* simulator = nullptr;
  Rules* rules = nullptr;
  Orvane::Rules::PoolRulesCtrl* ctrl = nullptr;
};

}  // namespace RulesTest
