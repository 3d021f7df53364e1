/*
 * Runs an 8-ball match from rack to verdict to the next turn. GameInitUpdate subscribes
 * BeginRealHistory to the strike event, which starts the shot's record; WaitforParse has the
 * parser judge that record, and SettleTurnUpdate applies the verdict to playerPhases and
 * randomSeed, which TurnBeginUpdate reads for the following shot. SetIsTimeOut fills the same
 * parseResult without a shot, so settling needs no separate path for it. Ball groups are bit
 * masks, and a shot's legal targets follow from the shooter's phase alone.
 */
#include "rules/PoolRules8Ball.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/Log.h"
#include "fixedmath/Exceptions.h"
#include "poolphysics/PhysicsConstants.h"
#include "rules/PoolPlayer8BallAI.h"
#include "rules/ShotVerdictText.h"
#include "sdk/VelkDebug.h"

namespace Orvane::Rules {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;

using BallType = PoolRules8Ball::BallType;
using ResultFeature = PoolRules8Ball::ResultFeature;
using PlayerPhase = PoolRules8Ball::PlayerPhase;

namespace {

constexpr int32_t Bits(ResultFeature f) { return static_cast<int32_t>(f); }
constexpr int32_t Bits(BallType t) { return static_cast<int32_t>(t); }

bool ContainsId(const std::vector<int32_t>& list, int32_t id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

// ---- ball types --------------------------------------------------------------------------

BallType PoolRules8Ball::ToType(int32_t ballId) {
  // Ids outside 0..15 map to None, which IsTypeBase rejects, so a marker such as -1 belongs to no
  // group.
  if (ballId == 0) return BallType::CueBall;
  if (ballId >= 1 && ballId <= 7) return BallType::Solid;
  if (ballId == 8) return BallType::Black;
  if (ballId >= 9 && ballId <= 15) return BallType::Stripe;
  return BallType::None;
}

BallType PoolRules8Ball::ToType(const PoolPhysics::IBall* ball) {
  return ball == nullptr ? BallType::None : ToType(ball->BallID());
}

// True when chkType has all the bits of bType: Solid (4) in NotBlackObj (12) gives 4 & 12 = 4,
// while Black (2) gives 0 and fails. None is refused first, because its empty mask would pass
// against any group.
bool PoolRules8Ball::IsTypeBase(BallType bType, BallType chkType) {
  if (bType == BallType::None) return false;
  return (Bits(bType) & Bits(chkType)) == Bits(bType);
}

std::vector<int32_t> PoolRules8Ball::ToIds(BallType type) {
  std::vector<int32_t> ids;
  // Walking the ids upwards keeps the list ascending; NotBlackObj yields 1..7 and 9..15.
  for (int32_t id = 0; id <= 15; ++id) {
    if (IsTypeBase(ToType(id), type)) ids.push_back(id);
  }
  return ids;
}

BallType PoolRules8Ball::AimBallTypeByPlayerPhase(PlayerPhase phase) {
  switch (phase) {
    case PlayerPhase::Break:
    case PlayerPhase::UnSelected: return BallType::NotBlackObj;
    case PlayerPhase::SelectSolid: return BallType::Solid;
    case PlayerPhase::SelectStripe: return BallType::Stripe;
    case PlayerPhase::MatchPoint: return BallType::Black;
    case PlayerPhase::Undefined: break;
  }
  // Raising here keeps a shot from being judged without a set of legal targets.
  throw ArgumentOutOfRangeException("phase", std::string(PHASE_NOT_ALLOWED_MESSAGE));
}

// ---- verdict -------------------------------------------------------------------------------

bool PoolRules8Ball::Parse8BallResult::Has(ResultFeature f) const { return (Bits(Feature) & Bits(f)) == Bits(f); }

std::string PoolRules8Ball::Parse8BallResult::ToString() const {
  static constexpr VerdictFeatureName names[] = {
      {Bits(ResultFeature::None), "None"},         {Bits(ResultFeature::LowCollision), "LowCollision"},
      {Bits(ResultFeature::PotBlack), "PotBlack"}, {Bits(ResultFeature::PotWhite), "PotWhite"},
      {Bits(ResultFeature::HitBlack), "HitBlack"}, {Bits(ResultFeature::WrongHit), "WrongHit"},
      {Bits(ResultFeature::NoHit), "NoHit"},       {Bits(ResultFeature::NoPot), "NoPot"},
      {Bits(ResultFeature::SelectSolid), "SelectSolid"}, {Bits(ResultFeature::SelectStripe), "SelectStripe"},
      {Bits(ResultFeature::TimeOut), "TimeOut"},
  };
  return ShotVerdictText(GameOver, SwitchPlayer, HandleCueBall, Rebreak, Bits(Feature), names);
}

void PoolRules8Ball::Rule8TraceParser::Reset() {
  ResetRecord();
  aimable.clear();
  potable.clear();
  currentState = PlayerPhase::Undefined;
}

// The record is emptied before the phase is looked up, so a refused phase leaves no targets and
// currentState Undefined.
void PoolRules8Ball::Rule8TraceParser::Init(PlayerPhase state, std::span<const int32_t> ids) {
  Reset();
  const BallType group = AimBallTypeByPlayerPhase(state);  // Undefined raises
  currentState = state;
  isBreakTurn = state == PlayerPhase::Break;
  aimable = ToIds(group);
  potable = aimable;
  ballsInPool.assign(ids.begin(), ids.end());
}

// Judges the record without changing it. The first matching branch wins and later ones rely on
// what earlier ones ruled out: the plain cue-ball foul is reached only when the black was not
// potted and the shot is no break.
PoolRules8Ball::Parse8BallResult PoolRules8Ball::Rule8TraceParser::ParseResult() const {
  Parse8BallResult r;
  const bool black = ContainsId(pottedBalls, blackId);
  const bool cue = ContainsId(pottedBalls, cueId);
  const bool nothingPotted = pottedBalls.empty();
  const bool noHit = cueFirstHit == -1;
  auto set = [&r](bool gameOver, bool switchPlayer, bool handle, bool rebreak, int32_t features) {
    r.GameOver = gameOver;
    r.SwitchPlayer = switchPlayer;
    r.HandleCueBall = handle;
    r.Rebreak = rebreak;
    r.Feature = static_cast<ResultFeature>(features);
  };
  const int32_t potBlack = Bits(ResultFeature::PotBlack);
  const int32_t potWhite = Bits(ResultFeature::PotWhite);
  const int32_t noPot = Bits(ResultFeature::NoPot);
  // This must precede the other black cases: a break aims at NotBlackObj, so the next test would
  // end the match. With the cue ball down too, the features are 2 | 4 = 6.
  if (black && isBreakTurn) {
    set(false, cue, false, true, potBlack | (cue ? potWhite : 0));
  } else if (black && !ContainsId(aimable, blackId)) {
    set(true, true, false, false, potBlack);
  } else if (black && cue) {
    set(true, true, false, false, potBlack | potWhite);
  } else if (black) {
    // The black is a legal target here, so the phase is MatchPoint. Hitting it first gives 2 | 8 =
    // 10 and leaves SwitchPlayer false; any other first contact gives 2 | 16 = 18 and sets it.
    const bool hitBlack = cueFirstHit == blackId;
    set(true, !hitBlack, false, false,
        potBlack | (hitBlack ? Bits(ResultFeature::HitBlack) : Bits(ResultFeature::WrongHit)));
  } else if (isBreakTurn && noHit) {
    set(false, true, false, true, Bits(ResultFeature::NoHit));
  } else if (isBreakTurn && cue) {
    set(false, true, true, false, potWhite);
  } else if (isBreakTurn && ballCushionColliCount < 4 && nothingPotted) {
    set(false, true, true, false, Bits(ResultFeature::LowCollision));
  } else if (isBreakTurn) {
    set(false, nothingPotted, false, false, nothingPotted ? noPot : 0);
  } else if (cue) {
    set(false, true, true, false, potWhite);
  } else if (noHit) {
    set(false, true, true, false, Bits(ResultFeature::NoHit));
  } else if (!ContainsId(aimable, cueFirstHit)) {
    set(false, true, true, false, Bits(ResultFeature::WrongHit));
  } else if (std::any_of(pottedBalls.begin(), pottedBalls.end(), [this](int32_t id) { return ContainsId(potable, id); })) {
    set(false, false, false, false, 0);
  } else if (ballCushionColliCount > 0) {
    set(false, true, false, false, noPot);
  } else {
    set(false, true, true, false, noPot | Bits(ResultFeature::LowCollision));
  }
  // The group bit is or-ed into the verdict already chosen: solid 3 down and then the cue ball
  // gives 4 | 128 = 132. An id that is neither solid nor stripe adds nothing.
  if (currentState == PlayerPhase::UnSelected) {
    int32_t extra = 0;
    if (IsType(firstPotObj, BallType::Solid)) extra = Bits(ResultFeature::SelectSolid);
    if (IsType(firstPotObj, BallType::Stripe)) extra = Bits(ResultFeature::SelectStripe);
    r.Feature = static_cast<ResultFeature>(Bits(r.Feature) | extra);
  }
  r.FirstPotObj = firstPotObj;
  return r;
}

// ---- the component -----------------------------------------------------------------------------

PoolRules8Ball::PoolRules8Ball() = default;

PoolRules8Ball::~PoolRules8Ball() {
  realTimeHistory.Uninstall();
  // Another component may have taken the handle in its OnAwake, so it is cleared only while it
  // still points here.
  if (instance8b.Get() == this) instance8b.Reset();
}

void PoolRules8Ball::OnAwake() {
  instance8b = this;
  PoolRulesVs::SetInstance(this);
}

void PoolRules8Ball::OnDestroy() {
  // The main engine may be gone with the scene before us: the recorder is
  // dropped from it while the simulator still exists.
  if (TableSimulator().MainEngine() != nullptr) realTimeHistory.Uninstall();
  // Without this a later strike would call into a destroyed component.
  EventAfterStrike.Remove<&PoolRules8Ball::BeginRealHistory>(this);
  if (instance8b.Get() == this) instance8b.Reset();
  PoolRulesVs::OnDestroy();
}

// ---- snapshots and players -----------------------------------------------------------------------

std::unique_ptr<IPoolGameStates> PoolRules8Ball::GetCurrentGameStates() { return GetCurrent8BallGameStates(); }

std::unique_ptr<Pool8BallGameStates> PoolRules8Ball::GetCurrent8BallGameStates() {
  return NewVsStates<Pool8BallGameStates>();
}

PoolPlayer8Ball* PoolRules8Ball::GetNewPlayer(const Pool8BallPlayerSetting* setting) {
  // A setting of type AI makes the computer player, any other the plain one.
  Engine::Transform* parent = PlayersParent();
  PoolPlayer8Ball* player = setting != nullptr && setting->playerType == PlayerType::AI
                                ? PoolPlayer::GetNewPlayer<PoolPlayer8BallAI>(parent)
                                : PoolPlayer::GetNewPlayer<PoolPlayer8Ball>(parent);
  if (setting != nullptr) player->SetID(setting->ID);
  return player;
}

void PoolRules8Ball::InjectGameStates(const IPoolGameStates* initData) {
  // The shared part is injected first, even for null or mismatched data; the 8-ball part follows
  // only for a snapshot of the right type.
  PoolRulesVs::InjectGameStates(initData);
  if (initData == nullptr) {
    Engine::Log::Info(NO_INIT_DATA_8BALL_MESSAGE);
    MakePlayers(nullptr);
    return;
  }
  const auto* states = dynamic_cast<const Pool8BallGameStates*>(initData);
  if (states == nullptr) {
    Velk::VelkDebug::Log(INCORRECT_SETTING_MESSAGE);
    return;
  }
  InjectVsStates(*states);
}

// ---- game start and the rack ----------------------------------------------------------------------

void PoolRules8Ball::GroupCheck() {
  // Moves the current player to MatchPoint once no ball of the chosen group is in play. With
  // SelectSolid and balls 0, 8 and 12 left there is no solid, so the phase changes; a ball 5 among
  // them would return early. Phases without a chosen group leave at once.
  const PlayerPhase phase = CurrentPlayerState();
  BallType group = BallType::None;
  if (phase == PlayerPhase::SelectSolid) group = BallType::Solid;
  if (phase == PlayerPhase::SelectStripe) group = BallType::Stripe;
  if (group == BallType::None) return;
  for (Ball* ball : ballsInPool) {
    if (IsType(ball->BallID(), group)) return;
  }
  SetCurrentPlayerState(PlayerPhase::MatchPoint);
}

void PoolRules8Ball::GameInitUpdate(float) {
  // Phases are fixed first, because the test for Break below decides between laying a rack and
  // keeping the balls where they are.
  FixPhasesForGameStart();
  Ball* cue = TableBall(Rule8TraceParser::cueId);
  if (cue == nullptr) throw InvalidOperationException("The 8-ball rules need a ball with id 0 on the table.");
  SetCueBall(cue);
  if (CurrentPlayerState() == PlayerPhase::Break) {
    SetBreakPattern(randomSeed);
    SetFirstCollision(true);
  } else {
    GroupCheck();
    if (!ballsInPool.Contains(cue)) ResetCueBallPos();
    SetFirstCollision(false);
  }
  turnInitComplete = false;
  poolInitComplete = true;
  // Remove before Add keeps a single subscription when this runs again, for example through
  // GameRestoreUpdate.
  EventAfterStrike.Remove<&PoolRules8Ball::BeginRealHistory>(this);
  EventAfterStrike.Add<&PoolRules8Ball::BeginRealHistory>(this);
}

void PoolRules8Ball::GameRestoreUpdate(float deltaTime) { GameInitUpdate(deltaTime); }

void PoolRules8Ball::SetBreakPattern(int32_t seed) {
  PoolRulesPatternGenerator::BallPosMap pattern;
  PoolRulesPatternGenerator::Generate8BallPattern(pattern, seed, PoolPhysics::PhysicsConstants::DEFAULT_RADIUS,
                                                  footPoint);
  LayRack(pattern, seed, cueBallDefaultPosition);
}

bool PoolRules8Ball::RechkPositions(int32_t seed) {
  // Builds the pattern with the same radius and foot point as SetBreakPattern; the two calls must
  // change together, or the balls are compared with a different rack.
  PoolRulesPatternGenerator::BallPosMap pattern;
  PoolRulesPatternGenerator::Generate8BallPattern(pattern, seed, PoolPhysics::PhysicsConstants::DEFAULT_RADIUS,
                                                  footPoint);
  return CheckRack(pattern);
}

bool PoolRules8Ball::ResetCueBallPos() { return PutCueBallBack(cueBallDefaultPosition); }

// ---- the turn ---------------------------------------------------------------------------------------

void PoolRules8Ball::TurnBeginUpdate(float) {
  if (CurrentPlayerState() == PlayerPhase::Break) {
    RechkPositions(randomSeed);
    SetBreakPattern(randomSeed);
    SetFirstCollision(true);
  } else {
    // Checked before the shot, so a player whose group has left the table aims at the black from
    // this shot on.
    GroupCheck();
    Ball* cue = CueBall();
    if (cue != nullptr && !ballsInPool.Contains(cue)) ResetCueBallPos();
    SetFirstCollision(false);
  }
  BeginTurnOfPlayer();
}

void PoolRules8Ball::SetIsTimeOut(bool value) {
  if (!MarkTimeUp(value)) return;
  // Starting from an empty verdict drops the features and flags of the previous shot.
  parseResult = Parse8BallResult{};
  parseResult.SwitchPlayer = true;
  parseResult.Feature = ResultFeature::TimeOut;
  parseResult.HandleCueBall = true;
  parseResult.Rebreak = CurrentPlayerState() == PlayerPhase::Break;
  parseResult.FirstPotObj = -1;
}

void PoolRules8Ball::BeginRealHistory(PoolPhysics::IBall*, const Fix64PhysImpulse&) {
  StartShotRecord();
}

// Replaces the previous verdict and clears turnEnd, which SettleTurnUpdate raises again once the
// new one is applied.
void PoolRules8Ball::WaitforParse(float) {
  parseResult = realTimeHistory.Parser().ParseResult();
  Engine::Log::Info("[Rule] [ParseComplete]\n" + parseResult.ToString());
  parseComplete = true;
  turnEnd = false;
}

void PoolRules8Ball::SettleTurnUpdate(float) {
  // The two slots are 0 and 1, so 1 - shooter below is the opponent.
  const std::size_t shooter = static_cast<std::size_t>(Slot());
  if (parseResult.GameOver) {
    SettleGameOver(parseResult);
    return;
  }
  if (playerPhases[shooter] == PlayerPhase::Break) {
    if (parseResult.Rebreak) {
      // The seed moves on only after a break that reached the balls, say from 41 to 42 when the
      // black dropped. After a time-out or a miss the next break uses the same rack.
      if (!parseResult.Has(ResultFeature::TimeOut) && !parseResult.Has(ResultFeature::NoHit)) ++randomSeed;
    } else {
      // The table opens for both players at once. Balls potted on the break choose no group, since
      // ParseResult adds the group bit only for an UnSelected shooter.
      playerPhases = {PlayerPhase::UnSelected, PlayerPhase::UnSelected};
    }
  }
  // Both phases are written together, so the players cannot end up with the same group.
  if (parseResult.Has(ResultFeature::SelectSolid)) {
    playerPhases[shooter] = PlayerPhase::SelectSolid;
    playerPhases[1 - shooter] = PlayerPhase::SelectStripe;
  } else if (parseResult.Has(ResultFeature::SelectStripe)) {
    playerPhases[shooter] = PlayerPhase::SelectStripe;
    playerPhases[1 - shooter] = PlayerPhase::SelectSolid;
  }
  if (PoolPlayer8Ball* player = players[shooter]) player->OnSettleComplete();
  turnEnd = true;
  turnInitComplete = false;
}


}  // namespace Orvane::Rules
