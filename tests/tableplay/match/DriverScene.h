#pragma once
// The match driver on the headless control scene: the real cue controls,
// the standard table with its simulator, both rules components on inactive
// objects (the driver's rules facade chooses one), the data hub, and in a
// network match the fake socket session joined to the test relay, whose
// other seat the test plays itself by writing and reading JSON lines.
//
// Frames are fixed steps of 1/60 s; the relay and the session are pumped
// after every frame, so what one side sends arrives at the next frame.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "network/DataManager.h"
#include "network/socket/SocketController.h"
#include "support/network/FakeSocketController.h"
#include "support/network/LineChannel.h"
#include "support/network/TableRelay.h"
#include "tableplay/ISceneLoader.h"
#include "tableplay/ITableDataHub.h"
#include "tableplay/hud/InGameUIBuilder.h"
#include "tableplay/hud/InGameUIManager.h"
#include "tableplay/control/ControlScene.h"
#include "tableplay/match/InGameManager.h"
#include "tableplay/messages/TableActionHelper.h"

namespace MatchTest {

using Orvane::PoolControl::GameType;
using Orvane::PoolControl::InGameManager;
using Orvane::PoolControl::RulesType;
using Orvane::PoolControl::TableData;

inline constexpr const char* kLocalId = "100";
inline constexpr const char* kOpponentId = "200";

class DriverScene : public ControlTest::ControlScene {
 protected:
  void SetUp() override {
    Orvane::PoolControl::TableActionHelper::ResetThrottle();
    BuildControls();
    BuildTable();
    // As on the game scene: each rules component on an object that stays
    // inactive until the driver's facade chooses it.
    rules8Object = Engine::SceneObject::Create("Rules8Ball");
    rules8Object->SetActive(false);
    rules8 = rules8Object->AddComponent<Orvane::Rules::PoolRules8Ball>();
    rules9Object = Engine::SceneObject::Create("Rules9Ball");
    rules9Object->SetActive(false);
    rules9 = rules9Object->AddComponent<Orvane::Rules::PoolRules9Ball>();
    Orvane::PoolControl::ITableDataHub::Install(&hub);
    Orvane::PoolControl::ISceneLoader::Install(&loader);
  }
  void TearDown() override {
    if (driverObject != nullptr) driverObject->Destroy();
    driverObject = nullptr;
    Frame();
    Orvane::Network::SocketController::SetSocket(nullptr);
    Orvane::PoolControl::ITableDataHub::Uninstall(&hub);
    Orvane::PoolControl::ISceneLoader::Uninstall(&loader);
    ControlScene::TearDown();
  }

  // A fresh scene, relay and log for the next case of a table.
  void NewCase() {
    TearDown();
    NewRun();
    relay = NetworkTest::TableRelay();
    opponent = NetworkTest::LineChannel();
    session.reset();
    toOpponent.clear();
    opponentSerial = 0;
    logStart = log.Entries().size();
    withHud = false;
    hud = nullptr;
    loads.clear();
    SetUp();
  }

  // A record of this device (local "100") with or without the opponent "200".
  static std::shared_ptr<TableData> Record(const std::string& style, const std::string& start, bool opponent) {
    auto record = std::make_shared<TableData>();
    record->table_style = style;
    TableData::PlayerInfo player;
    player.velk_id = kLocalId;
    record->player_info = player;
    if (opponent) {
      TableData::OpponentInfo other;
      other.velk_id = kOpponentId;
      record->opponent_info = other;
    }
    record->start_id = start;
    record->ball_factor = 321;
    return record;
  }

  // Seats this device and the test's own seat at the relay and puts the
  // fake session in the socket slot.
  void JoinRelay() {
    auto [deviceSide, relaySide] = NetworkTest::LineChannel::MakePair();
    auto [testSide, relayTestSide] = NetworkTest::LineChannel::MakePair();
    relay.Join(kLocalId, std::move(relaySide));
    relay.Join(kOpponentId, std::move(relayTestSide));
    opponent = std::move(testSide);
    session = std::make_shared<NetworkTest::FakeSocketController>(std::move(deviceSide));
    Orvane::Network::SocketController::SetSocket(session);
  }

  // Seats this device alone, against the computer "200" that it plays.
  void JoinRelayAgainstComputer() {
    auto [deviceSide, relaySide] = NetworkTest::LineChannel::MakePair();
    relay.Join(kLocalId, std::move(relaySide));
    relay.SetAiOpponent(kOpponentId);
    session = std::make_shared<NetworkTest::FakeSocketController>(std::move(deviceSide));
    Orvane::Network::SocketController::SetSocket(session);
  }

  // Stores the record (none: no record) and starts the driver on the scene.
  void StartDriver(std::shared_ptr<TableData> record, RulesType sceneDefault = RulesType::EightBall) {
    hub.tableData = std::move(record);
    driverObject = Engine::SceneObject::Create("Driver");
    driver = driverObject->AddComponent<InGameManager>();
    driver->rulesType = sceneDefault;
    driver->poolRulesHelper.eightBall = rules8;
    driver->poolRulesHelper.nineBall = rules9;
    if (withHud) {
      hud = Orvane::PoolControl::InGameUIBuilder::Build(*canvasObject);
      driver->inGameUIManager = hud;
    }
    Step();
  }

  // One frame, then the relay and the session pass on what was sent.
  void Step() {
    Frame();
    relay.Pump();
    if (session) session->Pump();
    for (std::string& line : opponent.ReadLines()) toOpponent.push_back(Engine::Json::parse(line, nullptr, false));
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  void Seconds(double s) { Steps(static_cast<int>(s * 60.0 + 0.5)); }
  template <class Pred>
  bool StepUntil(Pred pred, int limit = 3000) {
    for (int i = 0; i < limit; ++i) {
      if (pred()) return true;
      Step();
    }
    return pred();
  }

  // The test's seat sends a request to the relay.
  void OpponentSends(const std::string& cmd, const Engine::Json& data) {
    Engine::Json request = {{"cmd", cmd}, {"sn", ++opponentSerial}, {"data", data}, {"sys", "game"}};
    ASSERT_TRUE(opponent.Write(request.dump()));
  }
  // The messages pushed to the test's seat (replies left out) with this command.
  std::vector<Engine::Json> ToOpponent(const std::string& cmd) const {
    std::vector<Engine::Json> out;
    for (const Engine::Json& m : toOpponent) {
      if (m.is_object() && m.value("cmd", std::string()) == cmd && !m.contains("ret")) out.push_back(m);
    }
    return out;
  }
  // What this device sent the relay, by command.
  std::vector<std::string> SentCommands() const {
    std::vector<std::string> out;
    for (const auto& r : relay.ReceivedLog()) {
      if (r.sender == kLocalId) out.push_back(r.cmd);
    }
    return out;
  }
  int SentCount(const std::string& cmd) const {
    int n = 0;
    for (const auto& c : SentCommands()) n += c == cmd ? 1 : 0;
    return n;
  }

  Orvane::Rules::PoolRulesBase* Rules() const { return driver->poolRulesHelper.GetCurrenctPoolRules(); }
  bool InAimOf(int slot) const {
    using Orvane::Rules::Cycle::OrvaneGameCycleMgr;
    using Orvane::Rules::Cycle::PoolPhase;
    const auto* r = Rules();
    return r != nullptr && r->Cycle().CurrentPhase() == PoolPhase::Aim &&
           r->Cycle().CurrentStep() == OrvaneGameCycleMgr::PhaseStep::Phase && r->CurrentPlayerTurn() == slot;
  }
  int Lines(std::string_view part) const {
    int n = 0;
    const auto& entries = log.Entries();
    for (std::size_t i = logStart; i < entries.size(); ++i) {
      n += entries[i].message.find(part) != std::string::npos ? 1 : 0;
    }
    return n;
  }

  // The scenes the HUD asks the front end for.
  class RecordingLoader final : public Orvane::PoolControl::ISceneLoader {
   public:
    explicit RecordingLoader(std::vector<std::string>& loads) : loads_(loads) {}
    void LoadScene(std::string_view sceneName, bool) override { loads_.emplace_back(sceneName); }

   private:
    std::vector<std::string>& loads_;
  };

  EngineTest::LogCapture log;
  std::vector<std::string> loads;
  RecordingLoader loader{loads};
  bool withHud = false;
  Orvane::PoolControl::InGameUIManager* hud = nullptr;
  std::size_t logStart = 0;
  Orvane::Network::DataManager hub;
  NetworkTest::TableRelay relay;
  NetworkTest::LineChannel opponent;
  std::shared_ptr<NetworkTest::FakeSocketController> session;
  std::vector<Engine::Json> toOpponent;
  int opponentSerial = 0;
  Engine::SceneObject* rules8Object = nullptr;
  Orvane::Rules::PoolRules8Ball* rules8 = nullptr;
  Engine::SceneObject* rules9Object = nullptr;
  Orvane::Rules::PoolRules9Ball* rules9 = nullptr;
  Engine::SceneObject* driverObject = nullptr;
  InGameManager* driver = nullptr;
};

}  // namespace MatchTest
