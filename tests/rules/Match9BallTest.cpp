#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Fix64PhysImpulse.h"
#include "poolphysics/TableLayout.h"
#include "poolphysics/TableSceneBuilder.h"
#include "rules/Pool9BallGameStates.h"
#include "rules/PoolRules9Ball.h"
#include "rules/PoolRulesCtrl.h"
#include "simulator/PhysicsSimulator.h"

namespace {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::Fix64PhysImpulse;
using Orvane::PoolPhysics::PhysicsSimulator;
using Orvane::PoolPhysics::TableLayout;
using Orvane::PoolPhysics::TableSceneBuilder;
using Orvane::Rules::Pool9BallGameStates;
using Orvane::Rules::PoolPlayer;
using Orvane::Rules::PoolRules9Ball;
using Orvane::Rules::PoolRulesBase;
using Orvane::Rules::PoolRulesCtrl;
using Orvane::Rules::Cycle::PoolPhase;
using Step = Orvane::Rules::Cycle::OrvaneGameCycleMgr::PhaseStep;
using Verdict = PoolRules9Ball::ParseBallResult;

// What one match produced: the controller's events in order, the verdicts
// and, at every turn end, the raw positions of the balls in play.
struct MatchRecord {
  std::vector<std::string> events;
  std::vector<std::string> verdicts;
  std::vector<std::vector<int64_t>> positions;
  int winner = -1;
  int turns = 0;
  bool operator==(const MatchRecord&) const = default;
};

std::vector<int64_t> RawPositions(const PoolRulesBase& rules) {
  std::vector<int64_t> raw;
  for (Ball* b : rules.BallsInPool()) {
    raw.push_back(b->BallID());
    raw.push_back(b->Position().x.RawValue());
    raw.push_back(b->Position().z.RawValue());
  }
  return raw;
}

class Match9Ball : public EngineTest::RuntimeFixture {
 protected:
  void Build() {
    Engine::Time::SetFixedDeltaTime(1.0f / 60.0f);
    TableLayout layout;
    std::string error;
    ASSERT_TRUE(TableLayout::TryLoad(std::string(PROJECT_ASSETS_DIR) + "/tables/standard.json", layout, error)) << error;
    table = TableSceneBuilder::Build(layout);
    simulator = Engine::SceneObject::Create("PhysicsSimulator")->AddComponent<PhysicsSimulator>();
    simulator->SetTableObjects(table.cushions, table.pockets);
    rules = Engine::SceneObject::Create("Rules")->AddComponent<PoolRules9Ball>();
    rules->SetTimeLimit(99.0f);
    ctrl = PoolRulesCtrl::GetCtrl(rules);
    ASSERT_NE(ctrl, nullptr);
    Frame(1.0 / 60.0);  // the simulator starts
  }

  bool InAim() const {
    return rules->Cycle().CurrentPhase() == PoolPhase::Aim && rules->Cycle().CurrentStep() == Step::Phase;
  }
  bool Over() const { return rules->Cycle().CurrentPhase() == PoolPhase::GameOver; }
  template <class Pred>
  bool RunUntil(Pred pred, int limit = 6000) {
    for (int i = 0; i < limit; ++i) {
      if (pred()) return true;
      Frame(1.0 / 60.0);
    }
    return pred();
  }

  // A strike of the cue ball at the lowest ball in play, aimed to send it
  // into the nearest pocket (the ghost-ball point one ball width behind it).
  Fix64PhysImpulse AimAtLowest() const {
    const Ball* cue = rules->CueBall();
    const Ball* target = PoolRules9Ball::Aimable(rules->BallsInPool(), 0);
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
    return Fix64PhysImpulse(aim.Normalize() * Fix64(25), Fix64Vec3::Zeros);
  }

  // Plays a match: the break straight up the table, then every turn a shot at
  // the lowest ball, until game over (or maxTurns strikes).
  MatchRecord PlayMatch(int32_t seed, int maxTurns = 80) {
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
      ctrl->CanBeginTurn = true;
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

    Pool9BallGameStates states;
    states.SetRandomSeed(seed);
    ctrl->StartOrRestoreGame(&states);
    bool first = true;
    while (record.turns < maxTurns && !Over()) {
      if (!RunUntil([this] { return InAim() || Over(); })) break;
      if (Over()) break;
      const Fix64PhysImpulse strike =
          first ? Fix64PhysImpulse(Fix64Vec3(Fix64::Zero, Fix64::Zero, Fix64(45)), Fix64Vec3::Zeros) : AimAtLowest();
      first = false;
      PoolPlayer* player = rules->CurrentPlayer();
      player->SetCanStrike(false);  // the cue animation starts
      EXPECT_TRUE(player->Strike(strike));
      Frames(3, 1.0 / 60.0);
      EXPECT_EQ(rules->Cycle().CurrentPhase(), PoolPhase::Strike);  // held for the animation
      player->SetCanStrike(true);
      ++record.turns;
      if (!RunUntil([this] { return rules->Cycle().CurrentPhase() != PoolPhase::Strike; })) break;
    }
    RunUntil([this] { return Over(); }, 400);
    Frames(2, 1.0 / 60.0);
    ctrl->EventOnStartGame.Remove(&record);
    ctrl->EventOnTurnBegin.Remove(&record);
    ctrl->EventBeforeTurnBeginChk.Remove(&record);
    ctrl->EventAfterStrike.Remove(&record);
    ctrl->EventOnTurnEnd.Remove(&record);
    ctrl->EventOnGameOver.Remove(&record);
    return record;
  }

  TableSceneBuilder::TableObjects table;
  PhysicsSimulator* simulator = nullptr;
  PoolRules9Ball* rules = nullptr;
  PoolRulesCtrl* ctrl = nullptr;
};

constexpr int32_t kSeed = 7;
constexpr int kGoldenTurns = 16;
constexpr uint64_t kGoldenFolded = 7777074509799792064ull;

TEST_F(Match9Ball, AScriptedMatchReachesGameOverWithTheEventsInOrder) {
  Build();
  const MatchRecord m = PlayMatch(kSeed);
  ASSERT_TRUE(Over()) << m.turns << " turns";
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
  EXPECT_EQ(m.verdicts.back().rfind("GameOver", 0), 0u) << m.verdicts.back();
  EXPECT_EQ(m.winner, rules->WinPlayerSide());
  EXPECT_TRUE(m.winner == 0 || m.winner == 1);
  // The 9 was potted on a legal shot: it is no longer in play.
  EXPECT_FALSE(rules->BallsInPool().Contains(rules->NineBall()));
}

TEST_F(Match9Ball, TheSameSeedAndStrikesGiveTheSameMatchTwice) {
  Build();
  const MatchRecord first = PlayMatch(kSeed);
  EndRun();
  runtime_ = std::make_unique<Engine::Runtime>(clock_);
  Build();
  const MatchRecord second = PlayMatch(kSeed);
  EXPECT_GT(first.turns, 0);
  EXPECT_EQ(first, second);
  // The same match on every platform of the determinism matrix: the turn-end
  // positions folded into one hash (recorded on x86-64; it changes only when
  // the table simulation or the rules change on purpose).
  uint64_t folded = 1469598103934665603ull;
  for (const std::vector<int64_t>& turn : first.positions) {
    for (int64_t v : turn) {
      for (int i = 0; i < 8; ++i) {
        folded ^= (static_cast<uint64_t>(v) >> (8 * i)) & 0xFFu;
        folded *= 1099511628211ull;
      }
    }
  }
  EXPECT_EQ(first.turns, kGoldenTurns);
  EXPECT_EQ(folded, kGoldenFolded);
}

}  // namespace
