#pragma once
// A headless pool scene for the cue-control tests: a window-less render host
// at 720 x 1280 on a fixed clock (one frame = one fixed step of 1/60 s), a
// tween manager, a canvas with the strike slider, the accuracy needle, the
// cue state wired to its stand-ins, and optionally the standard table with
// its simulator and a game's rules.
//
// The top-view slider stands in the middle of the canvas, 1100 pixels high;
// its knob goes from local y 500 (power 0) to -500 (power 1), so a drag of
// the pointer by n pixels down sets the power n / 1000.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/render/InputDrag.h"
#include "engine/render/RenderHost.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "poolphysics/TableLayout.h"
#include "poolphysics/TableSceneBuilder.h"
#include "rules/Pool8BallGameStates.h"
#include "rules/PoolRules8Ball.h"
#include "rules/PoolRulesCtrl.h"
#include "simulator/PhysicsSimulator.h"
#include "tableplay/control/CameraMovement.h"
#include "tableplay/control/CueDisplay3D.h"
#include "tableplay/control/CueStrikeSlider.h"
#include "tableplay/control/LineDrawer.h"
#include "tableplay/control/MasseCtrl.h"
#include "tableplay/control/PoolActManager.h"
#include "tableplay/control/PoolControlManager.h"
#include "tableplay/control/SidingBall.h"
#include "tableplay/control/StrikeNoise.h"

namespace ControlTest {

using Orvane::PoolControl::CueStrikeSlider;
using Orvane::PoolControl::PoolActManager;
using Orvane::PoolControl::PoolControlManager;
using Orvane::PoolControl::StrikeNoise;

class ControlScene : public EngineTest::RuntimeFixture {
 protected:
  static constexpr float kSliderMinY = 500.0f;
  static constexpr float kSliderMaxY = -500.0f;
  // The knob's screen position at power 0.
  static constexpr float kKnobX = 360.0f;
  static constexpr float kKnobY = 640.0f + kSliderMinY;

  ControlScene() { MakeHost(); }
  void TearDown() override {
    EndRun();
    tweens_.reset();
    host_.reset();
    Engine::Screen::SetSize(720, 1280);
  }

  void MakeHost() {
    Engine::Screen::SetSize(720, 1280);
    tweens_ = std::make_unique<Engine::TweenManager>(Runtime());
    host_ = std::make_unique<Engine::RenderHost>(Runtime(), nullptr, &clock_);
  }
  // A new run with a new host and tween manager; the scene must be built again.
  void NewRun() {
    EndRun();
    tweens_.reset();
    host_.reset();
    runtime_ = std::make_unique<Engine::Runtime>(clock_);
    MakeHost();
  }

  // The controls: cue state, needle, sliders, views and stand-ins.
  void BuildControls() {
    canvasObject = Engine::SceneObject::Create("Canvas");
    canvas = canvasObject->AddComponent<Engine::Canvas>();
    cue = PoolActManager::Instance();
    facade = PoolControlManager::Instance();
    controlUI = Element("ControlUI", 0, 0, 720, 1280, canvasObject);
    topView = Element("TopView", 0, 0, 720, 1280, controlUI);
    strikeView = Element("StrikeView", 0, 0, 720, 1280, controlUI);
    strikeCamera = Engine::SceneObject::Create("StrikeCamera");
    panel = Engine::SceneObject::Create("SidingMassePanel");
    topSlider = MakeSlider("TopSlider", topView);
    strikeSlider = MakeSlider("StrikeSlider", strikeView);
    Engine::SceneObject* needleObject = Element("Needle", 0, 300, 200, 100, controlUI);
    noise = needleObject->AddComponent<StrikeNoise>();
    needlePoint = Engine::SceneObject::Create("NeedlePoint", &needleObject->GetTransform());
    noise->accuratePoint = needlePoint;
    drawer = Engine::SceneObject::Create("LineDrawer")->AddComponent<Orvane::PoolControl::LineDrawer>();
    cue3D = Engine::SceneObject::Create("Cue3D")->AddComponent<Orvane::PoolControl::CueDisplay3D>();
    spin = Engine::SceneObject::Create("SidingBall")->AddComponent<Orvane::PoolControl::SidingBall>();
    masse = Engine::SceneObject::Create("MasseCtrl")->AddComponent<Orvane::PoolControl::MasseCtrl>();
    cue->lineDrawer = drawer;
    cue->strikeNoise = noise;
    cue->cue3D = cue3D;
    cue->sidingBall = {spin};
    cue->masseCtrl = {masse};
    cue->controlUnits = {topSlider, strikeSlider, spin, masse};
    cue->topViewController = topView;
    cue->strikeViewController = strikeView;
    cue->strikeViewCamera = strikeCamera;
    cue->sidingMassePanel = panel;
    cue->ControlUI = controlUI;
    cue->topViewCueStrikeSlider = topSlider;
    cue->strikeViewCueStrikeSlider = strikeSlider;
    cue->currentCueStrikeSlider = topSlider;
    strikeView->SetActive(false);
    camera = CameraMovement::Instance();
  }

  // The standard table and its simulator.
  void BuildTable() {
    Orvane::PoolPhysics::TableLayout layout;
    std::string error;
    ASSERT_TRUE(Orvane::PoolPhysics::TableLayout::TryLoad(std::string(PROJECT_ASSETS_DIR) + "/tables/standard.json",
                                                          layout, error))
        << error;
    table = Orvane::PoolPhysics::TableSceneBuilder::Build(layout);
    simulator = Engine::SceneObject::Create("PhysicsSimulator")->AddComponent<Orvane::PoolPhysics::PhysicsSimulator>();
    simulator->SetTableObjects(table.cushions, table.pockets);
    ballsById.assign(16, nullptr);
    for (auto* b : table.balls) {
      if (b->BallID() >= 0 && b->BallID() < 16) ballsById[static_cast<std::size_t>(b->BallID())] = b;
    }
  }

  // 8-ball rules on the table, started from the seed's rack and run to the
  // break's aiming phase.
  void Build8BallRules(int seed = 7) {
    rules = Engine::SceneObject::Create("Rules")->AddComponent<Orvane::Rules::PoolRules8Ball>();
    rules->SetTimeLimit(99.0f);
    ctrl = Orvane::Rules::PoolRulesCtrl::GetCtrl(rules);
    ASSERT_NE(ctrl, nullptr);
    Frame();
    Orvane::Rules::Pool8BallGameStates states;
    states.SetRandomSeed(seed);
    ctrl->StartOrRestoreGame(&states);
    ASSERT_TRUE(RunUntil([this] { return InAim(); }));
  }

  bool InAim() const {
    using Orvane::Rules::Cycle::OrvaneGameCycleMgr;
    return rules->Cycle().CurrentPhase() == Orvane::Rules::Cycle::PoolPhase::Aim &&
           rules->Cycle().CurrentStep() == OrvaneGameCycleMgr::PhaseStep::Phase;
  }

  // One frame of the host: exactly one fixed step.
  void Frame() { host_->Frame(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  template <class Pred>
  bool RunUntil(Pred pred, int limit = 3000) {
    for (int i = 0; i < limit; ++i) {
      if (pred()) return true;
      Frame();
    }
    return pred();
  }

  // Pointer input at screen points (pixels from the bottom left, y up),
  // given to SDL in window coordinates (y down).
  static SDL_Event Button(bool down, float x, float y) {
    return EngineTest::MouseButton(down, static_cast<int>(x), Engine::Screen::Height() - 1 - static_cast<int>(y));
  }
  static SDL_Event Motion(float x, float y) {
    return EngineTest::MouseMotion(static_cast<int>(x), Engine::Screen::Height() - 1 - static_cast<int>(y), true);
  }
  void Press(float x, float y) {
    host_->Inject(Button(true, x, y));
    Frame();
  }
  void MoveTo(float x, float y) {
    host_->Inject(Motion(x, y));
    Frame();
  }
  void Release(float x, float y) {
    host_->Inject(Button(false, x, y));
    Frame();
  }
  // Presses the knob at power 0 and drags it down by each of the steps (in
  // pixels, from the press), one frame each; the pointer stays down.
  void PressAndDrag(const std::vector<float>& downBy) {
    Press(kKnobX, kKnobY);
    for (float d : downBy) MoveTo(kKnobX, kKnobY - d);
  }

  Engine::SceneObject* Element(const std::string& name, float x, float y, float w, float h, Engine::SceneObject* parent) {
    Engine::SceneObject* o = Engine::SceneObject::Create(name, &parent->GetTransform());
    Engine::RectTransform* rt = Engine::RectTransform::Of(*o);
    rt->SetAnchoredPosition({x, y});
    rt->SetSizeDelta({w, h});
    return o;
  }
  CueStrikeSlider* MakeSlider(const std::string& name, Engine::SceneObject* view) {
    Engine::SceneObject* o = Element(name, 0, 0, 160, 1100, view);
    o->AddComponent<Engine::Image>();
    Engine::SceneObject* knob = Element(name + "Knob", 0, kSliderMinY, 120, 60, o);
    Engine::SceneObject* scale = Element(name + "Scale", 0, 0, 40, 1000, o);
    Engine::SceneObject* blacker = Element(name + "Blacker", 0, 0, 40, 1000, o);
    Engine::SceneObject* label = Element(name + "Label", 0, 0, 200, 60, o);
    auto* slider = o->AddComponent<CueStrikeSlider>();
    slider->m_SliderMinY = kSliderMinY;
    slider->m_SliderMaxY = kSliderMaxY;
    slider->m_SliderButton = knob->AddComponent<Engine::Image>();
    slider->m_PowerScale = scale->AddComponent<Engine::Image>();
    auto* fill = blacker->AddComponent<Engine::Image>();
    fill->SetType(Engine::Image::Type::Filled);
    slider->m_PowerScaleBlacker = fill;
    slider->accurateCanvas = label->AddComponent<Engine::CanvasGroup>();
    slider->accurateLabel = label->AddComponent<Engine::Text>();
    slider->UIRoot = canvas;
    label->SetActive(false);
    return slider;
  }

  std::unique_ptr<Engine::TweenManager> tweens_;
  std::unique_ptr<Engine::RenderHost> host_;

  Engine::SceneObject* canvasObject = nullptr;
  Engine::Canvas* canvas = nullptr;
  PoolActManager* cue = nullptr;
  PoolControlManager* facade = nullptr;
  Engine::SceneObject* controlUI = nullptr;
  Engine::SceneObject* topView = nullptr;
  Engine::SceneObject* strikeView = nullptr;
  Engine::SceneObject* strikeCamera = nullptr;
  Engine::SceneObject* panel = nullptr;
  Engine::SceneObject* needlePoint = nullptr;
  CueStrikeSlider* topSlider = nullptr;
  CueStrikeSlider* strikeSlider = nullptr;
  StrikeNoise* noise = nullptr;
  Orvane::PoolControl::LineDrawer* drawer = nullptr;
  Orvane::PoolControl::CueDisplay3D* cue3D = nullptr;
  Orvane::PoolControl::SidingBall* spin = nullptr;
  Orvane::PoolControl::MasseCtrl* masse = nullptr;
  CameraMovement* camera = nullptr;

  Orvane::PoolPhysics::TableSceneBuilder::TableObjects table;
  Orvane::PoolPhysics::PhysicsSimulator* simulator = nullptr;
  std::vector<Orvane::PoolPhysics::Ball*> ballsById;
  Orvane::Rules::PoolRules8Ball* rules = nullptr;
  Orvane::Rules::PoolRulesCtrl* ctrl = nullptr;
};

}  // namespace ControlTest
