/*
 * Turns match events into HUD changes. Init binds the driver, the rules controller, the buttons
 * and the racks; after that each handler maps one event to calls on the panels, racks, tips and
 * info line, while OnUpdate polls the timer. The turn-begin handlers compare the player on turn
 * with what the previous turn stored, so they write those fields last. isSelected, set at Init or
 * turn begin, decides which rack a later pot is marked in, and isGameOver silences the turn-end
 * texts. Unsubscribe undoes Init's registrations, both on a repeated Init and on destruction.
 */
#include "tableplay/hud/InGameUIManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/ui/HtmlColor.h"
#include "engine/ui/NumberFormat.h"
#include "rules/PoolRules8Ball.h"
#include "rules/PoolRules9Ball.h"
#include "tableplay/ISceneLoader.h"

namespace Orvane::PoolControl {

namespace {

using Rules::PoolRules8Ball;
using Rules::PoolRules9Ball;

// MatchPoint does not count as a group here, so a caller that wants it included has to test for it
// as well.
bool IsGroup(Rules::Pool8BallPlayerPhase p) {
  return p == Rules::Pool8BallPlayerPhase::SelectSolid || p == Rules::Pool8BallPlayerPhase::SelectStripe;
}

}  // namespace

InGameUIManager::~InGameUIManager() = default;

// Asked afresh on each call instead of being cached, and null without a controller, so callers
// check the result.
InGameUIManager::PoolRulesBase* InGameUIManager::Rules() const {
  return poolRulesCtrl != nullptr ? poolRulesCtrl->MainRule() : nullptr;
}

bool InGameUIManager::IsLocal() const { return manager != nullptr && manager->GetGameType() == GameType::Local; }

std::string InGameUIManager::LocalId() const { return manager != nullptr ? manager->LocalPlayerId() : std::string(); }

// Falls back to a number when the slot is out of range or its player or id is missing: slot 0
// gives "1", slot 1 gives "2". The sign test comes before the cast, since a negative slot would
// turn into a huge index.
std::string InGameUIManager::PlayerName(int slot) const {
  const PoolRulesBase* rules = Rules();
  if (rules != nullptr) {
    const auto players = rules->AllPlayers();
    if (slot >= 0 && static_cast<std::size_t>(slot) < players.size() && players[static_cast<std::size_t>(slot)] != nullptr &&
        !players[static_cast<std::size_t>(slot)]->ID().empty()) {
      return players[static_cast<std::size_t>(slot)]->ID();
    }
  }
  return std::to_string(slot + 1);
}

std::string InGameUIManager::OpponentId() const {
  const PoolRulesBase* rules = Rules();
  if (rules == nullptr) return {};
  const auto players = rules->AllPlayers();
  return players.size() > 1 && players[1] != nullptr ? players[1]->ID() : std::string();
}

// Unsubscribe has to come first: it still needs the old manager and controller to find the earlier
// registrations, which would otherwise stay in place beside the new ones.
void InGameUIManager::Init(IInGameDriver* driver) {
  Unsubscribe();
  manager = driver;
  if (driver == nullptr) return;
  poolRulesCtrl = driver->PoolRulesCtrlBall();
  poolRules = &driver->PoolRulesHelper();
  lastCurrentPlayer = -1;
  // Only the turn handlers of the chosen game are added. Unsubscribe does not know which pair that
  // was, so it removes both.
  const bool nine = driver->GetRulesType() == RulesType::NineBall;
  if (poolRulesCtrl != nullptr) {
    poolRulesCtrl->EventOnStartGame.Add<&InGameUIManager::OnStartGame>(this);
    if (nine) {
      poolRulesCtrl->EventOnTurnBegin.Add<&InGameUIManager::OnTurnBegin9>(this);
      poolRulesCtrl->EventOnTurnEnd.Add<&InGameUIManager::OnTurnEnd9>(this);
    } else {
      poolRulesCtrl->EventOnTurnBegin.Add<&InGameUIManager::OnTurnBegin8>(this);
      poolRulesCtrl->EventOnTurnEnd.Add<&InGameUIManager::OnTurnEnd8>(this);
    }
    poolRulesCtrl->EventOnGameOver.Add<&InGameUIManager::OnRulesGameOver>(this);
  }
  if (PoolRulesBase* rules = Rules()) {
    rules->EventOnPot.Add<&InGameUIManager::OnPot>(this);
    // Keeps the rules object that received the pot handler, so that Unsubscribe removes it from
    // that object and not from whatever MainRule returns by then.
    subscribedRules_ = rules;
  }
  if (btnBack != nullptr) btnBack->OnClick().Add(this, [this] { OnClickBtnBack(false); });
  if (btnPause != nullptr) btnPause->OnClick().Add(this, [this] { OnClickBtnPause(); });
  driver->OnGameOver().Add(this, [this](const std::string& winner, const std::string& loser, bool isLeave, const std::any&) {
    OnDriverGameOver(winner, loser, isLeave);
  });

  // These replace any timer colours set in the scene data.
  colorTimerGreen = Engine::HtmlColor::Parse("#63ff00");
  colorTimerYellow = Engine::HtmlColor::Parse("#fffc00");
  colorTimerRed = Engine::HtmlColor::Parse("#ff0000");

  // 9-ball has no groups, so isSelected is true from the start and OnPot goes straight to the
  // single rack; OnTurnBegin9 leaves the flag alone. In 8-ball it follows the phase at each turn
  // begin.
  if (nine) {
    isSelected = true;
    if (inGameUIBall[0] != nullptr) inGameUIBall[0]->Hide();
    if (inGameUIBall[1] != nullptr) inGameUIBall[1]->Hide();
    if (inGameUIBall[2] != nullptr) inGameUIBall[2]->SetBall(rules9ball, 0);
  } else {
    if (inGameUIBall[0] != nullptr) inGameUIBall[0]->SetBall(solid, 0);
    if (inGameUIBall[1] != nullptr) inGameUIBall[1]->SetBall(stripe, 0);
  }
  // A scene builds the HUD hidden; it shows from the driver's start on.
  GetSceneObject()->SetActive(true);
}

void InGameUIManager::Unsubscribe() {
  if (poolRulesCtrl != nullptr) {
    poolRulesCtrl->EventOnStartGame.Remove<&InGameUIManager::OnStartGame>(this);
    poolRulesCtrl->EventOnTurnBegin.Remove<&InGameUIManager::OnTurnBegin8>(this);
    poolRulesCtrl->EventOnTurnBegin.Remove<&InGameUIManager::OnTurnBegin9>(this);
    poolRulesCtrl->EventOnTurnEnd.Remove<&InGameUIManager::OnTurnEnd8>(this);
    poolRulesCtrl->EventOnTurnEnd.Remove<&InGameUIManager::OnTurnEnd9>(this);
    poolRulesCtrl->EventOnGameOver.Remove<&InGameUIManager::OnRulesGameOver>(this);
  }
  if (PoolRulesBase* rules = subscribedRules_.Get()) rules->EventOnPot.Remove<&InGameUIManager::OnPot>(this);
  subscribedRules_.Reset();
  // The driver may have ended before the HUD (the scene's objects go in no
  // fixed order): it is reached only while it is still the scene's driver.
  if (manager != nullptr && IInGameDriver::Find() == manager) manager->OnGameOver().Remove(this);
  if (btnBack != nullptr) btnBack->OnClick().Remove(this);
  if (btnPause != nullptr) btnPause->OnClick().Remove(this);
}

// The manager is cleared last because Unsubscribe compares it with the scene's current driver.
void InGameUIManager::OnDestroy() {
  Unsubscribe();
  manager = nullptr;
}

// Both comparisons are strict, so a share exactly on a threshold takes the lower colour. With a
// limit of 30, 15 left is 0.5 and green, 12 left is 0.4 and yellow, 6 left is 0.2 and red.
Engine::Color InGameUIManager::TimerColor(float share) const {
  if (share > YELLOW_AT) return colorTimerGreen;
  if (share > RED_AT) return colorTimerYellow;
  return colorTimerRed;
}

void InGameUIManager::OnUpdate() {
  if (poolRules == nullptr) return;
  const float remain = poolRules->RemainTime();
  const float limit = poolRules->TimeLimit();
  if (txtTimer != nullptr) {
    Engine::NumberFormat::Format(static_cast<double>(remain), "0", timerText_);
    txtTimer->SetText(timerText_);
  }
  // A limit of zero or less would make the division meaningless; the share is then 0, which gives
  // an empty red bar.
  const float share = limit > 0.0f ? remain / limit : 0.0f;
  if (imgTimerBar != nullptr) {
    imgTimerBar->SetFillAmount(share);
    imgTimerBar->SetColor(TimerColor(share));
  }
}

// In a Local match whose players have no ids the panels read "玩家 1" and "玩家 2".
void InGameUIManager::OnStartGame(PoolRulesBase*, int, int, PoolPlayer*) {
  for (int slot = 0; slot < 2; ++slot) {
    InGameUIPlayer* panel = UIPlayers[static_cast<std::size_t>(slot)];
    if (panel == nullptr) continue;
    std::string text = PlayerName(slot);
    if (IsLocal()) text = std::string(LOCAL_PREFIX) + text;
    panel->SetPlayerTxt(text);
  }
}

// Works by absence: an id is potted when no ball in play carries it. With balls 0, 3 and 8 left,
// the result is the other 13 ids in ascending order; the cue ball's 0 is outside the range.
std::vector<int32_t> InGameUIManager::PottedIds(const PoolRulesBase& rules) const {
  std::vector<int32_t> potted;
  for (int32_t id = 1; id <= 15; ++id) {
    bool inPlay = false;
    for (const PoolPhysics::Ball* ball : rules.BallsInPool()) inPlay = inPlay || (ball != nullptr && ball->BallID() == id);
    if (!inPlay) potted.push_back(id);
  }
  return potted;
}

// The slot is checked before use because it indexes two-element arrays; another rules type or slot
// leaves the HUD and the stored turn unchanged.
void InGameUIManager::OnTurnBegin8(PoolRulesBase* rules, int, int playerTurn, PoolPlayer*) {
  auto* rules8 = dynamic_cast<PoolRules8Ball*>(rules);
  if (rules8 == nullptr || playerTurn < 0 || playerTurn > 1) return;
  const auto slot = static_cast<std::size_t>(playerTurn);
  const Phase8 phase = rules8->PlayerPhases()[slot];
  if (UIPlayers[0] != nullptr) UIPlayers[0]->SetTurnGrey(playerTurn == 1);
  if (UIPlayers[1] != nullptr) UIPlayers[1]->SetTurnGrey(playerTurn == 0);

  bool reset = false;
  // reset asks for the single rack to be rebuilt. The first turn past Break and UnSelected sets
  // isStartRules and forces a rebuild; later turns rebuild only when the player changes. If slot 0
  // gets solids, the rack is built; if slot 0 shoots again, it is only resized, as OnPot has kept
  // its marks current; when slot 1 comes on, it is built for that player's group.
  if (phase == Phase8::Break || phase == Phase8::UnSelected || isStartRules) {
    reset = playerTurn != lastPlayerTurn;
  } else {
    isStartRules = true;
    reset = true;
  }

  isSelected = IsGroup(phase) || phase == Phase8::MatchPoint;
  if (!isSelected) {
    if (inGameUIBall[0] != nullptr) inGameUIBall[0]->AdjustBgSize(false, true);
    if (inGameUIBall[1] != nullptr) inGameUIBall[1]->AdjustBgSize(false, true);
  } else {
    if (inGameUIBall[0] != nullptr) inGameUIBall[0]->Hide();
    if (inGameUIBall[1] != nullptr) inGameUIBall[1]->Hide();
    if (InGameUIBall* single = inGameUIBall[2]) {
      if (phase == Phase8::MatchPoint) {
        const int32_t black[] = {8};
        single->SetBall(black, playerTurn);
      } else if (reset) {
        // With 2, 5 and 11 potted and solids on turn, left becomes 1, 3, 4, 6, 7. The potted list
        // passed along spans both groups, so it holds 11 too.
        const std::vector<int32_t> potted = PottedIds(*rules);
        const std::vector<int32_t>& group = phase == Phase8::SelectSolid ? solid : stripe;
        std::vector<int32_t> left;
        for (int32_t id : group) {
          if (std::find(potted.begin(), potted.end(), id) == potted.end()) left.push_back(id);
        }
        single->SetBall(left, potted, playerTurn);
      } else {
        single->AdjustBgSize(true, true);
      }
    }
  }

  // Read before it is overwritten below. Phases are stored per slot, so each player's own change
  // into a group brings up the group tip, whoever had the turn in between.
  const Phase8 before = lastPlayerPhases[slot];
  if (UITips != nullptr) {
    if (IsGroup(phase) && phase != before) {
      // The tip names the local player's group: slot 1 is the opponent, whose
      // group is the other one.
      const bool solidOnTurn = phase == Phase8::SelectSolid;
      // The group tip shows the turn tip by itself afterwards, so ChangeTurn is not called here.
      // If slot 1 is on turn with stripes, solidOnTurn is false and the local player is told
      // solids.
      UITips->SelectBall(playerTurn == 0 ? solidOnTurn : !solidOnTurn, playerTurn);
    } else if (phase == Phase8::Break || phase == Phase8::UnSelected || (IsGroup(phase) && playerTurn != lastPlayerTurn)) {
      UITips->ChangeTurn(playerTurn);
    }
  }
  // Stored only now, since the rack and tip choices above compare against the previous turn.
  lastPlayerTurn = playerTurn;
  lastPlayerPhases[slot] = phase;
}

// Follows the 8-ball handler without groups: the turn tip shows on every Break turn, but during
// Play only when the player changes.
void InGameUIManager::OnTurnBegin9(PoolRulesBase* rules, int, int playerTurn, PoolPlayer*) {
  auto* rules9 = dynamic_cast<PoolRules9Ball*>(rules);
  if (rules9 == nullptr || playerTurn < 0 || playerTurn > 1) return;
  const auto slot = static_cast<std::size_t>(playerTurn);
  const Phase9 phase = rules9->PlayerPhases()[slot];
  if (UIPlayers[0] != nullptr) UIPlayers[0]->SetTurnGrey(playerTurn == 1);
  if (UIPlayers[1] != nullptr) UIPlayers[1]->SetTurnGrey(playerTurn == 0);
  if (inGameUIBall[2] != nullptr) inGameUIBall[2]->AdjustBgSize(true, true);
  if (UITips != nullptr && (phase == Phase9::Break || (phase == Phase9::Play && playerTurn != lastPlayerTurn))) {
    UITips->ChangeTurn(playerTurn);
  }
  lastPlayerTurn = playerTurn;
  lastPlayer9Phases[slot] = phase;
}

void InGameUIManager::OnTurnEnd8(PoolRulesBase*, int, int playerTurn, PoolPlayer*, const std::any& result) {
  if (isGameOver || UIInfo == nullptr) return;
  // The pointer form of any_cast yields null for another type instead of throwing, so an
  // unexpected verdict is ignored.
  const auto* verdict = std::any_cast<PoolRules8Ball::Parse8BallResult>(&result);
  if (verdict == nullptr) return;
  // The black ends the game either way; it is a foul only when the shooter
  // loses by it (a legal black on match point passes no turn).
  if (verdict->GameOver && verdict->Has(PoolRules8Ball::ResultFeature::PotBlack) && verdict->SwitchPlayer) {
    UIInfo->Enqueue(Engine::NumberFormat::Composite(POT_BLACK_TEXT, PlayerName(playerTurn), ""));
  } else if (verdict->HandleCueBall) {
    UIInfo->Enqueue(Engine::NumberFormat::Composite(FOUL_TEXT, PlayerName(playerTurn), PlayerName(1 - playerTurn)));
  }
}

void InGameUIManager::OnTurnEnd9(PoolRulesBase*, int, int playerTurn, PoolPlayer*, const std::any& result) {
  if (isGameOver || UIInfo == nullptr) return;
  const auto* verdict = std::any_cast<PoolRules9Ball::ParseBallResult>(&result);
  if (verdict == nullptr) return;
  if (verdict->GameOver) {
    UIInfo->Enqueue(Engine::NumberFormat::Composite(NINE_IN_TEXT, PlayerName(playerTurn), ""));
    isGameOver = true;
  } else if (verdict->HandleCueBall) {
    // 1 - playerTurn is the other slot: when slot 0 fouls, slot 1 is named as getting the free
    // ball.
    UIInfo->Enqueue(Engine::NumberFormat::Composite(FOUL_TEXT, PlayerName(playerTurn), PlayerName(1 - playerTurn)));
  }
}

void InGameUIManager::OnPot(PoolPhysics::IBall* ball, PoolPhysics::IPocket*) {
  if (ball == nullptr) return;
  const int32_t id = ball->BallID();
  Engine::Log::Info("OnPot:" + std::to_string(id));
  if (id == 0) return;
  // isSelected still has the value of the last turn begin, so balls potted by the shot that
  // decides the groups are marked in the group racks, 3 in the first and 12 in the second. The
  // next turn begin fills the single rack from the balls in play.
  InGameUIBall* rack = isSelected ? inGameUIBall[2] : inGameUIBall[id > 7 ? 1 : 0];
  if (rack != nullptr) rack->StrikeBall(id, true);
}

void InGameUIManager::ShowBack() {
  if (btnBack != nullptr) btnBack->GetSceneObject()->SetActive(true);
}

void InGameUIManager::OnRulesGameOver(PoolRulesBase*, int winPlayer, const std::any&) {
  isGameOver = true;
  // A negative winner is taken as slot 0, which also keeps the name lookup in range.
  const int winner = winPlayer < 0 ? 0 : winPlayer;
  // Ids decide when the local one is known; with an empty local id, slot 0 stands for the local
  // player.
  const bool localWon = PlayerName(winner) == LocalId() || (LocalId().empty() && winner == 0);
  if (UITips != nullptr) UITips->ChangeGameType(IsLocal() || localWon ? InGameUITips::GameTip::Win : InGameUITips::GameTip::Lose);
  ShowBack();
}

void InGameUIManager::OnDriverGameOver(const std::string&, const std::string& loserID, bool) {
  // Both players of a Local match sit at this device: the rules' win image
  // stays.
  if (UITips != nullptr && !IsLocal()) {
    UITips->ChangeGameType(loserID == LocalId() ? InGameUITips::GameTip::Lose : InGameUITips::GameTip::Win);
  }
  ShowBack();
}

void InGameUIManager::OnClickBtnBack(bool forceLeave) {
  Engine::Log::Info(std::string("forceLeave:") + (forceLeave ? "True" : "False"));
  // In a Local match, or without a manager, the flag changes nothing but the log line above.
  if (forceLeave && manager != nullptr && !IsLocal()) {
    Engine::Log::Info("GameOver:" + LocalId());
    // The one who leaves loses: the opponent is named the winner.
    manager->SendGameOverToServer(OpponentId(), true);
  }
  if (ISceneLoader* loader = ISceneLoader::Current()) {
    loader->LoadScene(LOBBY_SCENE, true);
  } else {
    Engine::Log::Error("[InGameUIManager] No scene loader is installed; the lobby cannot be loaded.");
  }
}

void InGameUIManager::ShowConnectionLost(const std::string& text) {
  isGameOver = true;
  // Kept even when there is no info line, so ConnectionLostText can still return it.
  connectionLostText = text;
  if (UIInfo != nullptr) UIInfo->Enqueue(text);
  ShowBack();
}

void InGameUIManager::OnClickBtnPause() {
  if (PauseMenu != nullptr && !PauseMenu->IsOpen()) PauseMenu->Open();
}

void InGameUIManager::Debug_ControlShow() {
  if (debugBG != nullptr) debugBG->SetActive(!debugBG->ActiveSelf());
}

}  // namespace Orvane::PoolControl
