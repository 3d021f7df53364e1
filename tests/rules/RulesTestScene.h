#pragma once
// A headless scene for the rules tests: the standard table built from its
// file, a rules component, the engine log captured, and a frame clock that
// steps in exact quarter seconds.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "poolphysics/TableLayout.h"
#include "poolphysics/TableSceneBuilder.h"
#include "rules/IRulesTableSimulator.h"
#include "rules/PoolRulesDebug.h"

namespace RulesTest {

using Orvane::PoolPhysics::Ball;
using Orvane::Rules::PoolRulesDebug;
using Orvane::Rules::Cycle::PoolPhase;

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
    Orvane::PoolPhysics::TableLayout layout;
    std::string error;
    ASSERT_TRUE(Orvane::PoolPhysics::TableLayout::TryLoad(std::string(PROJECT_ASSETS_DIR) + "/tables/standard.json",
                                                          layout, error))
        << error;
    table = Orvane::PoolPhysics::TableSceneBuilder::Build(layout);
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
  Ball* BallWithId(int id) const {
    for (Ball* b : table.balls) {
      if (b->BallID() == id) return b;
    }
    return nullptr;
  }
  static bool InPlay(const Ball* ball) {
    return ball->UseFixPhys() && ball->GetSceneObject()->ActiveSelf();
  }

  EngineTest::LogCapture log;
  Orvane::PoolPhysics::TableSceneBuilder::TableObjects table;
  OpenDebugRules* rules = nullptr;
};

}  // namespace RulesTest
