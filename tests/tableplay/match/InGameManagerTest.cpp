// The match driver on the headless control scene: the set-up from the data
// hub, the Local match, the turn orders of a network match, the table
// checks at turn changes and their bounded waits, the server's end, the
// pause, and what it accepts of the other side's messages.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "tableplay/control/ActPlayer.h"
#include "tableplay/match/DriverScene.h"

namespace {

using MatchTest::DriverScene;
using MatchTest::kLocalId;
using MatchTest::kOpponentId;
using Orvane::PoolControl::InGameManager;
using Orvane::PoolControl::RulesType;
using Orvane::PoolControl::TableCheck;
using Orvane::PoolControl::TableData;

class Driver : public DriverScene {
 protected:
  // The check the other side makes of the table as it stands (its ids and
  // phases the other way round, which names the same players).
  Engine::Json CheckOfTable(int32_t turn, const std::string& nextPlayer, int movedBall = -1) {
    TableCheck check;
    check.turn = turn;
    check.SetBallPosition(Rules()->BallsInPool());
    if (rules8Object->ActiveSelf()) check.SetPlayerPhase(rules8->PlayerPhases(), kLocalId, kOpponentId);
    if (rules9Object->ActiveSelf()) check.SetPlayerPhase(rules9->PlayerPhases(), kLocalId, kOpponentId);
    check.next_player = nextPlayer;
    if (movedBall >= 0) {
      for (auto& row : check.balls) {
        if (row[3] == movedBall) row[0] += 1 << 20;
      }
    }
    return check.GetParse();
  }
  // Starts a network match and runs to the first aim of `slot`.
  void StartNetwork(const char* style, const char* starter, int slot) {
    JoinRelay();
    StartDriver(Record(style, starter, true));
    ASSERT_TRUE(StepUntil([&] { return InAimOf(slot); }));
  }
  // Lets the opponent's turn run out here and the "timeout" come (or not).
  void OpponentTimesOut(bool sendTimeOut) {
    driver->poolRulesHelper.SetRemainTime(0.2f);
    Seconds(0.5);
    if (sendTimeOut) OpponentSends("timeout", {{"striker", kOpponentId}, {"turn", driver->poolRulesHelper.GameTurn()}});
  }
};

// ---- set-up -----------------------------------------------------------------------------

struct SetUpCase {
  const char* name;
  std::function<std::shared_ptr<TableData>()> record;
  RulesType sceneDefault;
  RulesType rulesType;
  float timeLimit;
  const char* line;  // a line the set-up logs
};

TEST_F(Driver, SetsUpFromTheRecordOrALocalOne) {
  const SetUpCase cases[] = {
      {"no record: a Local 8-ball match", [] { return std::shared_ptr<TableData>(); }, RulesType::EightBall,
       RulesType::EightBall, 99.0f, "初始資料的狀態異常！！套用 Local 資料"},
      {"unknown style: the scene's default", [] { return Record("snooker", kLocalId, false); }, RulesType::NineBall,
       RulesType::NineBall, 99.0f, "table_style出現新的規則，請修正:snooker"},
      {"a 9-ball network match", [] { return Record("normal_9", kLocalId, true); }, RulesType::EightBall,
       RulesType::NineBall, 30.0f, "Init InGameManager"},
  };
  for (const SetUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    NewCase();
    StartDriver(c.record(), c.sceneDefault);
    EXPECT_EQ(driver->GetRulesType(), c.rulesType);
    EXPECT_EQ(driver->poolRulesHelper.TimeLimit(), c.timeLimit);
    EXPECT_EQ(Lines(c.line), 1);
    ASSERT_NE(driver->GetTableData(), nullptr);
    EXPECT_EQ(driver->GetTableData()->table_style, std::string(ToString(c.rulesType)));
  }
}

// ---- the Local match ---------------------------------------------------------------------

TEST_F(Driver, LocalMatchGivesControlEveryTurnSendsNothingAndEndsAtOnce) {
  StartDriver(nullptr);
  ASSERT_TRUE(StepUntil([&] { return InAimOf(0); }));
  Steps(2);
  EXPECT_TRUE(topSlider->IsControllable());
  EXPECT_EQ(driver->StrikerVelkID(), "1P");
  // Slot 0 runs out of time: the rules time the turn out, slot 1 plays here.
  driver->poolRulesHelper.SetRemainTime(0.2f);
  ASSERT_TRUE(StepUntil([&] { return InAimOf(1); }));
  Steps(2);
  EXPECT_TRUE(topSlider->IsControllable());
  EXPECT_EQ(driver->StrikerVelkID(), "1P");
  std::vector<std::string> ends;
  driver->OnGameOver().Add(this, [&](std::string winner, std::string loser, bool isLeave, std::any) {
    ends.push_back(winner + " beats " + loser + (isLeave ? " by a leave" : ""));
  });
  // A forced end without a winning slot: slot -1 counts as slot 0.
  Rules()->ForceToGameOver();
  ASSERT_TRUE(StepUntil([&] { return driver->IsGameOver(); }, 200));
  EXPECT_EQ(ends, std::vector<std::string>{"1P beats 2P"});
  EXPECT_EQ(Lines("[Send Message]"), 0);
  EXPECT_EQ(Lines("[TableCheck]"), 0);
}

// ---- network turn orders -----------------------------------------------------------------

TEST_F(Driver, OpponentsBreakGivesNoControl) {
  StartNetwork("normal", kOpponentId, 1);
  Steps(2);
  EXPECT_FALSE(topSlider->IsControllable());
  EXPECT_EQ(driver->StrikerVelkID(), kOpponentId);
  EXPECT_TRUE(driver->CanRecv());
}

TEST_F(Driver, LocalTimeOutSendsTimeOutAndSwitchesWithoutWaiting) {
  StartNetwork("normal", kLocalId, 0);
  const int32_t turn = driver->poolRulesHelper.GameTurn();
  driver->poolRulesHelper.SetRemainTime(0.2f);
  ASSERT_TRUE(StepUntil([&] { return InAimOf(1); }, 300));
  ASSERT_EQ(ToOpponent("timeout").size(), 1u);
  EXPECT_EQ(ToOpponent("timeout")[0]["data"], (Engine::Json{{"player", kLocalId}, {"next_player", kOpponentId}}));
  // The check before the first turn (game turn 0), then that of this turn.
  EXPECT_EQ(SentCount("check"), 2);
  EXPECT_EQ(ToOpponent("check").back()["data"]["turn"], turn);
  EXPECT_EQ(Lines("check fail"), 0);
  EXPECT_EQ(driver->StrikerVelkID(), kOpponentId);
}

// ---- the table check at a turn change ---------------------------------------------------

struct CheckCase {
  const char* name;
  bool checkFirst;    // the other side's check comes before the local turn end
  int movedBall;      // a ball the other side's check has elsewhere (-1 none)
  int checkFails;     // "check fail" lines
  int differences;
  bool twice = false;  // the other side's check comes again (a resend)
};

TEST_F(Driver, TurnPassesOnlyWithTheOtherSidesCheckOfThatTurn) {
  const CheckCase cases[] = {
      {"check before the local turn end", true, -1, 0, 0},
      {"check after the local turn end", false, -1, 1, 0},
      {"a ball moved on one side only", true, 3, 0, 1},
      {"the same check twice changes nothing", false, -1, 1, 0, true},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    NewCase();
    StartNetwork("normal", kOpponentId, 1);
    const int32_t turn = driver->poolRulesHelper.GameTurn();
    if (c.checkFirst) OpponentSends("check", CheckOfTable(turn, kLocalId, c.movedBall));
    OpponentTimesOut(true);
    if (!c.checkFirst) {
      ASSERT_TRUE(StepUntil([&] { return Lines("check fail") > 0; }, 300));
      Seconds(2.0);
      EXPECT_FALSE(InAimOf(0)) << "the turn waits for the check";
      EXPECT_FALSE(topSlider->IsControllable());
      OpponentSends("check", CheckOfTable(turn, kLocalId, c.movedBall));
      if (c.twice) OpponentSends("check", CheckOfTable(turn, kLocalId, c.movedBall));
    }
    ASSERT_TRUE(StepUntil([&] { return InAimOf(0); }, 300));
    Steps(3);
    EXPECT_EQ(Lines("GameTurn " + std::to_string(turn) + " check fail"), c.checkFails);
    EXPECT_EQ(driver->CheckDifferences(), c.differences);
    if (c.differences > 0) {
      EXPECT_EQ(Lines("game turn " + std::to_string(turn) + " differs from ours at ball " +
                      std::to_string(c.movedBall)),
                1);
    }
    EXPECT_EQ(driver->ListTurnSync(), std::vector<int32_t>{turn});
    EXPECT_EQ(SentCount("check"), 2) << "the check before the first turn and this one";
    EXPECT_EQ(driver->StrikerVelkID(), kLocalId);
  }
}

struct WaitCase {
  const char* name;
  double checkAfter;  // seconds after the turn end (< 0: never)
  int checksSent;
  bool lost;
};

TEST_F(Driver, WaitForTheOtherSidesCheckIsBounded) {
  const WaitCase cases[] = {
      {"check after the resend opens the turn", 12.0, 3, false},
      {"no check: a lost connection at 30 s", -1.0, 3, true},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    NewCase();
    withHud = true;
    StartNetwork("normal", kOpponentId, 1);
    const int32_t turn = driver->poolRulesHelper.GameTurn();
    OpponentTimesOut(true);
    ASSERT_TRUE(StepUntil([&] { return Lines("check fail") > 0; }, 300));
    // The check before the first turn, then this turn's.
    Seconds(9.5);
    EXPECT_EQ(SentCount("check"), 2);
    Seconds(1.0);
    EXPECT_EQ(SentCount("check"), 3) << "our check goes out once more at 10 s";
    if (c.checkAfter > 0) {
      Seconds(c.checkAfter - 10.5);
      OpponentSends("check", CheckOfTable(turn, kLocalId));
      ASSERT_TRUE(StepUntil([&] { return InAimOf(0); }, 300));
    } else {
      Seconds(20.0);
    }
    Seconds(1.0);
    EXPECT_EQ(SentCount("check"), c.checksSent);
    EXPECT_EQ(driver->IsConnectionLost(), c.lost);
    EXPECT_EQ(SentCount("leave"), c.lost ? 1 : 0);
    EXPECT_EQ(Lines("connection lost at game turn " + std::to_string(turn) + ": no \"check\""), c.lost ? 1 : 0);
    if (c.lost) {
      EXPECT_FALSE(topSlider->IsControllable());
      EXPECT_FALSE(InAimOf(0));
      Seconds(40.0);
      EXPECT_EQ(SentCount("leave"), 1) << "nothing waits after a lost connection";
      EXPECT_EQ(hud->ConnectionLostText(), InGameManager::CONNECTION_LOST_TEXT);
      ASSERT_NE(hud->btnBack, nullptr);
      EXPECT_TRUE(hud->btnBack->GetSceneObject()->ActiveSelf());
      hud->btnBack->OnClick().Invoke();
      EXPECT_EQ(loads, std::vector<std::string>{"Lobby"});
      Steps(3);
      EXPECT_EQ(SentCount("leave"), 1) << "the back button only loads the lobby";
    } else {
      EXPECT_TRUE(hud->ConnectionLostText().empty());
    }
  }
}

// ---- 9-ball time-outs of a network match ------------------------------------------------

struct NineTimeOutCase {
  const char* name;
  bool timeOutComes;
  double waited;       // seconds the turn stays on before the time-out
  const char* line;    // what the driver logs
};

TEST_F(Driver, NineBallTimeOutWaitsForTheOpponentsDeviceWithinItsBound) {
  const NineTimeOutCase cases[] = {
      {"the opponent's device sends its time-out", true, 2.0, "[timeout]: have player TimeOut: 200"},
      {"no time-out comes: timed out here at 30 s", false, 29.0, "the turn times out here"},
  };
  for (const NineTimeOutCase& c : cases) {
    SCOPED_TRACE(c.name);
    NewCase();
    StartNetwork("normal_9", kOpponentId, 1);
    std::vector<std::string> verdicts;
    driver->OnTurnEnd.Add(this, [&](int, int, std::span<Orvane::Rules::PoolPlayer* const>,
                                    Orvane::PoolControl::BallResult r) { verdicts.push_back(r.ToString()); });
    driver->poolRulesHelper.SetRemainTime(0.2f);
    Seconds(0.5);
    EXPECT_EQ(Lines("TimeOut! Wait Opponent!"), 1);
    Seconds(c.waited);
    EXPECT_TRUE(InAimOf(1)) << "the turn waits for the other device's time-out";
    EXPECT_TRUE(verdicts.empty());
    if (c.timeOutComes) {
      OpponentSends("timeout", {{"striker", kOpponentId}, {"turn", driver->poolRulesHelper.GameTurn()}});
    }
    ASSERT_TRUE(StepUntil([&] { return !verdicts.empty(); }, 300));
    // The break ran out of time: the next player breaks again.
    EXPECT_EQ(verdicts[0], "[SwitchPlayer][HandleCueBall][Rebreak][TimeOut]");
    EXPECT_EQ(Lines(c.line), 1);
    EXPECT_FALSE(driver->IsConnectionLost());
    EXPECT_EQ(SentCount("timeout"), 0);
  }
}

// ---- the server's end -------------------------------------------------------------------

struct EndCase {
  const char* name;
  bool localLeaves;
  const char* winner;
  int winSide;
};

TEST_F(Driver, ServersEndNamesItsWinnerEverywhere) {
  const EndCase cases[] = {
      {"the opponent leaves", false, kLocalId, 0},
      {"this device leaves", true, kOpponentId, 1},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    NewCase();
    withHud = true;
    StartNetwork("normal", kLocalId, 0);
    std::vector<std::string> ends;
    driver->OnGameOver().Add(this, [&](std::string winner, std::string loser, bool isLeave, std::any) {
      ends.push_back(winner + " beats " + loser + (isLeave ? " by a leave" : ""));
    });
    if (c.localLeaves) {
      driver->SendGameOverToServer(kOpponentId, true);
    } else {
      OpponentSends("leave", {{"leaveID", kOpponentId}});
    }
    ASSERT_TRUE(StepUntil([&] { return driver->IsGameOver(); }, 300));
    const std::string loser = std::string(c.winner) == kLocalId ? kOpponentId : kLocalId;
    EXPECT_EQ(ends, std::vector<std::string>{std::string(c.winner) + " beats " + loser + " by a leave"});
    EXPECT_EQ(Rules()->WinPlayerSide(), c.winSide);
    // The HUD's two game-over handlers (the rules' and the driver's) show
    // the same side.
    Steps(3);
    const auto shown = [](const Engine::Component* image) {
      return image != nullptr && image->GetSceneObject()->ActiveSelf();
    };
    EXPECT_EQ(shown(hud->UITips->imgGameWin), c.winSide == 0);
    EXPECT_EQ(shown(hud->UITips->imgGameLose), c.winSide == 1);
    EXPECT_EQ(Lines(std::string("Winner = ") + c.winner), 1);
    // The final check (sent after the table ended, so the relay keeps it).
    EXPECT_EQ(Lines(std::string("\"end_data\":{\"winner\":\"") + c.winner + "\"}"), 1);
  }
}

// ---- a restored match -------------------------------------------------------------------

TEST_F(Driver, RestoreWithTheLocalPlayerNextReplaysItsPendingStrikeOnce) {
  JoinRelay();
  auto record = Record("normal", kOpponentId, true);
  TableData::RestoreTableData restore;
  restore.turn = 3;
  restore.next_player = kLocalId;
  // Both players past the break on an open table (a break lays the rack anew).
  restore.player_phase = Engine::Json{{kLocalId, 2}, {kOpponentId, 2}};
  // The rules take restored positions by the balls' collision index.
  for (const auto* ball : table.balls) restore.ballsPosition[ball->ColliIndex()] = ball->Position();
  // Ball 5 stood elsewhere in the restored match.
  Orvane::PoolPhysics::Ball* moved = ballsById[5];
  restore.ballsPosition[moved->ColliIndex()] = moved->Position() + FixedMath::Fix64Vec3(1.0f, 0.0f, 0.0f);
  record->restoreTableData = restore;
  record->strikeData = TableData::StrikeData{};
  record->strikeData->powerPerc = 0.25f;
  record->remain_time = 20.0f;
  const FixedMath::Fix64Vec3 ball5 = restore.ballsPosition[moved->ColliIndex()];
  StartDriver(record);
  ASSERT_TRUE(StepUntil([&] { return InAimOf(0); }));
  Steps(2);
  EXPECT_TRUE(topSlider->IsControllable());
  // The rules go on from the restored play turn 3.
  EXPECT_EQ(Rules()->GameTurn(), 4);
  EXPECT_EQ(moved->Position(), ball5);
  EXPECT_LE(driver->poolRulesHelper.RemainTime(), 20.0f) << "the server's time left, not the full limit";
  EXPECT_GT(driver->poolRulesHelper.RemainTime(), 19.5f);
  EXPECT_FALSE(driver->GetTableData()->strikeData.has_value());
  EXPECT_EQ(driver->GetTableData()->remain_time, -1.0f);
  Seconds(5.0);
  EXPECT_EQ(Lines("replayed the pending strike"), 1);
}

// A restore as the server sends it: the record's "restore_status" holds the
// ball rows of the last check ({x, y, z raw, ball id, potted}), read by the
// set-up's own parser. Every ball of a row stands where its row says (the
// rules place restored balls by collision index, which must be the row's
// ball id), a potted row's ball is out of play, and this device's check of
// the restored table gives the same rows. The pending strike then lands:
// the cue ball runs and the turn ends with a verdict.
TEST_F(Driver, RestoreFromCheckRowsPlacesEveryBallByItsIdAndThePendingStrikeLands) {
  JoinRelay();
  constexpr int kPotted = 7;
  const auto place = [](int id) {
    return FixedMath::Fix64Vec3(-6.0f + 4.0f * static_cast<float>(id % 4), 0.0f,
                                -12.0f + 6.0f * static_cast<float>(id / 4));
  };
  Engine::Json rows = Engine::Json::array();
  for (int id = 0; id < 16; ++id) {
    const FixedMath::Fix64Vec3 p = id == kPotted ? FixedMath::Fix64Vec3::Zeros : place(id);
    rows.push_back({p.x.RawValue(), p.y.RawValue(), p.z.RawValue(), id, id == kPotted ? 1 : 0});
  }
  TableData::StrikeData strike;
  strike.cueBallPos = place(0);
  strike.aimDirection = {1.0f, 0.0f, 0.0f};
  strike.powerPerc = 0.5f;
  // Straight at ball 1, four units along +x.
  strike.impulse = Orvane::PoolPhysics::Fix64PhysImpulse(FixedMath::Fix64Vec3(40.0f, 0.0f, 0.0f),
                                                         FixedMath::Fix64Vec3::Zeros);
  Engine::Json body = strike.ToBody(kLocalId);
  body.erase("striker");
  const Engine::Json json = {
      {"init",
       {{"player_info", {{"velk_id", kLocalId}}},
        {"opponent_info", {{"velk_id", kOpponentId}}},
        {"start_id", kOpponentId},
        {"ball_factor", 321}}},
      {"restore_status",
       {{"turn", 3},
        {"next_player", kLocalId},
        {"player_phase", {{kLocalId, 2}, {kOpponentId, 2}}},
        {"balls", rows}}},
      {"strike", body},
      {"remain_time", 20.0f}};
  auto record = std::make_shared<TableData>();
  std::string error;
  ASSERT_TRUE(TableData::TryRead(json, *record, error)) << error;
  record->table_style = "normal";
  std::vector<std::string> verdicts;
  StartDriver(record);
  driver->OnTurnEnd.Add(this, [&](int, int, std::span<Orvane::Rules::PoolPlayer* const>,
                                  Orvane::PoolControl::BallResult r) { verdicts.push_back(r.ToString()); });
  ASSERT_TRUE(StepUntil([&] { return Lines("replayed the pending strike") > 0; }));
  for (int id = 0; id < 16; ++id) {
    SCOPED_TRACE("ball " + std::to_string(id));
    Orvane::PoolPhysics::Ball* ball = ballsById[static_cast<std::size_t>(id)];
    EXPECT_EQ(Rules()->BallsInPool().Contains(ball), id != kPotted);
    if (id != kPotted) {
      EXPECT_EQ(ball->Position(), place(id));
    }
  }
  TableCheck ours;
  ours.SetBallPosition(Rules()->BallsInPool());
  std::vector<TableData::BallRow> expected;
  for (const auto& row : rows) {
    if (row[4] == 0) expected.push_back(row.get<TableData::BallRow>());
  }
  // Ours is taken after the cue ball has been put where the strike has it,
  // which is where its row has it.
  EXPECT_EQ(ours.balls, expected);
  // The strike lands: the cue ball runs, ball 1 is hit, the turn ends.
  const FixedMath::Fix64Vec3 start = ballsById[0]->Position();
  ASSERT_TRUE(StepUntil([&] { return !verdicts.empty(); }, 3000));
  EXPECT_NE(ballsById[0]->Position(), start);
  EXPECT_NE(ballsById[1]->Position(), place(1));
  EXPECT_EQ(Lines("replayed the pending strike"), 1);
}

// ---- against the computer --------------------------------------------------------------

TEST_F(Driver, ComputerOpponentsTurnIsPlayedHereAndNothingOfItIsSent) {
  JoinRelayAgainstComputer();
  auto record = Record("normal", kOpponentId, true);
  record->opponent_info->ai = TableData::AIData();
  StartDriver(record);
  ASSERT_TRUE(driver->IsAiOpponent());
  ASSERT_TRUE(StepUntil([&] { return InAimOf(1); }));
  // The computer's turn ends here, struck or timed out by this device with
  // no message; then this device's player is on turn (or the match ended).
  ASSERT_TRUE(StepUntil([&] { return InAimOf(0) || driver->IsGameOver(); }, 20000));
  EXPECT_EQ(SentCount("timeout"), 0) << "the computer's time-out is judged here";
  for (const std::string& cmd : SentCommands()) EXPECT_EQ(cmd, "check") << "only this device's own turns are sent";
  EXPECT_EQ(Lines("check fail"), 0) << "turn changes with the computer wait for no message";
}

// The whole match against the computer on slot 1: the computer breaks;
// this device's player strikes the auto-aim suggestion of each of its turns
// as the slider would (the strike event, then the cue's strike), or lets
// every third turn run out of time. The server hears only this device's
// strikes, its "timeout"s, the check at the end of each of its own turns and
// the final check, and ends the match at that one final check.
TEST_F(Driver, MatchAgainstTheComputerReachesGameOverAndSendsOnlyThisDevicesTurns) {
  JoinRelayAgainstComputer();
  auto record = Record("normal", kOpponentId, true);
  record->opponent_info->ai = TableData::AIData();
  StartDriver(record);
  ASSERT_TRUE(driver->IsAiOpponent());
  std::vector<std::string> ends;
  driver->OnGameOver().Add(this, [&](std::string winner, std::string loser, bool isLeave, std::any) {
    ends.push_back(winner + " beats " + loser + (isLeave ? " by a leave" : ""));
  });
  int localTurns = 0;
  int timeOuts = 0;
  int localStrikes = 0;
  int lastLocalTurn = -1;
  for (int frame = 0; frame < 60000 && !driver->IsGameOver(); ++frame) {
    Step();
    const int turn = driver->poolRulesHelper.GameTurn();
    if (!InAimOf(0) || turn == lastLocalTurn || !Rules()->CanStrike()) continue;
    lastLocalTurn = turn;
    ++localTurns;
    if (localTurns % 3 == 0) {
      driver->poolRulesHelper.SetRemainTime(0.2f);
      ++timeOuts;
      continue;
    }
    FixedMath::Fix64Vec3 cueBallPos;
    Engine::Vector3 aim;
    Engine::Vector2 siding;
    float depressed = 0.0f;
    Rules()->CurrentPlayer()->TryFindBestHit(cueBallPos, aim, siding, depressed);
    const Orvane::PoolPhysics::Fix64PhysImpulse impulse(FixedMath::Fix64Vec3(aim.x, 0.0f, aim.z) * FixedMath::Fix64(60),
                                                         FixedMath::Fix64Vec3::Zeros);
    facade->OnStrikeCueBall().Invoke(cueBallPos, aim, siding, depressed, 0.75f, 0.0f, impulse);
    cue->Strike(0.0f, impulse);
    ++localStrikes;
  }
  ASSERT_TRUE(driver->IsGameOver());
  Steps(10);
  EXPECT_GE(Lines("[AI] the computer opponent strikes"), 1);
  EXPECT_GE(localStrikes, 1);
  // The server's "end" at the one final check names the rules' winner.
  const int winSide = Rules()->WinPlayerSide() == -1 ? 0 : Rules()->WinPlayerSide();
  const std::string winner = winSide == 0 ? kLocalId : kOpponentId;
  const std::string loser = winSide == 0 ? kOpponentId : kLocalId;
  EXPECT_EQ(ends, std::vector<std::string>{winner + " beats " + loser});
  // What this device sent: its strikes, its time-outs, a check at the end
  // of each of its own turns (and the one before the first turn) and the
  // final check; nothing of the computer's turns.
  int strikesSent = 0;
  int timeOutsSent = 0;
  int checks = 0;
  int finalChecks = 0;
  for (const auto& r : relay.ReceivedLog()) {
    if (r.sender != kLocalId) continue;
    if (r.cmd == "strike") {
      ++strikesSent;
      EXPECT_EQ(r.data["striker"], kLocalId);
    } else if (r.cmd == "timeout") {
      ++timeOutsSent;
    } else if (r.cmd == "check") {
      ++checks;
      if (r.data.contains("end_data")) {
        ++finalChecks;
        EXPECT_EQ(r.data["end_data"]["winner"], winner);
      }
    } else {
      ADD_FAILURE() << "sent \"" << r.cmd << "\" in a match against the computer";
    }
  }
  EXPECT_EQ(strikesSent, localStrikes);
  EXPECT_EQ(timeOutsSent, timeOuts);
  EXPECT_EQ(finalChecks, 1);
  EXPECT_GE(checks - finalChecks, localTurns - (Rules()->CurrentPlayerTurn() == 0 ? 1 : 0));
  EXPECT_EQ(Lines("check fail"), 0) << "turn changes with the computer wait for no message";
  EXPECT_EQ(driver->CheckDifferences(), 0);
}

// ---- the relay out ----------------------------------------------------------------------

TEST_F(Driver, RelaysTheLocalPlayersInputOnlyOnItsOwnTurn) {
  StartNetwork("normal", kLocalId, 0);
  facade->OnRotateCue().Invoke(Engine::Vector3{0.0f, 0.0f, 1.0f});
  facade->OnStrikeCueBall().Invoke(FixedMath::Fix64Vec3::Zeros, Engine::Vector3{0.0f, 0.0f, 1.0f},
                                   Engine::Vector2{0.0f, 0.0f}, 0.0f, 0.5f, 0.0f,
                                   Orvane::PoolPhysics::Fix64PhysImpulse{});
  Steps(3);
  ASSERT_EQ(ToOpponent("action").size(), 1u);
  EXPECT_EQ(ToOpponent("action")[0]["data"]["act_name"], "rotate_cue");
  ASSERT_EQ(ToOpponent("strike").size(), 1u);
  EXPECT_EQ(ToOpponent("strike")[0]["data"]["striker"], kLocalId);
  // Both come back to this device as its own echo and are not replayed.
  EXPECT_EQ(Lines(std::string(InGameManager::OWN_ECHO_LINE)), 2);
  // The opponent's turn: nothing of the facade goes out.
  driver->poolRulesHelper.SetRemainTime(0.2f);
  ASSERT_TRUE(StepUntil([&] { return InAimOf(1); }, 300));
  facade->OnRotateCue().Invoke(Engine::Vector3{1.0f, 0.0f, 0.0f});
  Steps(3);
  EXPECT_EQ(ToOpponent("action").size(), 1u);
}

// ---- pause and resume -------------------------------------------------------------------

struct ResumeCase {
  const char* name;
  int pausedSeconds;
  float remain;
};

TEST_F(Driver, ResumeTakesThePauseOffTheTimeLeft) {
  const ResumeCase cases[] = {{"75 s with 20 s left", 75, 0.0f}, {"5 s with 20 s left", 5, 15.0f}};
  StartNetwork("normal", kLocalId, 0);
  for (const ResumeCase& c : cases) {
    SCOPED_TRACE(c.name);
    driver->poolRulesHelper.SetRemainTime(20.0f);
    const auto t0 = std::chrono::system_clock::time_point{} + std::chrono::hours(1000);
    driver->PauseAt(t0);
    driver->ResumeAt(t0 + std::chrono::seconds(c.pausedSeconds));
    EXPECT_EQ(driver->poolRulesHelper.RemainTime(), c.remain);
  }
}

// ---- what is accepted of the other side ----------------------------------------------------

struct ReceiveCase {
  const char* name;
  const char* starter;  // who is on turn
  const char* cmd;
  std::function<Engine::Json()> data;
  const char* line;  // the line it gives
  bool replayed;     // a strike or action reaches the replay queue
};

TEST_F(Driver, DropsOwnEchoesWrongSendersAndMalformedBodies) {
  const auto strike = [](const char* striker) {
    return [striker] { return TableData::StrikeData{}.ToBody(striker); };
  };
  const auto rotate = [](const char* striker) {
    return [striker] {
      return Engine::Json{{"striker", striker}, {"act_name", "rotate_cue"}, {"act_data", "{\"cue_angle\":[1,0,0]}"}};
    };
  };
  const ReceiveCase cases[] = {
      {"own strike echoed", kLocalId, "strike", strike(kLocalId), "自已的資訊不用表演", false},
      {"strike of the opponent on turn", kOpponentId, "strike", strike(kOpponentId), "[Message]", true},
      {"strike of a stranger", kOpponentId, "strike", strike("300"), "dropped a \"strike\" from 300", false},
      {"strike while the local player is on turn", kLocalId, "strike", strike(kOpponentId),
       "dropped a \"strike\" from 200", false},
      {"malformed strike", kOpponentId, "strike", [] { return Engine::Json{{"striker", kOpponentId}}; },
       "dropped a malformed \"strike\"", false},
      {"action of a stranger", kOpponentId, "action", rotate("300"), "dropped an \"action\" from 300", false},
      {"malformed action", kOpponentId, "action",
       [] { return Engine::Json{{"striker", kOpponentId}, {"act_name", "rotate_cue"}, {"act_data", "{"}}; },
       "dropped a malformed \"action\"", false},
      {"timeout of the player not on turn", kOpponentId, "timeout",
       [] { return Engine::Json{{"striker", kLocalId}, {"turn", 0}}; }, "dropped a \"timeout\" of", false},
      {"malformed check", kOpponentId, "check", [] { return Engine::Json{{"turn", "x"}}; },
       "dropped a malformed \"check\"", false},
  };
  for (const ReceiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    NewCase();
    StartNetwork("normal", c.starter, std::string(c.starter) == kLocalId ? 0 : 1);
    Steps(30);
    const std::size_t queued = Orvane::PoolControl::ActPlayer::Instance()->Pending();
    const uint64_t started = Orvane::PoolControl::ActPlayer::Instance()->Started();
    // The test's seat is the opponent's: a "timeout" it names the local
    // player in is sent as the relay takes it.
    OpponentSends(c.cmd, c.data());
    Steps(3);
    EXPECT_GE(Lines(c.line), 1);
    const bool queuedMore = Orvane::PoolControl::ActPlayer::Instance()->Pending() > queued ||
                            Orvane::PoolControl::ActPlayer::Instance()->Started() > started;
    EXPECT_EQ(queuedMore, c.replayed);
  }
}

}  // namespace
