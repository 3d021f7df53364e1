#pragma once
// IInGameDriver: what the table's widgets read of the match driver of the
// pool scene: the rules type, the kind of match, the local player's id, the
// rules facade and the rules controller of the chosen rules, the game-over
// event, and the leave message to the server.
//
// The scene's driver is a component that implements this interface and
// registers itself (Register, usually in its OnCreate). Find answers the
// registered driver while its component lives, so a driver is forgotten with
// its scene; a later registration replaces an earlier one. A scene without a
// driver (the widget tests) answers null, and whatever
// asks the driver then takes the open-table answer: every ball is a legal
// target, nothing is sent.
//
// Main thread only.

#include <any>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Handle.h"
#include "rules/PoolRulesCtrl.h"
#include "tableplay/match/RulesType.h"
#include "tableplay/messages/TableData.h"

namespace Orvane::PoolControl {

class InGamePoolRulesHelper;

class IInGameDriver {
 public:
  // The end of a match: winner id, loser id, whether it ended by a leave,
  // and the last verdict of the rules (empty when the server ended it).
  using GameOverEvent = ::Engine::Event<std::string, std::string, bool, std::any>;

  virtual ~IInGameDriver() = default;

  virtual RulesType GetRulesType() const = 0;
  // Local (both players at this device), VS or AI (an opponent elsewhere).
  virtual GameType GetGameType() const = 0;
  // The id of the player at this device (slot 0 of the rules).
  virtual const std::string& LocalPlayerId() const = 0;
  // The facade over the scene's two rules components.
  virtual InGamePoolRulesHelper& PoolRulesHelper() = 0;
  // The controller of the chosen rules; null before the match is set up.
  virtual Rules::PoolRulesCtrl* PoolRulesCtrlBall() const = 0;
  virtual GameOverEvent& OnGameOver() = 0;
  // With isSelfLeave, tells the server that the local player leaves.
  virtual void SendGameOverToServer(const std::string& winner, bool isSelfLeave) = 0;

  // A network match: the opponent plays on another device.
  bool IsNetworkMode() const { return GetGameType() == GameType::VS || GetGameType() == GameType::AI; }

  // The registered driver whose component still lives, or null.
  static IInGameDriver* Find() { return component_.Get() != nullptr ? driver_ : nullptr; }
  // Registers the driver, a component that implements this interface (null
  // forgets the registered one). A component that is not a driver is
  // refused and changes nothing.
  static void Register(::Engine::Component* component) {
    if (component == nullptr) {
      component_.Reset();
      driver_ = nullptr;
      return;
    }
    IInGameDriver* driver = dynamic_cast<IInGameDriver*>(component);
    if (driver == nullptr) return;
    component_ = component;
    driver_ = driver;
  }

 protected:
  IInGameDriver() = default;
  IInGameDriver(const IInGameDriver&) = default;
  IInGameDriver& operator=(const IInGameDriver&) = default;

 private:
  static inline ::Engine::Handle<::Engine::Component> component_;
  static inline IInGameDriver* driver_ = nullptr;
};

}  // namespace Orvane::PoolControl
