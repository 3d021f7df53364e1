// The scene "Game" built headless from the standard table and the stored
// layout, and the practice match on it: the chosen rules alone register,
// the break is given with the ball in hand, and a later turn has the ball
// in hand when the verdict gave it.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>
#include <string>

#include "engine/RuntimeFixture.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/render/RenderHost.h"
#include "engine/tween/TweenManager.h"
#include "poolphysics/CueStriker.h"
#include "rules/PoolRulesBase.h"
#include "tableplay/game/DebugPanel.h"
#include "tableplay/game/GameScene.h"
#include "tableplay/game/PracticeMatch.h"

namespace {

using Orvane::PoolControl::GameLayout;
using Orvane::PoolControl::GameScene;
using Orvane::PoolControl::PracticeMatch;

class GameSceneTest : public EngineTest::RuntimeFixture {
 protected:
  void SetUp() override {
    Engine::Screen::SetSize(720, 1280);
    tweens_ = std::make_unique<Engine::TweenManager>(Runtime());
    host_ = std::make_unique<Engine::RenderHost>(Runtime(), nullptr, &clock_);
    Orvane::PoolPhysics::TableLayout table;
    std::string error;
    ASSERT_TRUE(Orvane::PoolPhysics::TableLayout::TryLoad(std::string(PROJECT_ASSETS_DIR) + "/tables/standard.json",
                                                          table, error))
        << error;
    GameLayout layout;
    ASSERT_TRUE(GameLayout::TryLoad(std::string(PROJECT_ASSETS_DIR) + "/layout/game.json", layout, error)) << error;
    pockets_ = table.pockets.size();
    GameScene::Register(table, layout, &scene_);
    host_->Frame();
    ASSERT_NE(Engine::SceneManager::LoadScene(GameScene::SCENE_NAME), nullptr);
    host_->Frame();
  }
  void TearDown() override {
    match_.reset();
    EndRun();
    tweens_.reset();
    host_.reset();
  }
  template <class Pred>
  bool RunUntil(Pred pred, int limit = 6000) {
    for (int i = 0; i < limit; ++i) {
      if (pred()) return true;
      host_->Frame();
    }
    return pred();
  }
  bool InAim() const {
    using Orvane::Rules::Cycle::OrvaneGameCycleMgr;
    return scene_.rules8Ball->Cycle().CurrentPhase() == Orvane::Rules::Cycle::PoolPhase::Aim &&
           scene_.rules8Ball->Cycle().CurrentStep() == OrvaneGameCycleMgr::PhaseStep::Phase;
  }

  std::unique_ptr<Engine::TweenManager> tweens_;
  std::unique_ptr<Engine::RenderHost> host_;
  GameScene::Objects scene_;
  std::size_t pockets_ = 0;
  std::unique_ptr<PracticeMatch> match_;
};

TEST_F(GameSceneTest, TheSceneHoldsTheTableTheWaitingRulesTheCamerasAndTheControls) {
  Engine::SceneObject* cueBall = Engine::SceneObject::FindWithTag(GameScene::CUE_BALL_TAG);
  ASSERT_NE(cueBall, nullptr);
  auto* ball = cueBall->GetComponent<Orvane::PoolPhysics::Ball>();
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->BallID(), 0);
  EXPECT_EQ(scene_.cue->CueBall(), ball);
  // Neither rules component has registered: both wait inactive.
  EXPECT_FALSE(scene_.rules8BallObject->ActiveSelf());
  EXPECT_FALSE(scene_.rules9BallObject->ActiveSelf());
  EXPECT_EQ(Orvane::Rules::PoolRulesBase::Instance(), nullptr);
  EXPECT_EQ(scene_.pocketCameras.size(), pockets_);
  EXPECT_NE(scene_.simulator, nullptr);
  EXPECT_EQ(Engine::Camera::Main(), scene_.view.topCamera);
  EXPECT_NEAR(scene_.view.topCamera->OrthographicSize(), 26.67f, 1e-3f);
  EXPECT_TRUE(scene_.topView->ActiveInHierarchy());
  EXPECT_FALSE(scene_.strikeView->ActiveSelf());
}

TEST_F(GameSceneTest, EachBallsLookRidesOnItsBody) {
  for (std::size_t i = 0; i < scene_.view.balls.size(); ++i) {
    SCOPED_TRACE(scene_.view.ballIds[i]);
    Engine::Transform* look = scene_.view.balls[i]->GetTransform();
    auto* body = look->Parent()->GetSceneObject().GetComponent<Orvane::PoolPhysics::Ball>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->BallID(), scene_.view.ballIds[i]);
    const Engine::Vector3 at(body->Position());
    EXPECT_NEAR(look->Position().x, at.x, 1e-4f);
    EXPECT_NEAR(look->Position().z, at.z, 1e-4f);
  }
}

TEST_F(GameSceneTest, ThePracticeMatchGivesTheBreakWithTheBallInHand) {
  match_ = std::make_unique<PracticeMatch>();
  ASSERT_TRUE(match_->Start(scene_, 7));
  ASSERT_TRUE(RunUntil([this] { return InAim() && match_->TurnsBegun() == 1; }));
  host_->Frame();
  host_->Frame();
  EXPECT_EQ(Orvane::Rules::PoolRulesBase::Instance(), scene_.rules8Ball);
  EXPECT_FALSE(scene_.rules9BallObject->ActiveSelf());
  EXPECT_EQ(scene_.rules8Ball->TimeLimit(), 99.0f);
  EXPECT_TRUE(scene_.cue->IsFreeBall());
  EXPECT_TRUE(scene_.cue->IsBreakRound());
  EXPECT_TRUE(scene_.topSlider->IsControllable());
}

struct ShotCase {
  std::string name;
  Engine::Vector3 direction;
  float speed;
};

// Whatever the verdict of the break, the next turn's control follows it:
// the ball in hand when the verdict gives it, a break again after a failed
// one.
TEST_F(GameSceneTest, TheTurnAfterTheBreakFollowsTheVerdict) {
  const std::vector<ShotCase> cases = {
      {"a slow roll back that touches nothing", {0.0f, 0.0f, -1.0f}, 2.0f},
      {"the cue ball sent at a head pocket", {0.82f, 0.0f, -0.57f}, 30.0f},
      {"a full break at the rack", {0.0f, 0.0f, 1.0f}, 100.0f},
  };
  int rebreaks = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != &cases.front()) {
      match_.reset();
      TearDown();
      runtime_ = std::make_unique<Engine::Runtime>(clock_);
      SetUp();
    }
    match_ = std::make_unique<PracticeMatch>();
    ASSERT_TRUE(match_->Start(scene_, 7));
    ASSERT_TRUE(RunUntil([this] { return InAim() && match_->TurnsBegun() == 1; }));
    host_->Frame();
    host_->Frame();
    const auto impulse =
        Orvane::PoolPhysics::CueStriker::GetImpulse(c.speed, c.direction.Normalized(), 0.0f, {0.0f, 0.0f}, 0.5f);
    scene_.cue->Strike(0.0f, impulse);
    ASSERT_TRUE(RunUntil([this] { return InAim() && match_->TurnsBegun() == 2; }));
    host_->Frame();
    host_->Frame();
    EXPECT_EQ(scene_.cue->IsFreeBall(), match_->LastHandleCueBall() || match_->LastRebreak());
    EXPECT_EQ(scene_.cue->IsBreakRound(), match_->LastRebreak());
    rebreaks += match_->LastRebreak() ? 1 : 0;
    if (&c == &cases.front()) {
      EXPECT_TRUE(match_->LastRebreak()) << "a break that touches nothing";
    }
  }
  EXPECT_LT(rebreaks, 3) << "some case plays a turn after a real break";
}

SDL_Event KeyDown(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.state = SDL_PRESSED;
  return e;
}

TEST_F(GameSceneTest, TheDeveloperPanelStaysHiddenUntilItsKeyShowsIt) {
  using Orvane::PoolControl::DebugPanel;
  auto* panel = Engine::SceneObject::Create("DeveloperPanel")->AddComponent<DebugPanel>();
  host_->Frame();
  EXPECT_FALSE(panel->Shown());
  host_->Inject(KeyDown(SDLK_a));
  host_->Frame();
  EXPECT_FALSE(panel->Shown()) << "another key";
  host_->Inject(KeyDown(SDLK_BACKQUOTE));
  host_->Frame();
  EXPECT_TRUE(panel->Shown());
  host_->Inject(KeyDown(SDLK_BACKQUOTE));
  host_->Frame();
  EXPECT_FALSE(panel->Shown());
}

TEST(DebugPanel, EachOperationHasOneButton) {
  using Orvane::PoolControl::DebugPanel;
  const auto& buttons = DebugPanel::Buttons();
  std::set<std::string_view> labels;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    labels.insert(buttons[i].label);
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(buttons[i].operation == buttons[j].operation) << buttons[i].label;
  }
  EXPECT_EQ(labels.size(), buttons.size());
  EXPECT_EQ(buttons.size(), 32u);
}

}  // namespace
