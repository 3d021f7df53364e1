// The app root on a headless runtime: its start step brings up the root and
// the network manager once; its data hub is the one table play reads while
// the root lives, and none is left after the run.

#include "frontend/app/GameManager.h"

#include <gtest/gtest.h>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "network/NetworkManager.h"
#include "tableplay/ITableDataHub.h"

namespace {

using Orvane::Lobby::GameManager;
using Orvane::PoolControl::ITableDataHub;

class GameManagerTest : public EngineTest::RuntimeFixture {};

TEST_F(GameManagerTest, TheStartStepBringsUpTheRootAndTheNetworkManagerOnce) {
  EXPECT_EQ(GameManager::Data(), nullptr);
  EXPECT_EQ(ITableDataHub::Current(), nullptr);
  GameManager::StartApp();
  ASSERT_TRUE(GameManager::IsInstance());
  EXPECT_TRUE(Orvane::Network::NetworkManager::IsInstance());
  Orvane::Network::DataManager* hub = GameManager::Data();
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(ITableDataHub::Current(), hub);

  GameManager::StartApp();
  EXPECT_EQ(GameManager::Data(), hub);
  // A second root goes with its object and installs no hub of its own.
  Engine::SceneObject::Create("GameManager")->AddComponent<GameManager>();
  Frame();
  EXPECT_EQ(GameManager::Data(), hub);
  EXPECT_EQ(ITableDataHub::Current(), hub);
}

TEST_F(GameManagerTest, TheHubGoesWithTheRoot) {
  GameManager::StartApp();
  EndRun();
  EXPECT_EQ(GameManager::Data(), nullptr);
  EXPECT_EQ(ITableDataHub::Current(), nullptr);
}

}  // namespace
