// The game scene's match driver in an online match, headless on the fixed
// clock, joined to the test relay whose other seat the test plays: the
// opponent's strikes are replayed on the real table, and one that comes
// ahead of its turn waits for it.
//
// The sender goes on as soon as its own table settles (at once when it keeps
// the turn), so its next strike may come while this device still plays the
// turn before. That strike is held: the turn before ends here as it would
// without it (the same check), and the strike plays once the opponent's next
// turn begins here, or is dropped when that turn is this device's.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/render/RenderHost.h"
#include "engine/tween/TweenManager.h"
#include "network/DataManager.h"
#include "network/socket/SocketController.h"
#include "rules/PoolRulesBase.h"
#include "support/network/FakeSocketController.h"
#include "support/network/LineChannel.h"
#include "support/network/TableRelay.h"
#include "tableplay/game/GameScene.h"
#include "tableplay/match/InGameManager.h"

namespace {

using Engine::Json;
using Orvane::PoolControl::GameLayout;
using Orvane::PoolControl::GameScene;
using Orvane::PoolControl::TableData;
using Orvane::Rules::Cycle::PoolPhase;

constexpr const char* kLocalId = "100";
constexpr const char* kOpponentId = "200";

class OnlineTurns : public EngineTest::RuntimeFixture {
 protected:
  void SetUp() override {
    Orvane::PoolControl::ITableDataHub::Install(&hub_);
    Engine::Screen::SetSize(720, 1280);
    tweens_ = std::make_unique<Engine::TweenManager>(Runtime());
    host_ = std::make_unique<Engine::RenderHost>(Runtime(), nullptr, &clock_);
    Orvane::PoolPhysics::TableLayout table;
    GameLayout layout;
    std::string error;
    ASSERT_TRUE(Orvane::PoolPhysics::TableLayout::TryLoad(std::string(PROJECT_ASSETS_DIR) + "/tables/standard.json",
                                                          table, error))
        << error;
    ASSERT_TRUE(GameLayout::TryLoad(std::string(PROJECT_ASSETS_DIR) + "/layout/game.json", layout, error)) << error;

    // This device and the test's seat at the relay; the opponent breaks.
    auto [deviceSide, relaySide] = NetworkTest::LineChannel::MakePair();
    auto [testSide, relayTestSide] = NetworkTest::LineChannel::MakePair();
    relay_.Join(kLocalId, std::move(relaySide));
    relay_.Join(kOpponentId, std::move(relayTestSide));
    opponent_ = std::move(testSide);
    session_ = std::make_shared<NetworkTest::FakeSocketController>(std::move(deviceSide));
    Orvane::Network::SocketController::SetSocket(session_);
    auto record = std::make_shared<TableData>();
    record->table_style = "normal";
    record->player_info = TableData::PlayerInfo{};
    record->player_info->velk_id = kLocalId;
    record->opponent_info = TableData::OpponentInfo{};
    record->opponent_info->velk_id = kOpponentId;
    record->start_id = kOpponentId;
    record->ball_factor = 321;
    hub_.SetTableData(record);

    GameScene::Register(table, layout, &scene_);
    host_->Frame();
    ASSERT_NE(Engine::SceneManager::LoadScene(GameScene::SCENE_NAME), nullptr);
    ASSERT_NE(scene_.driver, nullptr);
  }
  void TearDown() override {
    EndRun();
    Orvane::Network::SocketController::SetSocket(nullptr);
    Orvane::PoolControl::ITableDataHub::Uninstall(&hub_);
    tweens_.reset();
    host_.reset();
  }

  // One frame, then the relay and the session pass on what was sent.
  void Step() {
    host_->Frame();
    relay_.Pump();
    session_->Pump();
    for (const std::string& line : opponent_.ReadLines()) toOpponent_.push_back(Json::parse(line, nullptr, false));
  }
  template <class Pred>
  bool StepUntil(Pred pred, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (pred()) return true;
      Step();
    }
    return pred();
  }
  void OpponentSends(const std::string& cmd, const Json& data) {
    ASSERT_TRUE(opponent_.Write(Json{{"cmd", cmd}, {"sn", ++serial_}, {"data", data}, {"sys", "game"}}.dump()));
  }
  // This device's check of a game turn, as the test's seat received it.
  const Json* CheckOf(int32_t turn) const {
    for (const Json& m : toOpponent_) {
      if (m.value("cmd", std::string()) == "check" && m["data"]["turn"] == turn) return &m["data"];
    }
    return nullptr;
  }
  int Lines(std::string_view part) const {
    int n = 0;
    const auto& entries = log_.Entries();
    for (std::size_t i = logStart_; i < entries.size(); ++i) n += entries[i].message.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  static Orvane::Rules::PoolRulesBase* Rules() { return Orvane::Rules::PoolRulesBase::Instance(); }

  EngineTest::LogCapture log_;
  std::size_t logStart_ = 0;
  Orvane::Network::DataManager hub_;
  std::unique_ptr<Engine::TweenManager> tweens_;
  std::unique_ptr<Engine::RenderHost> host_;
  GameScene::Objects scene_;
  NetworkTest::TableRelay relay_;
  NetworkTest::LineChannel opponent_;
  std::shared_ptr<NetworkTest::FakeSocketController> session_;
  std::vector<Json> toOpponent_;
  int serial_ = 0;
};

struct AheadCase {
  const char* name;
  bool nextStrikeDuringTheRoll;
};

TEST_F(OnlineTurns, AStrikeAheadOfItsTurnIsHeldUntilTheTurnBeginsAndLeavesTheTurnBeforeAsItWas) {
  const AheadCase cases[] = {
      {"no strike during the roll", false},
      {"the next strike comes during the roll", true},
  };
  Json plainCheck;
  for (const AheadCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != &cases[0]) {
      TearDown();
      relay_ = NetworkTest::TableRelay();
      opponent_ = NetworkTest::LineChannel();
      session_.reset();
      toOpponent_.clear();
      serial_ = 0;
      logStart_ = log_.Entries().size();
      runtime_ = std::make_unique<Engine::Runtime>(clock_);
      SetUp();
    }
    ASSERT_TRUE(StepUntil([&] { return Rules() != nullptr && Rules()->Cycle().CurrentPhase() == PoolPhase::Aim; }, 600));
    for (int i = 0; i < 30; ++i) Step();
    const int32_t turn = Rules()->GameTurn();
    ASSERT_EQ(scene_.driver->StrikerVelkID(), kOpponentId);

    // The opponent's break straight up the table, as its device sends it.
    Orvane::PoolPhysics::Ball* cueBall = scene_.cue->CueBall();
    ASSERT_NE(cueBall, nullptr);
    TableData::StrikeData brk;
    brk.cueBallPos = cueBall->Position();
    brk.aimDirection = {0.0f, 0.0f, 1.0f};
    brk.powerPerc = 0.9f;
    brk.timing = 1.0f;
    brk.impulse.LinearImpulse = FixedMath::Fix64Vec3(0.0f, 0.0f, 90.0f);
    OpponentSends("strike", brk.ToBody(kOpponentId));
    ASSERT_TRUE(StepUntil([&] { return Rules()->Cycle().CurrentPhase() == PoolPhase::Rolling; }, 600));
    for (int i = 0; i < 10; ++i) Step();
    if (c.nextStrikeDuringTheRoll) {
      TableData::StrikeData next = brk;
      next.cueBallPos = brk.cueBallPos + FixedMath::Fix64Vec3(3.0f, 0.0f, 0.0f);
      next.impulse.LinearImpulse = FixedMath::Fix64Vec3(10.0f, 0.0f, 0.0f);
      OpponentSends("strike", next.ToBody(kOpponentId));
      for (int i = 0; i < 3; ++i) Step();
      EXPECT_EQ(Lines("held the opponent's strike until its turn begins here"), 1);
    }

    // This device's check of the break, then the other side's (the same),
    // which opens the next turn whoever has it.
    ASSERT_TRUE(StepUntil([&] { return CheckOf(turn) != nullptr; }, 3000));
    const Json check = *CheckOf(turn);
    const std::string nextPlayer = check["next_player"].get<std::string>();
    OpponentSends("check", check);
    const std::string nextTurnBegins = "[Event][OnTurnBegin] turn:" + std::to_string(turn + 1) + ",";
    ASSERT_TRUE(StepUntil([&] { return Lines(nextTurnBegins) == 1; }, 600));
    EXPECT_EQ(scene_.driver->StrikerVelkID(), nextPlayer);
    for (int i = 0; i < 3; ++i) Step();
    const bool opponentGoesOn = nextPlayer == kOpponentId;
    EXPECT_EQ(Lines("replayed the opponent's held strike"), c.nextStrikeDuringTheRoll && opponentGoesOn ? 1 : 0);
    EXPECT_EQ(Lines("dropped a held \"strike\" of 200: the turn that began is ours"),
              c.nextStrikeDuringTheRoll && !opponentGoesOn ? 1 : 0);
    EXPECT_EQ(scene_.driver->CheckDifferences(), 0);
    if (!c.nextStrikeDuringTheRoll) {
      plainCheck = check;
      continue;
    }
    EXPECT_EQ(check, plainCheck) << "the early strike left the break's table as it was";
    if (opponentGoesOn) {
      // The held strike plays on its own turn.
      EXPECT_TRUE(StepUntil([&] { return Rules()->Cycle().CurrentPhase() == PoolPhase::Rolling; }, 600));
    }
  }
}

}  // namespace
