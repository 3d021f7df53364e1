#pragma once
// The match HUD on a headless canvas, driven by a game's rules on the
// standard table through the scripted simulator seam (the rules tests'
// FakeGameScene): the match tests' driver stand-in gives the HUD the rules
// type, the game type, the local id, the rules facade and the controller,
// and the scene records what the HUD sends through it and what it loads
// through a recording scene loader (standing in for the front end's).

#include <gtest/gtest.h>

#include <any>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "rules/PoolPlayerSetting.h"
#include "rules/PoolRules8Ball.h"
#include "rules/PoolRules9Ball.h"
#include "rules/RulesTestScene.h"
#include "tableplay/ISceneLoader.h"
#include "tableplay/hud/InGameUIBuilder.h"
#include "tableplay/hud/InGameUIManager.h"
#include "tableplay/messages/TableData.h"
#include "tableplay/match/InGameDriverStandIn.h"

namespace HudTest {

// Everything the HUD asks of the front end and the driver, in call order.
using CallLog = std::vector<std::string>;

class RecordingLoader final : public Orvane::PoolControl::ISceneLoader {
 public:
  explicit RecordingLoader(CallLog& log) : log_(log) {}
  void LoadScene(std::string_view sceneName, bool needTransition) override {
    log_.push_back("load " + std::string(sceneName) + (needTransition ? " through the transition" : ""));
  }

 private:
  CallLog& log_;
};

template <class Rules, class Verdict>
class HudMatchScene : public RulesTest::FakeGameScene<Rules, Verdict> {
 protected:
  using Base = RulesTest::FakeGameScene<Rules, Verdict>;
  using Hud = Orvane::PoolControl::InGameUIManager;

  void SetUp() override {
    tweens = std::make_unique<Engine::TweenManager>(this->Runtime());
    Base::SetUp();
    if (this->HasFatalFailure()) return;
    this->rules->SetTimeLimit(100.0f);
    Orvane::PoolControl::ISceneLoader::Install(&loader);
    canvasObject = Engine::SceneObject::Create("Canvas");
    canvasObject->AddComponent<Engine::Canvas>();
    Orvane::PoolControl::InGameUILayout layout;
    layout.youWillHideSeconds = 1.0f;
    hud = Orvane::PoolControl::InGameUIBuilder::Build(*canvasObject, layout);
  }
  void TearDown() override {
    Orvane::PoolControl::ISceneLoader::Uninstall(&loader);
    Base::TearDown();
    tweens.reset();
  }

  // Starts the HUD with the driver of this game type, then the match with
  // the players' ids (empty: no settings), from these phases when given.
  template <class States>
  void StartMatch(States& states, Orvane::PoolControl::GameType type, std::array<std::string, 2> ids = {"1P", "2P"}) {
    ConnectDriver(type);
    hud->Init(driver);
    if (!ids[0].empty() || !ids[1].empty()) {
      using Pair = typename States::SettingPair;
      using Setting = typename Pair::value_type;
      states.SetPlayerSetting(Pair{Setting(Orvane::Rules::PlayerType::Default, ids[0]),
                                   Setting(Orvane::Rules::PlayerType::Default, ids[1])});
    }
    this->rules->InitGame({}, &states);
    this->RunUntilAim();
  }
  // The driver stand-in over the scene's rules; "leave" is recorded with
  // the winner it names.
  void ConnectDriver(Orvane::PoolControl::GameType type) {
    using Orvane::PoolControl::RulesType;
    constexpr bool nine = std::is_same_v<Rules, Orvane::Rules::PoolRules9Ball>;
    driver = Engine::SceneObject::Create("Driver")->AddComponent<MatchTest::InGameDriverStandIn>();
    driver->rulesType = nine ? RulesType::NineBall : RulesType::EightBall;
    driver->gameType = type;
    driver->rulesCtrl = this->ctrl;
    if constexpr (nine) {
      driver->rulesHelper.nineBall = this->rules;
    } else {
      driver->rulesHelper.eightBall = this->rules;
    }
    driver->rulesHelper.SetRulesType(driver->rulesType);
    driver->onSend = [this](const std::string& winner, bool isSelfLeave) {
      if (isSelfLeave) calls.push_back("send leave, " + winner + " wins");
    };
  }
  // The driver's own game-over event (a local end, or the server's).
  void RaiseDriverGameOver(const std::string& winner, const std::string& loser) {
    driver->OnGameOver().Invoke(winner, loser, false, std::any{});
  }

  // Whether a HUD object is switched on.
  static bool On(const Engine::Component* c) { return c != nullptr && c->GetSceneObject()->ActiveSelf(); }
  // Runs frames of the scene's quarter second for this long.
  void Wait(double seconds) {
    for (double t = 0.0; t < seconds - 1e-9; t += Base::kFrame) this->Frame(Base::kFrame);
  }

  std::unique_ptr<Engine::TweenManager> tweens;
  Engine::SceneObject* canvasObject = nullptr;
  Hud* hud = nullptr;
  CallLog calls;
  RecordingLoader loader{calls};
  MatchTest::InGameDriverStandIn* driver = nullptr;
};

}  // namespace HudTest
