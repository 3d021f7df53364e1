// The scene "Game" built headless from the standard table and the stored
// layout, and the match its driver plays with no set-up record (a Local
// match at this device): the chosen rules alone register, the break is
// given to the device, and a later turn has the ball in hand when the
// verdict gave it.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>
#include <string>

#include "engine/RuntimeFixture.h"
#include "engine/render/InputDrag.h"
#include "engine/ui/RectTransform.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/render/RenderHost.h"
#include "engine/tween/TweenManager.h"
#include "poolphysics/CueStriker.h"
#include "rules/PoolRulesBase.h"
#include "tableplay/game/DebugPanel.h"
#include "tableplay/game/GameScene.h"
#include "network/DataManager.h"
#include "tableplay/match/InGameDriverStandIn.h"

namespace {

using Orvane::PoolControl::GameLayout;
using Orvane::PoolControl::GameScene;
using Orvane::PoolControl::RulesType;

class GameSceneTest : public EngineTest::RuntimeFixture {
 protected:
  void SetUp() override {
    // Each run starts with no set-up record.
    hub_.SetTableData(nullptr);
    if (withHub_) Orvane::PoolControl::ITableDataHub::Install(&hub_);
    Engine::Screen::SetSize(720, 1280);
    tweens_ = std::make_unique<Engine::TweenManager>(Runtime());
    host_ = std::make_unique<Engine::RenderHost>(Runtime(), nullptr, &clock_);
    Orvane::PoolPhysics::TableLayout table;
    std::string error;
    ASSERT_TRUE(Orvane::PoolPhysics::TableLayout::TryLoad(std::string(PROJECT_ASSETS_DIR) + "/tables/standard.json",
                                                          table, error))
        << error;
    ASSERT_TRUE(GameLayout::TryLoad(std::string(PROJECT_ASSETS_DIR) + "/layout/game.json", layout_, error)) << error;
    pockets_ = table.pockets.size();
    GameScene::Register(table, layout_, &scene_, rulesType_);
    host_->Frame();
    ASSERT_NE(Engine::SceneManager::LoadScene(GameScene::SCENE_NAME), nullptr);
    ASSERT_NE(scene_.driver, nullptr);
    turnsBegun_ = 0;
    scene_.driver->OnTurnBegin.Add(this, [this](int, int, auto) { ++turnsBegun_; });
    scene_.driver->OnTurnEnd.Add(this, [this](int, int, auto, Orvane::PoolControl::BallResult result) {
      lastResult_ = result;
    });
    host_->Frame();
  }
  void TearDown() override {
    EndRun();
    Orvane::PoolControl::ITableDataHub::Uninstall(&hub_);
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
  // The chosen rules wait for the strike of the player on turn.
  bool InAim() const {
    using Orvane::Rules::Cycle::OrvaneGameCycleMgr;
    const Orvane::Rules::PoolRulesBase* rules = Orvane::Rules::PoolRulesBase::Instance();
    return rules != nullptr && rules->Cycle().CurrentPhase() == Orvane::Rules::Cycle::PoolPhase::Aim &&
           rules->Cycle().CurrentStep() == OrvaneGameCycleMgr::PhaseStep::Phase;
  }

  // The driver's match run to the break's aim, with the control facade's
  // queued turn begin played.
  void StartPractice() {
    ASSERT_TRUE(RunUntil([this] { return InAim() && turnsBegun_ == 1; }));
    for (int i = 0; i < 30; ++i) host_->Frame();
  }
  // Pointer input at screen points (pixels from the bottom left, y up).
  void Press(Engine::Vector3 at) {
    host_->Inject(EngineTest::MouseButton(true, static_cast<int>(at.x), Engine::Screen::Height() - 1 - static_cast<int>(at.y)));
    host_->Frame();
  }
  void MoveTo(Engine::Vector3 at) {
    host_->Inject(
        EngineTest::MouseMotion(static_cast<int>(at.x), Engine::Screen::Height() - 1 - static_cast<int>(at.y), true));
    host_->Frame();
  }
  void Release(Engine::Vector3 at) {
    host_->Inject(EngineTest::MouseButton(false, static_cast<int>(at.x), Engine::Screen::Height() - 1 - static_cast<int>(at.y)));
    host_->Frame();
  }
  // A canvas element's middle on the screen (the canvas is at its reference
  // size here, one unit a pixel).
  static Engine::Vector3 ScreenOf(const GameLayout::Box& box) {
    return {360.0f + box.position.x, 640.0f + box.position.y, 0.0f};
  }

  std::unique_ptr<Engine::TweenManager> tweens_;
  std::unique_ptr<Engine::RenderHost> host_;
  GameLayout layout_;
  GameScene::Objects scene_;
  std::size_t pockets_ = 0;
  bool withHub_ = true;
  RulesType rulesType_ = RulesType::EightBall;
  Orvane::Network::DataManager hub_;
  int turnsBegun_ = 0;
  Orvane::PoolControl::BallResult lastResult_;
};

// The scene with no data hub installed: its driver plays no match.
class GameSceneWithoutHub : public GameSceneTest {
 protected:
  void SetUp() override {
    withHub_ = false;
    GameSceneTest::SetUp();
  }
};

TEST_F(GameSceneWithoutHub, TheSceneHoldsTheTableTheWaitingRulesTheCamerasAndTheControls) {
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

// With no set-up record the driver stores and plays the hub's Local record:
// both players at this device, 99 s a turn, the scene's default rules, the
// break given to the device with the HUD showing.
struct DefaultRulesCase {
  std::string name;
  RulesType rulesType;
};

TEST_F(GameSceneTest, WithNoRecordTheDriverPlaysALocalMatchOfTheScenesDefaultRules) {
  const std::vector<DefaultRulesCase> cases = {
      {"8-ball, the default", RulesType::EightBall},
      {"9-ball on request", RulesType::NineBall},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != &cases.front()) {
      TearDown();
      runtime_ = std::make_unique<Engine::Runtime>(clock_);
      rulesType_ = c.rulesType;
      SetUp();
    }
    StartPractice();
    const bool nine = c.rulesType == RulesType::NineBall;
    Orvane::Rules::PoolRulesBase* chosen = nine ? static_cast<Orvane::Rules::PoolRulesBase*>(scene_.rules9Ball)
                                                : static_cast<Orvane::Rules::PoolRulesBase*>(scene_.rules8Ball);
    EXPECT_EQ(Orvane::Rules::PoolRulesBase::Instance(), chosen);
    EXPECT_FALSE((nine ? scene_.rules8BallObject : scene_.rules9BallObject)->ActiveSelf());
    EXPECT_EQ(scene_.driver->GetRulesType(), c.rulesType);
    EXPECT_EQ(scene_.driver->GetGameType(), Orvane::PoolControl::GameType::Local);
    ASSERT_NE(hub_.TableRecord(), nullptr) << "the Local record is stored";
    EXPECT_EQ(hub_.TableRecord()->table_style, nine ? "NineBall" : "EightBall");
    EXPECT_EQ(scene_.driver->poolRulesHelper.TimeLimit(), 99.0f);
    EXPECT_TRUE(scene_.cue->IsBreakRound());
    EXPECT_FALSE(scene_.cue->IsFreeBall()) << "the break is played from the rack's own cue-ball spot";
    EXPECT_TRUE(scene_.topSlider->IsControllable());
    EXPECT_TRUE(scene_.hud->GetSceneObject()->ActiveInHierarchy());
  }
}

// The HUD is built from the layout file but shows nothing before a match
// driver starts it (the scene's own driver starts no match without a data
// hub).
TEST_F(GameSceneWithoutHub, TheHudIsPlacedFromTheLayoutAndShowsOnceADriverStartsIt) {
  using Orvane::PoolControl::InGameUIManager;
  InGameUIManager* hud = scene_.hud;
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(&hud->GetTransform()->Parent()->GetSceneObject(), scene_.canvas->GetSceneObject());
  EXPECT_FALSE(hud->GetSceneObject()->ActiveSelf());
  struct Placed {
    std::string name;
    Engine::Component* element;
    GameLayout::Box box;
  };
  const std::vector<Placed> placed = {
      {"player panel 0", hud->UIPlayers[0], layout_.players[0]},
      {"player panel 1", hud->UIPlayers[1], layout_.players[1]},
      {"timer bar", hud->imgTimerBar, layout_.timerBar},
      {"back button", hud->btnBack, layout_.backButton},
      {"pause button", hud->btnPause, layout_.pauseButton},
      {"centre tips", hud->UITips, layout_.tips},
      {"solids rack", hud->inGameUIBall[0], layout_.racks[0]},
      {"stripes rack", hud->inGameUIBall[1], layout_.racks[1]},
      {"single rack", hud->inGameUIBall[2], layout_.racks[2]},
  };
  for (const auto& p : placed) {
    SCOPED_TRACE(p.name);
    ASSERT_NE(p.element, nullptr);
    const Engine::RectTransform* rect = p.element->GetSceneObject()->GetComponent<Engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->AnchoredPosition(), p.box.position);
    EXPECT_EQ(rect->SizeDelta(), p.box.size);
  }
  EXPECT_EQ(hud->UITips->youWillHideSeconds, layout_.youWillHideSeconds);

  hud->Init(nullptr);
  EXPECT_FALSE(hud->GetSceneObject()->ActiveSelf()) << "no driver, no HUD";
  auto* driver = Engine::SceneObject::Create("Driver")->AddComponent<MatchTest::InGameDriverStandIn>();
  driver->rulesType = Orvane::PoolControl::RulesType::EightBall;
  driver->rulesHelper.eightBall = scene_.rules8Ball;
  driver->rulesCtrl = Orvane::Rules::PoolRulesCtrl::GetCtrl(scene_.rules8Ball);
  hud->Init(driver);
  EXPECT_TRUE(hud->GetSceneObject()->ActiveInHierarchy());
}

// The cue at the cue ball is the 3D cue, shown for the break, with the
// strike camera on it looking at the ball; the table look's own cue is off.
TEST_F(GameSceneTest, TheBreakShowsThe3DCueWithTheStrikeCameraLookingAtTheBall) {
  StartPractice();
  ASSERT_NE(scene_.cue3D, nullptr);
  EXPECT_EQ(scene_.cue->cue3D.Get(), scene_.cue3D);
  ASSERT_NE(scene_.cue3D->cueRoot.Get(), nullptr);
  EXPECT_TRUE(scene_.cue3D->cueRoot.Get()->ActiveInHierarchy());
  EXPECT_FALSE(scene_.view.cue->GetSceneObject()->ActiveInHierarchy());
  const Engine::Vector3 ball(scene_.cue->CueBall()->Position());
  const Engine::Transform* camera = scene_.strikeCamera->GetTransform();
  const Engine::Vector3 toBall = (ball - camera->Position()).Normalized();
  EXPECT_GT(Engine::Vector3::Dot(toBall, camera->Forward()), 0.999f);
  EXPECT_GT(Engine::Vector3::Dot(toBall, scene_.cue->AimDirection()), 0.5f) << "behind the ball along the aim";
}

// The view drags take their fields from the layout and read the pointer
// through the camera of their view; at the break every widget of the scene
// is controllable.
TEST_F(GameSceneTest, TheViewDragsAndTheFineAimWheelAreControlsOfTheirViews) {
  StartPractice();
  struct Drag {
    std::string name;
    Orvane::PoolControl::TopCamCtrl* drag;
    Engine::SceneObject* view;
    bool isTopView;
    const Engine::Camera* camera;
  };
  const std::vector<Drag> drags = {
      {"top view", scene_.topViewDrag, scene_.topView, true, scene_.view.topCamera},
      {"strike view", scene_.strikeViewDrag, scene_.strikeView, false, scene_.strikeCamera},
  };
  for (const auto& d : drags) {
    SCOPED_TRACE(d.name);
    ASSERT_NE(d.drag, nullptr);
    EXPECT_EQ(d.drag->GetTransform()->Parent(), &d.view->GetTransform());
    EXPECT_EQ(d.drag->GetTransform()->GetSiblingIndex(), 0u) << "behind the view's other widgets";
    EXPECT_EQ(d.drag->isTopView, d.isTopView);
    EXPECT_EQ(d.drag->topCam.Get(), d.camera);
    EXPECT_EQ(d.drag->rotateSpeed, layout_.viewDrag.rotateSpeed);
    EXPECT_EQ(d.drag->clickBallDistance, layout_.viewDrag.clickBallDistance);
    EXPECT_EQ(d.drag->dragFrame, layout_.viewDrag.dragFrame);
    EXPECT_EQ(d.drag->enableClickAim, layout_.viewDrag.enableClickAim);
    EXPECT_TRUE(d.drag->IsControllable());
  }
  ASSERT_NE(scene_.preciseAim, nullptr);
  EXPECT_TRUE(scene_.preciseAim->IsControllable());
}

// Gestures injected on the built scene reach its widgets: the fine-aim wheel
// turns the aim, and with the ball in hand the view drag carries the cue
// ball to where the pointer lets it go.
TEST_F(GameSceneTest, GesturesOnTheSceneTurnTheAimAndMoveTheBallInHand) {
  StartPractice();
  // A break that times out gives the next player the break with the ball
  // in hand.
  ASSERT_TRUE(RunUntil([this] { return InAim() && turnsBegun_ == 2; }, 7000));
  ASSERT_TRUE(lastResult_.IsTimeOut() && lastResult_.HandleCueBall);
  for (int i = 0; i < 30; ++i) host_->Frame();
  ASSERT_TRUE(scene_.cue->IsFreeBall());
  const float aim = scene_.cue->AimDirectionAngle();
  // The HUD's stripes rack lies over the wheel's right part (its balls are
  // buttons of their own): the press is on the wheel's left edge.
  const Engine::Vector3 wheel = ScreenOf(layout_.preciseAim);
  Press(wheel + Engine::Vector3{-45.0f, 0.0f, 0.0f});
  MoveTo(wheel + Engine::Vector3{-145.0f, 0.0f, 0.0f});
  Release(wheel + Engine::Vector3{-145.0f, 0.0f, 0.0f});
  EXPECT_NEAR(scene_.cue->AimDirectionAngle(), aim + 0.5f, 1e-4f) << "100 pixels left turn +0.5 degree";

  Orvane::PoolPhysics::Ball* ball = scene_.cue->CueBall();
  const Engine::Vector3 from(ball->Position());
  // Further behind the head string, where the break allows it.
  const Engine::Vector3 to = from + Engine::Vector3{2.0f, 0.0f, -2.0f};
  const Engine::Camera& top = *scene_.view.topCamera;
  Press(top.WorldToScreenPoint(from));
  EXPECT_TRUE(scene_.topViewDrag->IsDragBall());
  for (int i = 1; i <= 4; ++i) MoveTo(top.WorldToScreenPoint(from + (to - from) * (static_cast<float>(i) / 4.0f)));
  Release(top.WorldToScreenPoint(to));
  host_->Frame();
  const Engine::Vector3 at(ball->Position());
  EXPECT_NEAR(at.x, to.x, 0.05f);
  EXPECT_NEAR(at.z, to.z, 0.05f);
  EXPECT_FALSE(scene_.topViewDrag->IsDragBall());
}

struct ShotCase {
  std::string name;
  Engine::Vector3 direction;
  float speed;
};

// Whatever the verdict of the break, the next turn's control follows it:
// the ball in hand when the verdict gives it, a break again after a failed
// one (the player on turn back in the break phase).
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
      TearDown();
      runtime_ = std::make_unique<Engine::Runtime>(clock_);
      SetUp();
    }
    StartPractice();
    const auto impulse =
        Orvane::PoolPhysics::CueStriker::GetImpulse(c.speed, c.direction.Normalized(), 0.0f, {0.0f, 0.0f}, 0.5f);
    scene_.cue->Strike(0.0f, impulse);
    ASSERT_TRUE(RunUntil([this] { return InAim() && turnsBegun_ == 2; }));
    for (int i = 0; i < 30; ++i) host_->Frame();
    EXPECT_EQ(scene_.cue->IsFreeBall(), lastResult_.HandleCueBall);
    EXPECT_EQ(scene_.cue->IsBreakRound(), lastResult_.Rebreak);
    EXPECT_EQ(scene_.driver->IsBreakRound(), lastResult_.Rebreak);
    rebreaks += lastResult_.Rebreak ? 1 : 0;
    if (&c == &cases.front()) {
      EXPECT_TRUE(lastResult_.Rebreak) << "a break that touches nothing";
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
