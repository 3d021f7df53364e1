// The match HUD driven by the rules controller of scripted 8-ball and 9-ball
// matches: the timer's colours at the limit's shares, the racks at their
// pixel places and what they mark potted, the group and turn tips, the foul
// texts, the players' names, the game-over images, and what the back and
// leave buttons send and load.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "rules/Pool8BallGameStates.h"
#include "rules/Pool9BallGameStates.h"
#include "rules/PoolRules8Ball.h"
#include "rules/PoolRules9Ball.h"
#include "tableplay/hud/HudMatchScene.h"

namespace {

using Engine::Vector2;
using Orvane::PoolControl::GameType;
using Orvane::PoolControl::InGameUIBall;
using Orvane::Rules::Pool8BallGameStates;
using Orvane::Rules::Pool9BallGameStates;
using Orvane::Rules::PoolRules8Ball;
using Orvane::Rules::PoolRules9Ball;
using Phase8 = PoolRules8Ball::PlayerPhase;

// One scripted shot: the ball pairs in contact, the pots, the cue ball's
// cushion contacts.
struct ShotScript {
  std::vector<std::pair<int, int>> pairs;
  std::vector<int> pots;
  int cushions = 0;
};

std::vector<float> ShownY(const InGameUIBall& rack, std::vector<std::string>* names = nullptr) {
  std::vector<float> ys;
  for (const Engine::Image* image : rack.imgBall) {
    if (!image->GetSceneObject()->ActiveSelf()) continue;
    if (std::find(rack.listImgOnPot.begin(), rack.listImgOnPot.end(), image) != rack.listImgOnPot.end()) continue;
    const Vector2 at = Engine::RectTransform::Of(*image->GetSceneObject())->AnchoredPosition();
    EXPECT_NEAR(at.x, 50.0f, 1e-3f);
    ys.push_back(std::round(at.y * 1000.0f) / 1000.0f);
    if (names != nullptr) names->push_back(image->GetSceneObject()->Name());
  }
  return ys;
}

// The name of a table's case, for the test's own name.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

template <class Rules, class Verdict, class States>
class HudScene : public HudTest::HudMatchScene<Rules, Verdict> {
 protected:
  void Start(GameType type = GameType::VS, std::array<std::string, 2> ids = {"1P", "2P"},
             std::optional<typename States::PhasePair> phases = std::nullopt) {
    States states;
    states.SetRandomSeed(3);
    if (phases) states.SetPlayerPhases(*phases);
    this->StartMatch(states, type, ids);
  }
  void Play(const ShotScript& s) { this->Shot(s.pairs, s.pots, s.cushions); }

  // The timer after the remaining time has come down to `remain` (the rules
  // then held, so the HUD reads it on a frame of its own).
  void ExpectTimerAt(float remain, Engine::Color colour, const char* text) {
    SCOPED_TRACE(remain);
    ASSERT_TRUE(this->InAim());
    for (int i = 0; i < 1000 && this->rules->RemainTime() > remain; ++i) this->Frame(this->kFrame);
    ASSERT_EQ(this->rules->RemainTime(), remain);
    this->ctrl->SetPauseRule(true);
    this->Frame(this->kFrame);
    EXPECT_EQ(this->hud->txtTimer->GetText(), text);
    EXPECT_FLOAT_EQ(this->hud->imgTimerBar->FillAmount(), remain / 100.0f);
    const Engine::Color shown = this->hud->imgTimerBar->GetColor();
    EXPECT_FLOAT_EQ(shown.r, colour.r);
    EXPECT_FLOAT_EQ(shown.g, colour.g);
    EXPECT_FLOAT_EQ(shown.b, colour.b);
    this->ctrl->SetPauseRule(false);
  }
  void ExpectTimerColours() {
    const Engine::Color green{0x63 / 255.0f, 1.0f, 0.0f, 1.0f}, yellow{1.0f, 0xfc / 255.0f, 0.0f, 1.0f},
        red{1.0f, 0.0f, 0.0f, 1.0f};
    struct Case {
      float remain;
      Engine::Color colour;
      const char* text;
    };
    const Case cases[] = {
        {40.25f, green, "40"},   // above 40 %
        {40.0f, yellow, "40"},   // exactly 40 %
        {20.25f, yellow, "20"},  // above 20 %
        {20.0f, red, "20"},      // exactly 20 %
        {10.5f, red, "11"},      // whole seconds, half away from zero
    };
    for (const Case& c : cases) ExpectTimerAt(c.remain, c.colour, c.text);
  }
};

using Hud8 = HudScene<PoolRules8Ball, PoolRules8Ball::Parse8BallResult, Pool8BallGameStates>;
using Hud9 = HudScene<PoolRules9Ball, PoolRules9Ball::ParseBallResult, Pool9BallGameStates>;

TEST_F(Hud8, TheTimerTurnsYellowAtFortyPercentAndRedAtTwenty) {
  Start();
  ExpectTimerColours();
}

TEST_F(Hud9, TheTimerTurnsYellowAtFortyPercentAndRedAtTwenty) {
  Start();
  ExpectTimerColours();
}

// Before the groups are set the two group racks stand at the two-rack
// places: from the top, 88 apart, the background 88 x 7 + 35 high.
TEST_F(Hud8, TheGroupRacksStandAtTheTwoRackPlaces) {
  Start();
  const std::vector<float> places{-34, -122, -210, -298, -386, -474, -562};
  struct Case {
    int rack;
    std::vector<std::string> names;
  };
  const Case cases[] = {{0, {"1", "2", "3", "4", "5", "6", "7"}}, {1, {"9", "10", "11", "12", "13", "14", "15"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rack);
    const InGameUIBall& rack = *hud->inGameUIBall[static_cast<std::size_t>(c.rack)];
    std::vector<std::string> names;
    EXPECT_EQ(ShownY(rack, &names), places);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(Engine::RectTransform::Of(*rack.imgBg->GetSceneObject())->SizeDelta(), (Vector2{96, 651}));
  }
  EXPECT_FALSE(On(hud->inGameUIBall[2]));
}

// A solid potted on the break, before the groups are set, is marked in the
// solids rack; once the local player's group is solids, the single rack
// shows only the solids still on the table, beside the local player.
TEST_F(Hud8, ASolidPottedBeforeTheGroupsThenOnlyTheSolidsLeft) {
  Start();
  Play({{{0, 1}}, {3}});
  ASSERT_EQ(rules->PlayerPhases()[0], Phase8::UnSelected);
  ASSERT_EQ(rules->CurrentPlayerTurn(), 0);
  const InGameUIBall& solids = *hud->inGameUIBall[0];
  EXPECT_TRUE(solids.IsPotted(3));
  EXPECT_FALSE(hud->inGameUIBall[1]->IsPotted(3));
  EXPECT_FLOAT_EQ(solids.dicBallImg.at(3)->GetColor().r, InGameUIBall::POTTED_COLOR.r);
  Wait(2.5);  // the rack closes the gap
  EXPECT_EQ(ShownY(solids), (std::vector<float>{-34, -122, -210, -298, -386, -474}));

  Play({{{0, 1}}, {1}});
  ASSERT_EQ(rules->PlayerPhases()[0], Phase8::SelectSolid);
  ASSERT_EQ(rules->CurrentPlayerTurn(), 0);
  const InGameUIBall& single = *hud->inGameUIBall[2];
  EXPECT_TRUE(On(&single));
  std::vector<std::string> names;
  EXPECT_EQ(ShownY(single, &names), (std::vector<float>{175, 87, -1, -89, -177}));
  EXPECT_EQ(names, (std::vector<std::string>{"2", "4", "5", "6", "7"}));
  EXPECT_EQ(Engine::RectTransform::Of(*single.imgBg->GetSceneObject())->SizeDelta(), (Vector2{96, 465}));
  EXPECT_EQ(Engine::RectTransform::Of(*single.GetSceneObject())->AnchoredPosition(), (Vector2{5, 0}));
  Wait(1.0);  // the group racks fade out
  EXPECT_FALSE(On(hud->inGameUIBall[0]));
  EXPECT_FALSE(On(hud->inGameUIBall[1]));
}

// The group tip names the local player's group, whichever slot's group was
// just set; once "you will" is off it shows whose turn it is.
struct TipCase {
  const char* name;
  std::vector<ShotScript> shots;
  int slotOnTurn;
  bool localSolids;
};

class Hud8GroupTip : public Hud8, public ::testing::WithParamInterface<TipCase> {};

TEST_P(Hud8GroupTip, NamesTheLocalPlayersGroup) {
  const TipCase& c = GetParam();
  Start();
  for (const ShotScript& s : c.shots) Play(s);
  ASSERT_EQ(rules->CurrentPlayerTurn(), c.slotOnTurn);
  const auto* tips = hud->UITips;
  EXPECT_TRUE(tips->BgOpen());
  EXPECT_TRUE(On(tips->imgYouwill));
  EXPECT_EQ(On(tips->imgSolid), c.localSolids);
  EXPECT_EQ(On(tips->imgStripe), !c.localSolids);
  Wait(1.5);  // the scene's "you will" time, then the turn tip
  EXPECT_FALSE(On(tips->imgYouwill));
  EXPECT_EQ(On(tips->imgYourturn), c.slotOnTurn == 0);
  EXPECT_EQ(On(tips->imgOpponents), c.slotOnTurn == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Openings, Hud8GroupTip,
    ::testing::Values(
        // The break drops a 3, then the breaker pots a solid.
        TipCase{"LocalTakesSolids", {{{{0, 1}}, {3}}, {{{0, 1}}, {1}}}, 0, true},
        TipCase{"LocalTakesStripes", {{{{0, 1}}, {3}}, {{{0, 1}}, {10}}}, 0, false},
        // The breaker drops a stripe and the cue ball: solids and the ball in
        // hand for the opponent.
        TipCase{"OpponentTakesSolids", {{{{0, 1}}, {3}}, {{{0, 1}}, {10, 0}}}, 1, false},
        // A clean break without a pot, then the opponent pots a stripe.
        TipCase{"OpponentTakesStripes", {{{{0, 1}}, {}, 4}, {{{0, 1}}, {10}}}, 1, true}),
    CaseName<TipCase>);

struct FoulCase {
  const char* name;
  std::vector<ShotScript> shots;
  std::string text;
};

class Hud8Fouls : public Hud8, public ::testing::WithParamInterface<FoulCase> {};

TEST_P(Hud8Fouls, QueueTheirTexts) {
  const FoulCase& c = GetParam();
  Start();
  for (const ShotScript& s : c.shots) Play(s);
  Frame(kFrame);
  EXPECT_EQ(hud->UIInfo->txtTips->GetText(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Verdicts, Hud8Fouls,
    ::testing::Values(FoulCase{"BallInHand", {{{{0, 1}}, {3}}, {{{0, 1}}, {10, 0}}}, "1P 犯规, 2P 获得自由球"},
                      FoulCase{"WrongFirstContact", {{{{0, 1}}, {}, 4}, {{{0, 8}}, {}, 2}}, "2P 犯规, 1P 获得自由球"},
                      FoulCase{"BlackOnAnOpenTable", {{{{0, 1}}, {3}}, {{{0, 1}}, {8}}}, "1P 打入黑球犯规"}),
    CaseName<FoulCase>);

// Messages show one after another: each fades in over 0.5 s, stays 2 s and
// fades out over 0.5 s before the next one shows.
TEST_F(Hud8, MessagesShowOneAfterAnother) {
  Start();
  auto* info = hud->UIInfo;
  info->Enqueue("first");
  info->Enqueue("second");
  // Per frame: the text and the alpha, until the second text shows.
  double fullAt = -1.0, fadingAt = -1.0, secondAt = -1.0;
  for (double t = kFrame; t <= 5.0 && secondAt < 0.0; t += kFrame) {
    Frame(kFrame);
    const float alpha = info->canvasGroup->Alpha();
    if (info->txtTips->GetText() == "second") {
      secondAt = t;
    } else if (alpha >= 1.0f && fullAt < 0.0) {
      fullAt = t;
    } else if (fullAt >= 0.0 && alpha < 1.0f && fadingAt < 0.0) {
      fadingAt = t;
    }
  }
  EXPECT_NEAR(fullAt, 0.75, 0.26);    // in over 0.5 s
  EXPECT_NEAR(fadingAt, 2.75, 0.26);  // 2 s on
  EXPECT_GE(secondAt, 3.0);           // out over 0.5 s, then the next
  EXPECT_LE(secondAt, 3.5);
  EXPECT_TRUE(info->queueList.empty());
}

// A black potted legally on match point wins the rack: no foul text.
TEST_F(Hud8, ALegalBlackQueuesNoFoul) {
  Start(GameType::VS, {"1P", "2P"}, std::array<Phase8, 2>{Phase8::MatchPoint, Phase8::SelectStripe});
  Play({{{0, 8}}, {8}});
  Frames(2, kFrame);
  ASSERT_TRUE(Over());
  EXPECT_EQ(rules->WinPlayerSide(), 0);
  EXPECT_TRUE(hud->UIInfo->queueList.empty());
  EXPECT_EQ(hud->UIInfo->txtTips->GetText(), "");
}

struct NameCase {
  const char* name;
  GameType type;
  std::array<std::string, 2> ids;
  std::array<std::string, 2> shown;
};

class Hud8Names : public Hud8, public ::testing::WithParamInterface<NameCase> {};

TEST_P(Hud8Names, PanelsNameThePlayers) {
  const NameCase& c = GetParam();
  Start(c.type, c.ids);
  for (std::size_t slot = 0; slot < 2; ++slot) {
    EXPECT_EQ(hud->UIPlayers[slot]->txtPlayer->GetText(), c.shown[slot]);
    EXPECT_EQ(hud->UIPlayers[slot]->txtPlayer_Outline->GetText(), c.shown[slot]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Matches, Hud8Names,
    ::testing::Values(NameCase{"Local", GameType::Local, {"1P", "2P"}, {"玩家 1P", "玩家 2P"}},
                      NameCase{"Network", GameType::VS, {"u100", "u200"}, {"u100", "u200"}},
                      NameCase{"LocalWithoutIds", GameType::Local, {"", ""}, {"玩家 1", "玩家 2"}},
                      NameCase{"NetworkWithoutIds", GameType::VS, {"", ""}, {"1", "2"}}),
    CaseName<NameCase>);

// The panel not on turn turns grey; the one on turn keeps its own colours.
TEST_F(Hud8, ThePanelNotOnTurnTurnsGrey) {
  Start();
  const Engine::Color own0 = hud->UIPlayers[0]->graphicColors[0];
  Play({{{0, 1}}, {}, 4});  // the turn passes
  Wait(1.5);
  const Engine::Color now0 = hud->UIPlayers[0]->graphicsUI[0]->GetColor();
  EXPECT_FLOAT_EQ(now0.r, 0.5f);
  EXPECT_FLOAT_EQ(now0.a, own0.a);
  const Engine::Color now1 = hud->UIPlayers[1]->graphicsUI[0]->GetColor();
  EXPECT_FLOAT_EQ(now1.r, hud->UIPlayers[1]->graphicColors[0].r);
}

struct OverCase {
  const char* name;
  GameType type;
  bool localWinsTheRack;  // else the local player pots the black on an open table
  std::optional<std::pair<std::string, std::string>> serverEnd;  // winner, loser
  bool winShown;
};

class Hud8GameOver : public Hud8, public ::testing::WithParamInterface<OverCase> {};

TEST_P(Hud8GameOver, ShowsTheResultAndTheBackButton) {
  const OverCase& c = GetParam();
  if (c.localWinsTheRack) {
    Start(c.type, {"1P", "2P"}, std::array<Phase8, 2>{Phase8::MatchPoint, Phase8::SelectStripe});
    Play({{{0, 8}}, {8}});
  } else {
    Start(c.type);
    Play({{{0, 1}}, {3}});
    Play({{{0, 1}}, {8}});
  }
  Frames(2, kFrame);
  ASSERT_TRUE(Over());
  if (c.serverEnd) RaiseDriverGameOver(c.serverEnd->first, c.serverEnd->second);
  EXPECT_EQ(On(hud->UITips->imgGameWin), c.winShown);
  EXPECT_EQ(On(hud->UITips->imgGameLose), !c.winShown);
  EXPECT_TRUE(On(hud->btnBack));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, Hud8GameOver,
    ::testing::Values(
        OverCase{"NetworkLocalWins", GameType::VS, true, std::nullopt, true},
        OverCase{"NetworkOpponentWins", GameType::VS, false, std::nullopt, false},
        OverCase{"NetworkServerNamesTheLocalWinner", GameType::VS, false, std::make_pair("1P", "2P"), true},
        // Both players sit at this device: the win image stays, whatever the
        // driver's event says.
        OverCase{"LocalOpponentWins", GameType::Local, false, std::nullopt, true},
        OverCase{"LocalDriverNamesTheLocalLoser", GameType::Local, false, std::make_pair("2P", "1P"), true}),
    CaseName<OverCase>);

struct LeaveCase {
  const char* name;
  GameType type;
  bool throughPauseMenu;
  HudTest::CallLog calls;
};

class Hud8Leave : public Hud8, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(Hud8Leave, SendsBeforeTheLobbyLoads) {
  const LeaveCase& c = GetParam();
  Start(c.type);
  if (c.throughPauseMenu) {
    EXPECT_FALSE(On(hud->PauseMenu));
    hud->btnPause->OnClick().Invoke();
    EXPECT_TRUE(On(hud->PauseMenu));
    hud->PauseMenu->btnLeave->OnClick().Invoke();
  } else {
    hud->btnBack->OnClick().Invoke();
  }
  EXPECT_EQ(calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, Hud8Leave,
    ::testing::Values(LeaveCase{"NetworkLeave", GameType::VS, true, {"send leave, 2P wins", "load Lobby through the transition"}},
                      LeaveCase{"LocalLeave", GameType::Local, true, {"load Lobby through the transition"}},
                      LeaveCase{"NetworkBack", GameType::VS, false, {"load Lobby through the transition"}}),
    CaseName<LeaveCase>);

TEST_F(Hud8, ThePauseMenuClosesOnContinueAndOnItsBackground) {
  Start();
  for (Engine::Button* closer : {hud->PauseMenu->btnContinues, hud->PauseMenu->btnBG}) {
    hud->btnPause->OnClick().Invoke();
    ASSERT_TRUE(On(hud->PauseMenu));
    hud->PauseMenu->btnSetting->OnClick().Invoke();
    EXPECT_TRUE(On(hud->PauseMenu));
    closer->OnClick().Invoke();
    EXPECT_FALSE(On(hud->PauseMenu));
  }
  EXPECT_TRUE(calls.empty());
}

// 9-ball: the single rack alone, the balls 1 to 9 in the mid layout; a pot
// is marked there and the rack closes up at the next turn.
TEST_F(Hud9, TheSingleRackHoldsTheNineBalls) {
  Start();
  Wait(1.0);
  EXPECT_FALSE(On(hud->inGameUIBall[0]));
  EXPECT_FALSE(On(hud->inGameUIBall[1]));
  const InGameUIBall& single = *hud->inGameUIBall[2];
  std::vector<std::string> names;
  EXPECT_EQ(ShownY(single, &names), (std::vector<float>{351, 263, 175, 87, -1, -89, -177, -265, -353}));
  EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  Play({{{0, 1}}, {2}});
  EXPECT_TRUE(single.IsPotted(2));
  Wait(2.5);
  EXPECT_EQ(ShownY(single), (std::vector<float>{308, 220, 132, 44, -44, -132, -220, -308}));
}

TEST_F(Hud9, TheNineInEndsTheTextsAndTheMatch) {
  Start();
  Play({{{0, 1}}, {}, 4});  // a clean break: the opponent plays
  Play({{{0, 3}}, {}, 2});  // the 1 not hit first: ball in hand
  Frame(kFrame);
  EXPECT_EQ(hud->UIInfo->txtTips->GetText(), "2P 犯规, 1P 获得自由球");
  Play({{{0, 1}}, {9}});
  Frames(2, kFrame);
  EXPECT_TRUE(hud->isGameOver);
  Wait(3.0);
  EXPECT_EQ(hud->UIInfo->txtTips->GetText(), "1P 9 號球入袋");
  EXPECT_TRUE(On(hud->UITips->imgGameWin));
}

}  // namespace
