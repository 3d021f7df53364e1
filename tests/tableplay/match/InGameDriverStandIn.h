#pragma once
// A match driver for tests: a component that answers what the table's
// widgets read of the driver from plain fields, and keeps every game-over
// message it was asked to send. It registers as the scene's driver when it
// is created, so a test makes one with
//   auto* driver = Engine::SceneObject::Create("Driver")->AddComponent<InGameDriverStandIn>();
// and fills its facade's rules components (driver->rulesHelper.eightBall =
// ...). onSend, when set, runs inside SendGameOverToServer (to check what
// happened before the message).

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "tableplay/match/IInGameDriver.h"
#include "tableplay/match/InGamePoolRulesHelper.h"

namespace MatchTest {

class InGameDriverStandIn : public Engine::Component, public Orvane::PoolControl::IInGameDriver {
 public:
  using RulesType = Orvane::PoolControl::RulesType;
  using GameType = Orvane::PoolControl::GameType;

  struct GameOverSent {
    std::string winner;
    bool isSelfLeave = false;
  };

  RulesType GetRulesType() const override { return rulesType; }
  GameType GetGameType() const override { return gameType; }
  const std::string& LocalPlayerId() const override { return localPlayerId; }
  Orvane::PoolControl::InGamePoolRulesHelper& PoolRulesHelper() override { return rulesHelper; }
  Orvane::Rules::PoolRulesCtrl* PoolRulesCtrlBall() const override { return rulesCtrl; }
  GameOverEvent& OnGameOver() override { return onGameOver; }
  void SendGameOverToServer(const std::string& winner, bool isSelfLeave) override {
    sent.push_back({winner, isSelfLeave});
    if (onSend) onSend(winner, isSelfLeave);
  }

  RulesType rulesType = RulesType::EightBall;
  GameType gameType = GameType::Local;
  std::string localPlayerId = "1P";
  Orvane::PoolControl::InGamePoolRulesHelper rulesHelper;
  Orvane::Rules::PoolRulesCtrl* rulesCtrl = nullptr;
  GameOverEvent onGameOver;
  std::vector<GameOverSent> sent;
  std::function<void(const std::string&, bool)> onSend;

 protected:
  void OnCreate() override { Register(this); }
};

}  // namespace MatchTest
