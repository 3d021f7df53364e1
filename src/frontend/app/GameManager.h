#pragma once
// GameManager: the app root, the one object that exists before the first
// scene and lives until the app ends (a component of which the run has one
// instance, kept across scene loads). What stands so far is its data hub.
//
// When it is created it makes the client data hub and installs it as the hub
// table play reads (PoolControl::ITableDataHub); a second root goes with its
// object and installs nothing. Data is the hub of the root while the root
// lives, otherwise null (for example while the app quits). StartApp is the
// app's start step: when no root exists it creates one and then brings the
// network manager up; with a root it does nothing.
//
// Main thread only.

#include <memory>
#include <string_view>

#include "collections/Singleton.h"
#include "network/DataManager.h"

namespace Orvane::Lobby {

class GameManager : public Utilities::Singleton<GameManager> {
 public:
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.Lobby.GameManager";

  static Network::DataManager* Data();
  static void StartApp();

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<Network::DataManager> dataManager_;
};

}  // namespace Orvane::Lobby
