#pragma once
// Headless scenes for the rules tests: the standard table built from its
// file, a rules component, and a frame clock that steps in exact quarter
// seconds. RulesScene holds the debug rules with the engine log captured;
// FakeGameScene a game's rules on the scripted simulator seam.

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <utility>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Fix64PhysImpulse.h"
#include "poolphysics/TableLayout.h"
#include "poolphysics/TableSceneBuilder.h"
#include "rules/IRulesTableSimulator.h"
#include "rules/PoolRulesCtrl.h"
#include "rules/PoolRulesDebug.h"

namespace RulesTest {

using Orvane::PoolPhysics::Ball;
using Orvane::Rules::PoolRulesDebug;
using Orvane::Rules::Cycle::PoolPhase;

// The standard table, built from its file into the current scene.
inline Orvane::PoolPhysics::TableSceneBuilder::TableObjects BuildStandardTable() {
  Orvane::PoolPhysics::TableLayout layout;
  std::string error;
  const bool loaded = Orvane::PoolPhysics::TableLayout::TryLoad(
      std::string(PROJECT_ASSETS_DIR) + "/tables/standard.json", layout, error);
  EXPECT_TRUE(loaded) << error;
  if (!loaded) return {};
  return Orvane::PoolPhysics::TableSceneBuilder::Build(layout);
}

// The first ball of the table with this id, or null.
inline Ball* TableBallWithId(const Orvane::PoolPhysics::TableSceneBuilder::TableObjects& table, int id) {
  for (Ball* b : table.balls) {
    if (b->BallID() == id) return b;
  }
  return nullptr;
}

// A table simulator scripted by the test.
class FakeTableSimulator final : public Orvane::Rules::IRulesTableSimulator {
 public:
  bool Exists() const override { return exists; }
  bool Paused() const override { return paused; }
  void SetPaused(bool value) override { paused = value; }
  bool IsAllBallsSleeping() const override {
    ++restQuestions;
    return restQuestions > awakeAnswers;
  }
  bool IsGhostBall(const Ball& ball) const override {
    return std::find(ghosts.begin(), ghosts.end(), &ball) != ghosts.end();
  }

  void SetFirstCollision(bool armed) override { firstCollision = armed; }
  Orvane::PoolPhysics::PoolEngine* MainEngine() override { return exists ? &engine : nullptr; }
  std::vector<int32_t> BallIds() const override { return {}; }

  bool exists = true;
  bool paused = false;
  bool firstCollision = false;
  // Where the rules' shot recorder joins; a test raises contacts on it.
  Orvane::PoolPhysics::PoolEngine engine;
  // The rest test answers false this many times, then true.
  int awakeAnswers = 0;
  mutable int restQuestions = 0;
  std::vector<const Ball*> ghosts;
};

// The debug rules with their turn flags open to the test.
class OpenDebugRules : public PoolRulesDebug {
 public:
  using PoolRulesDebug::allBallSleep;
  using PoolRulesDebug::forceGameOver;
  using PoolRulesDebug::gameover;
  using PoolRulesDebug::hasStrikeOrder;
  using PoolRulesDebug::parseComplete;
  using PoolRulesDebug::poolInitComplete;
  using PoolRulesDebug::strikeComplete;
  using PoolRulesDebug::timeUp;
  using PoolRulesDebug::turnEnd;
  using PoolRulesDebug::turnInitComplete;
};

class RulesScene : public EngineTest::RuntimeFixture {
 protected:
  static constexpr double kFrame = 0.25;

  void SetUp() override {
    table = BuildStandardTable();
    ASSERT_FALSE(table.balls.empty());
    rules = Engine::SceneObject::Create("Rules")->AddComponent<OpenDebugRules>();
  }

  // Runs frames of a quarter second.
  void Run(int frames) { Frames(frames, kFrame); }
  // Runs frames until the cycle stands in `phase`'s Phase step (at most
  // `limit` frames); the number of frames run.
  int RunUntilInPhase(PoolPhase phase, int limit = 400) {
    int n = 0;
    while (n < limit && !(rules->Cycle().CurrentPhase() == phase &&
                          rules->Cycle().CurrentStep() == Orvane::Rules::Cycle::OrvaneGameCycleMgr::PhaseStep::Phase)) {
      Frame(kFrame);
      ++n;
    }
    return n;
  }
  // The rules' log lines so far.
  std::vector<std::string> RuleLines() const {
    std::vector<std::string> lines;
    for (const auto& e : log.Entries()) {
      if (e.message.rfind("[Rule]", 0) == 0 || e.message.rfind("[Debug Rule]", 0) == 0) lines.push_back(e.message);
    }
    return lines;
  }
  Ball* BallWithId(int id) const { return TableBallWithId(table, id); }
  static bool InPlay(const Ball* ball) {
    return ball->UseFixPhys() && ball->GetSceneObject()->ActiveSelf();
  }

  EngineTest::LogCapture log;
  Orvane::PoolPhysics::TableSceneBuilder::TableObjects table;
  OpenDebugRules* rules = nullptr;
};

// A game's rules (Rules, with its verdict record Verdict) on the standard
// table, driven through the scripted simulator seam: contacts are raised on
// the seam's engine by the test. The controller's events are noted as
// "<what> t<game turn> p<slot>" ("over w<winner>" for the game over).
template <class Rules, class Verdict>
class FakeGameScene : public EngineTest::RuntimeFixture {
 protected:
  using PoolPhase = Orvane::Rules::Cycle::PoolPhase;
  using PoolPlayer = Orvane::Rules::PoolPlayer;
  using PoolRulesBase = Orvane::Rules::PoolRulesBase;
  using Step = Orvane::Rules::Cycle::OrvaneGameCycleMgr::PhaseStep;
  static constexpr double kFrame = 0.25;

  void SetUp() override {
    table = BuildStandardTable();
    ASSERT_FALSE(table.balls.empty());
    rules = Engine::SceneObject::Create("Rules")->template AddComponent<Rules>();
    rules->SetTableSimulator(&fake);
    ctrl = Orvane::Rules::PoolRulesCtrl::GetCtrl(rules);
    ctrl->EventOnStartGame.Add(this, [this](PoolRulesBase*, int t, int p, PoolPlayer*) { Note("start", t, p); });
    ctrl->EventOnTurnBegin.Add(this, [this](PoolRulesBase*, int t, int p, PoolPlayer*) { Note("begin", t, p); });
    ctrl->EventOnTimeOutExpectly.Add(this, [this](PoolRulesBase*, int t, int p, PoolPlayer*) { Note("timeout", t, p); });
    ctrl->EventAfterStrike.Add(this, [this](PoolRulesBase*, int t, int p) { Note("strike", t, p); });
    ctrl->EventOnTurnEnd.Add(this, [this](PoolRulesBase*, int t, int p, PoolPlayer*, std::any) { Note("end", t, p); });
    ctrl->EventOnGameOver.Add(this, [this](PoolRulesBase*, int w, std::any) { events.push_back("over w" + std::to_string(w)); });
  }
  void TearDown() override {
    ctrl->EventOnStartGame.Remove(this);
    ctrl->EventOnTurnBegin.Remove(this);
    ctrl->EventOnTimeOutExpectly.Remove(this);
    ctrl->EventAfterStrike.Remove(this);
    ctrl->EventOnTurnEnd.Remove(this);
    ctrl->EventOnGameOver.Remove(this);
    EngineTest::RuntimeFixture::TearDown();
  }
  void Note(const char* what, int turn, int slot) {
    events.push_back(std::string(what) + " t" + std::to_string(turn) + " p" + std::to_string(slot));
  }
  bool InAim() const {
    return rules->Cycle().CurrentPhase() == PoolPhase::Aim && rules->Cycle().CurrentStep() == Step::Phase;
  }
  bool Over() const { return rules->Cycle().CurrentPhase() == PoolPhase::GameOver; }
  int RunUntilAim(int limit = 100) {
    int n = 0;
    while (n < limit && !InAim()) {
      Frame(kFrame);
      ++n;
    }
    return n;
  }
  Ball* BallWithId(int id) const { return TableBallWithId(table, id); }
  Verdict Last() const { return std::any_cast<Verdict>(rules->LastParseResult()); }

  // Where a shot stops: the next aiming phase or game over.
  virtual bool ShotSettled() const { return InAim() || Over(); }
  // Strikes, raises the recorded contacts on the seam's engine (the ball
  // pairs, then `cushions` contacts of the cue ball with a cushion, then the
  // pots) and runs the shot until ShotSettled.
  void Shot(const std::vector<std::pair<int, int>>& ballPairs, const std::vector<int>& pots, int cushions = 0) {
    using FixedMath::Fix64;
    using FixedMath::Fix64Vec3;
    ASSERT_TRUE(InAim());
    ASSERT_TRUE(rules->CurrentPlayer()->Strike(
        Orvane::PoolPhysics::Fix64PhysImpulse(Fix64Vec3(Fix64::Zero, Fix64::Zero, Fix64(1)), Fix64Vec3::Zeros)));
    // The strike executes and the recorder starts.
    for (int i = 0; i < 20 && rules->Cycle().CurrentPhase() != PoolPhase::Rolling; ++i) Frame(kFrame);
    ASSERT_EQ(rules->Cycle().CurrentPhase(), PoolPhase::Rolling);
    Fix64 t = Fix64::One;
    Fix64Vec3 n = Fix64Vec3::Zeros;
    for (const auto& [a, b] : ballPairs) fake.engine.OnColliding.Invoke(BallWithId(a), BallWithId(b), t, n);
    for (int i = 0; i < cushions; ++i) fake.engine.OnColliding.Invoke(BallWithId(0), table.cushions[0], t, n);
    for (int id : pots) {
      fake.engine.OnColliding.Invoke(BallWithId(id), table.pockets[0], t, n);
      table.pockets[0]->Potted(BallWithId(id));
    }
    for (int i = 0; i < 100 && !ShotSettled(); ++i) Frame(kFrame);
  }

  FakeTableSimulator fake;
  Orvane::PoolPhysics::TableSceneBuilder::TableObjects table;
  Rules* rules = nullptr;
  Orvane::Rules::PoolRulesCtrl* ctrl = nullptr;
  std::vector<std::string> events;
};

}  // namespace RulesTest
