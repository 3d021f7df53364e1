// The network manager's socket side on a headless runtime: the session it is
// given fills the app-wide slot that table play reads, a replaced session is
// disconnected first, the session's step runs every frame, releasing
// empties the slot, and the manager's end leaves an
// unconnected slot.

#include "network/NetworkManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"

namespace {

using Orvane::Network::NetworkManager;
using Orvane::Network::SocketController;
using State = SocketController::SocketState;

class StubSocket final : public SocketController {
 public:
  SocketState State() const override { return state; }
  void ForceDisconnect() override {
    state = SocketState::CLOSING;
    ++disconnects;
  }
  void Update() override { ++updates; }
  SocketState state = SocketState::OPEN;
  int disconnects = 0;
  int updates = 0;

 protected:
  void SendCmd(const std::string&, const Engine::Json&, const std::string&, DelMessage) override {}
};

class NetworkManagerTest : public EngineTest::RuntimeFixture {
 protected:
  // Made directly: once a manager of an earlier run in this process has gone,
  // the accessor makes none.
  NetworkManager* Make() {
    return Engine::SceneObject::Create("NetworkManager")->AddComponent<NetworkManager>();
  }
  void TearDown() override {
    EngineTest::RuntimeFixture::TearDown();
    SocketController::SetSocket(nullptr);
  }
};

TEST_F(NetworkManagerTest, StartsOnceAndLogsItsInitialisation) {
  EngineTest::LogCapture logs;
  NetworkManager* manager = Make();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(NetworkManager::Instance(), manager);
  // A second manager goes with its object and logs nothing.
  NetworkManager* second = Make();
  EXPECT_TRUE(second->GetSceneObject()->IsDestroying());
  Frame();
  EXPECT_EQ(NetworkManager::Instance(), manager);
  EXPECT_EQ(logs.Count("[Initialize] NetworkManager"), 1);
  // Without a session of its own it answers with the slot's unconnected one.
  EXPECT_FALSE(manager->HasSocket());
  EXPECT_EQ(manager->Socket().State(), State::None);
}

TEST_F(NetworkManagerTest, ItsSessionFillsTheSlotAndAReplacedOneIsDisconnected) {
  NetworkManager* manager = Make();
  auto first = std::make_shared<StubSocket>();
  auto second = std::make_shared<StubSocket>();
  manager->SetSocket(first);
  EXPECT_EQ(&SocketController::Socket(), first.get());
  EXPECT_EQ(&manager->Socket(), first.get());

  manager->SetSocket(second);
  EXPECT_EQ(first->disconnects, 1);
  EXPECT_EQ(second->disconnects, 0);
  EXPECT_EQ(&SocketController::Socket(), second.get());

  manager->ReleaseSocket();
  EXPECT_EQ(second->disconnects, 1);
  EXPECT_FALSE(manager->HasSocket());
  EXPECT_EQ(SocketController::Socket().State(), State::None);
}

TEST_F(NetworkManagerTest, RunsItsSessionsStepOncePerFrame) {
  auto socket = std::make_shared<StubSocket>();
  NetworkManager* manager = Make();
  Frame();
  manager->SetSocket(socket);
  Frames(3);
  EXPECT_EQ(socket->updates, 3);
  manager->ReleaseSocket();
  Frame();
  EXPECT_EQ(socket->updates, 3);
}

TEST_F(NetworkManagerTest, TheManagersEndLeavesAnUnconnectedSlot) {
  auto socket = std::make_shared<StubSocket>();
  Make()->SetSocket(socket);
  EndRun();
  EXPECT_EQ(SocketController::Socket().State(), State::None);
}

}  // namespace
