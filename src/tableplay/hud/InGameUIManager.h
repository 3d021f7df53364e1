#pragma once
// InGameUIManager: the match HUD, the screen layer of the game scene during
// a pool match. The match driver starts it once the table is set up
// (Init), which also switches the HUD's object on (the game scene builds it
// switched off, so that no HUD shows before a match); from then on it follows the match through the rules controller's
// events and the rules' pot event, reads the rules through the driver's
// rules facade, and changes the match only through the leave and back
// buttons.
//
// Every frame the timer shows the rules' remaining time in whole seconds
// (format "0"), the bar's fill is remaining / limit, and its colour green
// above 0.4 of the limit, yellow above 0.2 up to 0.4, red at 0.2 and below.
//
// Events:
//   game start  each panel names its player (the id; the slot number + 1
//               when the player or its id is missing), prefixed "玩家 " in a
//               Local match;
//   turn begin  the panel not on turn fades to grey; the racks follow the
//               phase of the player on turn (8-ball: the two group racks
//               until groups are set, then the single rack with that
//               player's group still on the table, the 8-ball alone on
//               match point; 9-ball: the single rack); the tips show whose
//               turn it is, or, when the player's group has just been set,
//               the local player's group (for slot 1 the group opposite to
//               the opponent's) and then the turn;
//   turn end    the foul texts: "{0} 打入黑球犯规" (the black potted, ending
//               the game against the shooter; a legal black on match point
//               is no foul), "{0} 犯规, {1} 获得自由球" (ball in hand for
//               the other player), in 9-ball "{0} 9 號球入袋" on a game-ending
//               verdict (after which turn ends are ignored);
//   pot         every potted object ball is marked in its rack (the single
//               rack once it is in use, else the solids or the stripes rack);
//   game over   from the rules: the win image in a Local match or when the
//               local player won, else the lose image; from the driver
//               (winner and loser ids): the lose image when the local player
//               lost, else the win image. Both show the back button. In a
//               Local match both players sit at this device and the rules'
//               win image stays: the driver's event changes no image there.
//
// Back and leave: OnClickBtnBack(forceLeave) logs "forceLeave:" and the
// flag; with the flag set in a network match it logs "GameOver:" and sends
// "leave" through the driver (SendGameOverToServer) first; then it asks the
// scene loader for "Lobby" through the transition scene. The pause button
// opens the pause menu, whose "leave" calls OnClickBtnBack(true).

#include <array>
#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "poolphysics/IBall.h"
#include "poolphysics/IPocket.h"
#include "rules/Pool8BallPlayerPhase.h"
#include "rules/Pool9BallPlayerPhase.h"
#include "rules/PoolRulesCtrl.h"
#include "tableplay/hud/InGameUIBall.h"
#include "tableplay/hud/InGameUIInfoTips.h"
#include "tableplay/hud/InGameUIPauseMenu.h"
#include "tableplay/hud/InGameUIPlayer.h"
#include "tableplay/hud/InGameUITips.h"
#include "tableplay/match/IInGameDriver.h"
#include "tableplay/match/InGamePoolRulesHelper.h"

namespace Orvane::PoolControl {

class InGameUIManager : public Engine::Component {
 public:
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolControl.InGameUIManager";
  static constexpr std::string_view LOCAL_PREFIX = "玩家 ";
  static constexpr std::string_view POT_BLACK_TEXT = "{0} 打入黑球犯规";
  static constexpr std::string_view FOUL_TEXT = "{0} 犯规, {1} 获得自由球";
  static constexpr std::string_view NINE_IN_TEXT = "{0} 9 號球入袋";
  static constexpr std::string_view LOBBY_SCENE = "Lobby";
  static constexpr float YELLOW_AT = 0.4f;
  static constexpr float RED_AT = 0.2f;
  using PoolRulesBase = Rules::PoolRulesBase;
  using PoolPlayer = Rules::PoolPlayer;
  using Phase8 = Rules::Pool8BallPlayerPhase;
  using Phase9 = Rules::Pool9BallPlayerPhase;

  // Scene data.
  IInGameDriver* manager = nullptr;
  InGameUIPauseMenu* PauseMenu = nullptr;
  InGameUITips* UITips = nullptr;
  InGameUIInfoTips* UIInfo = nullptr;
  Engine::Color colorTimerGreen;
  Engine::Color colorTimerYellow;
  Engine::Color colorTimerRed;
  Engine::Image* imgTimerBar = nullptr;
  Engine::Text* txtTimer = nullptr;
  std::array<InGameUIPlayer*, 2> UIPlayers{};
  Engine::Text* txtMinText = nullptr;  // kept with the scene data; nothing writes it
  Engine::Button* btnBack = nullptr;
  Engine::Button* btnPause = nullptr;
  InGamePoolRulesHelper* poolRules = nullptr;
  std::array<InGameUIBall*, 3> inGameUIBall{};  // 0 solids, 1 stripes, 2 the single rack
  bool isGameOver = false;
  Rules::PoolRulesCtrl* poolRulesCtrl = nullptr;
  std::vector<int32_t> solid{1, 2, 3, 4, 5, 6, 7};
  std::vector<int32_t> stripe{9, 10, 11, 12, 13, 14, 15};
  std::vector<int32_t> rules9ball{1, 2, 3, 4, 5, 6, 7, 8, 9};
  bool isSelected = false;
  int32_t lastPlayerTurn = -1;
  Engine::SceneObject* debugBG = nullptr;
  std::array<Phase8, 2> lastPlayerPhases{Phase8::Undefined, Phase8::Undefined};
  int32_t lastCurrentPlayer = -1;
  bool isStartRules = false;
  std::array<Phase9, 2> lastPlayer9Phases{Phase9::Undefined, Phase9::Undefined};

  ~InGameUIManager() override;

  // Once, by the match driver, after the table is set up.
  void Init(IInGameDriver* driver);
  void OnClickBtnBack(bool forceLeave);
  void OnClickBtnPause();
  // The driver ended the match as a lost connection: turn ends are ignored
  // from now on, the text shows in the info line and the back button shows
  // (which, unforced, only loads the lobby).
  void ShowConnectionLost(const std::string& text);
  // The text of the last lost connection shown, or empty.
  const std::string& ConnectionLostText() const { return connectionLostText; }
  // Shows the debug panel object when it is hidden, hides it when shown.
  void Debug_ControlShow();

  // The timer's colour for a share of the time limit left.
  Engine::Color TimerColor(float share) const;

 protected:
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void OnStartGame(PoolRulesBase* rules, int gameTurn, int playerTurn, PoolPlayer* player);
  void OnTurnBegin8(PoolRulesBase* rules, int gameTurn, int playerTurn, PoolPlayer* player);
  void OnTurnBegin9(PoolRulesBase* rules, int gameTurn, int playerTurn, PoolPlayer* player);
  void OnTurnEnd8(PoolRulesBase* rules, int gameTurn, int playerTurn, PoolPlayer* player, const std::any& result);
  void OnTurnEnd9(PoolRulesBase* rules, int gameTurn, int playerTurn, PoolPlayer* player, const std::any& result);
  void OnRulesGameOver(PoolRulesBase* rules, int winPlayer, const std::any& reason);
  void OnDriverGameOver(const std::string& winnerID, const std::string& loserID, bool isLeave);
  void OnPot(PoolPhysics::IBall* ball, PoolPhysics::IPocket* pocket);
  void Unsubscribe();

  bool IsLocal() const;
  std::string LocalId() const;
  // The id of the player in slot 1 ("" without one).
  std::string OpponentId() const;
  // The id of the player in a slot, or the slot number + 1 without one.
  std::string PlayerName(int slot) const;
  // The ids 1..15 no longer in play.
  std::vector<int32_t> PottedIds(const PoolRulesBase& rules) const;
  void ShowBack();
  std::string connectionLostText;
  PoolRulesBase* Rules() const;

  Engine::Handle<PoolRulesBase> subscribedRules_;
  std::string timerText_;
};

}  // namespace Orvane::PoolControl
