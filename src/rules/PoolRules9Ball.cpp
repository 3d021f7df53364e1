/*
 * Runs a 9-ball match, in which the lowest ball in play must be hit first and a clean shot that
 * pots the nine wins. A strike starts the record, WaitforParse turns it into parseResult, and
 * SettleTurnUpdate applies that before the next TurnBeginUpdate. Two questions interrupt this
 * path: whether to push out after a clean break, asked in the aim phase, and whether to pass after
 * a legal push-out, asked while settling. An emptied optional means the answer is awaited, so
 * SettleTurnUpdate may run several times for one verdict, with settleOnce guarding the part that
 * must happen once.
 */
#include "rules/PoolRules9Ball.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/Log.h"
#include "fixedmath/Exceptions.h"
#include "poolphysics/PhysicsConstants.h"
#include "rules/ShotVerdictText.h"
#include "rules/cycle/IngameTaskTools.h"
#include "sdk/VelkDebug.h"

namespace Orvane::Rules {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;

using BallType = PoolRules9Ball::BallType;
using ResultFeature = PoolRules9Ball::ResultFeature;
using PlayerPhase = PoolRules9Ball::PlayerPhase;

namespace {

constexpr int32_t Bits(ResultFeature f) { return static_cast<int32_t>(f); }
constexpr int32_t Bits(BallType t) { return static_cast<int32_t>(t); }

// The re-spot step along +z.
const Fix64 kRespotStep(0.25f);

}  // namespace

// ---- ball types --------------------------------------------------------------------------

BallType PoolRules9Ball::ToType(int32_t ballId) {
  // Ids above 9 map to None, so balls 10..15 belong to no group here and ToIds leaves them out.
  if (ballId == 0) return BallType::CueBall;
  if (ballId >= 1 && ballId <= 8) return BallType::NotBlackObj;
  if (ballId == 9) return BallType::Nine;
  return BallType::None;
}

BallType PoolRules9Ball::ToType(const PoolPhysics::IBall* ball) {
  return ball == nullptr ? BallType::None : ToType(ball->BallID());
}

bool PoolRules9Ball::IsTypeBase(BallType bType, BallType chkType) {
  // None has no bits, so the mask test below would find it in any group.
  if (bType == BallType::None) return false;
  return (Bits(bType) & Bits(chkType)) == Bits(bType);
}

std::vector<int32_t> PoolRules9Ball::ToIds(BallType type) {
  std::vector<int32_t> ids;
  for (int32_t id = 0; id <= 15; ++id) {
    if (IsTypeBase(ToType(id), type)) ids.push_back(id);
  }
  return ids;
}

// Finds the smallest object ball id whatever the order of the list: 0, 5, 3, 9 gives 3. The found
// flag is needed because the start value 0 would otherwise beat the real ids.
int32_t PoolRules9Ball::Aimable(std::span<const int32_t> ids, int32_t cueBallId) {
  bool found = false;
  int32_t lowest = 0;
  for (int32_t id : ids) {
    if (id == cueBallId) continue;
    if (!found || id < lowest) lowest = id;
    found = true;
  }
  if (!found) throw InvalidOperationException("There is no object ball in play.");
  return lowest;
}

// ---- verdict -------------------------------------------------------------------------------

bool PoolRules9Ball::ParseBallResult::Has(ResultFeature f) const { return (Bits(Feature) & Bits(f)) == Bits(f); }

void PoolRules9Ball::ParseBallResult::Add(ResultFeature f) { Feature = Feature | f; }

std::string PoolRules9Ball::ParseBallResult::ToString() const {
  static constexpr VerdictFeatureName names[] = {
      {Bits(ResultFeature::None), "None"},         {Bits(ResultFeature::PotWhite), "PotWhite"},
      {Bits(ResultFeature::BallOut), "BallOut"},   {Bits(ResultFeature::WrongHit), "WrongHit"},
      {Bits(ResultFeature::NoHit), "NoHit"},       {Bits(ResultFeature::NoPot), "NoPot"},
      {Bits(ResultFeature::LowCollision), "LowCollision"}, {Bits(ResultFeature::CanPushOut), "CanPushOut"},
      {Bits(ResultFeature::Pass), "Pass"},         {Bits(ResultFeature::TimeOut), "TimeOut"},
  };
  return ShotVerdictText(GameOver, SwitchPlayer, HandleCueBall, Rebreak, Bits(Feature), names);
}

void PoolRules9Ball::RuleTraceParser::Reset() {
  ResetRecord();
  aimable = -1;
  currentPhase = PlayerPhase::Undefined;
}

void PoolRules9Ball::RuleTraceParser::Init(PlayerPhase state, std::span<const int32_t> ids) {
  Reset();
  ballsInPool.assign(ids.begin(), ids.end());
  std::sort(ballsInPool.begin(), ballsInPool.end());
  // Fixed for the whole shot from the balls in play at its start, so potting the lowest ball does
  // not move the target. If this raises, currentPhase is still Undefined.
  aimable = Aimable(ballsInPool, cueId);  // no object ball: raises
  currentPhase = state;
  isBreakTurn = state == PlayerPhase::Break;
}

// Packs the pots into one word, a bit per ball id: 0 and 9 give 1 + 512 = 513. A ball recorded
// twice sets the same bit, and the mask with 31 keeps the shift within the word's 32 bits.
uint32_t PoolRules9Ball::RuleTraceParser::PotKey() const {
  uint32_t key = 0;
  for (int32_t id : pottedBalls) key |= 1u << (static_cast<uint32_t>(id) & 31u);
  return key;
}

PoolRules9Ball::ParseBallResult PoolRules9Ball::RuleTraceParser::ParseResult() const {
  const uint32_t key = PotKey();
  const bool cuePotted = (key & cueKey) != 0;
  const bool ninePotted = (key & matchKey) != 0;
  const bool objectPotted = (key & ~cueKey) != 0;
  const bool noHit = cueFirstHit == -1;

  ParseBallResult r;
  int32_t feature = 0;
  // One branch at most applies, in order of precedence. A feature of 0 after this chain means an
  // allowed first contact and an object ball potted.
  if (noHit) {
    feature = Bits(ResultFeature::NoHit);
  } else if (currentPhase != PlayerPhase::PushOut && cueFirstHit != aimable) {
    feature = Bits(ResultFeature::WrongHit);
  } else if (!objectPotted) {
    feature = Bits(ResultFeature::NoPot) | (ballCushionColliCount == 0 ? Bits(ResultFeature::LowCollision) : 0);
  }
  // Added to whatever was found above, so a scratch on an otherwise clean shot makes the feature
  // non-zero and rules out a win.
  if (cuePotted) feature |= Bits(ResultFeature::PotWhite);
  r.Feature = static_cast<ResultFeature>(feature);

  if (currentPhase == PlayerPhase::PushOut) {
    // A push-out keeps the turn (waiting for the pass decision) only when it
    // is legal: nothing potted and the cue ball on the table. A scratch on a
    // push-out is a foul like any other.
    const bool legal = r.Has(ResultFeature::NoPot) && !cuePotted;
    // NoPot is set only after some first contact, so a push-out that touches no ball is a foul as
    // well.
    r.SwitchPlayer = !legal;
    r.HandleCueBall = !legal;
    r.GameOver = false;
    r.Rebreak = false;
  } else {
    r.SwitchPlayer = feature != 0;
    // NoPot alone passes the turn with the balls as they lie; another bit, such as LowCollision
    // beside it, gives ball in hand.
    r.HandleCueBall = (feature & ~Bits(ResultFeature::NoPot)) != 0;
    // A combination wins too: with 2 as the lowest ball, hitting 2 first and potting 9 leaves the
    // feature at 0. After a foul the nine returns through PutBackIfOut.
    r.GameOver = feature == 0 && ninePotted;
    r.Rebreak = noHit && isBreakTurn;
  }
  r.FirstPotObj = firstPotObj;
  r.ResetBallFlags = 0;
  return r;
}

// ---- the component -----------------------------------------------------------------------------

PoolRules9Ball::PoolRules9Ball() = default;

PoolRules9Ball::~PoolRules9Ball() {
  realTimeHistory.Uninstall();
  if (instance9b.Get() == this) instance9b.Reset();
}

void PoolRules9Ball::OnCreate() {
  PoolRulesVs::OnCreate();
  // Built once and kept, because InstallPushOutWait finds it in the schedule list by comparison.
  // The callback's false stands for no push-out and also makes TryPushOut refuse a later answer.
  pushOutSchedule = Cycle::IngameTaskTools::ToPhaseSchedule(
      Cycle::PoolPhase::Aim, true, false, {}, [this] { pushOutDecision = false; }, [this] { return PushOutWait(); },
      PUSH_OUT_WAIT_SECONDS);
}

void PoolRules9Ball::OnAwake() {
  instance9b = this;
  PoolRulesVs::SetInstance(this);
}

void PoolRules9Ball::OnDestroy() {
  // The main engine may be gone with the scene before us: the recorder is
  // dropped from it while the simulator still exists.
  if (TableSimulator().MainEngine() != nullptr) realTimeHistory.Uninstall();
  // Without this a later strike would call into a destroyed component.
  EventAfterStrike.Remove<&PoolRules9Ball::BeginRealHistory>(this);
  if (instance9b.Get() == this) instance9b.Reset();
  PoolRulesVs::OnDestroy();
}

// ---- snapshots and players -----------------------------------------------------------------------

std::unique_ptr<IPoolGameStates> PoolRules9Ball::GetCurrentGameStates() { return GetCurrent9BallGameStates(); }

std::unique_ptr<Pool9BallGameStates> PoolRules9Ball::GetCurrent9BallGameStates() {
  std::unique_ptr<Pool9BallGameStates> states = NewVsStates<Pool9BallGameStates>();
  // The two rule switches travel in the snapshot, and InjectGameStates reads them back.
  states->SetWithPushOut(subRule_pushOut);
  states->SetWithPass(subRule_pass);
  return states;
}

PoolPlayer9Ball* PoolRules9Ball::GetNewPlayer(const Pool9BallPlayerSetting* setting) {
  Engine::Transform* parent = PlayersParent();
  PoolPlayer9Ball* player = setting != nullptr && setting->playerType == PlayerType::AI
                                ? NewComputerPlayer(parent)
                                : PoolPlayer::GetNewPlayer<PoolPlayer9Ball>(parent);
  if (setting != nullptr) player->SetID(setting->ID);
  return player;
}

void PoolRules9Ball::InjectGameStates(const IPoolGameStates* initData) {
  PoolRulesVs::InjectGameStates(initData);
  // The balls of a bigger set are not part of the game.
  ballsInPool.RemoveAll([](Ball* const& ball) { return ball->BallID() > RuleTraceParser::matchId; });
  ballsInGame.RemoveAll([](Ball* const& ball) { return ball->BallID() > RuleTraceParser::matchId; });
  // A new or resumed match starts without a push-out option or a pending
  // decision of an earlier one (the snapshot does not carry them).
  canPushOut = false;
  settleOnce = false;
  pushOutDecision = false;
  passDecision = false;
  if (initData == nullptr) {
    MakePlayers(nullptr);
    return;
  }
  const auto* states = dynamic_cast<const Pool9BallGameStates*>(initData);
  if (states == nullptr) {
    Velk::VelkDebug::Log(INCORRECT_SETTING_MESSAGE);
    return;
  }
  InjectVsStates(*states);
  // An unset optional leaves the rule at its present value.
  if (const std::optional<bool> pass = states->WithPass()) subRule_pass = *pass;
  if (const std::optional<bool> pushOut = states->WithPushOut()) subRule_pushOut = *pushOut;
}

// ---- game start and the rack ----------------------------------------------------------------------

void PoolRules9Ball::PutBackIfOut() {
  // Only the cue ball and the nine come back; balls 1..8 stay down once potted, even on a foul.
  Ball* cue = CueBall();
  if (cue != nullptr && !ballsInPool.Contains(cue)) ResetCueBallPos();
  Ball* nine = NineBall();
  if (nine != nullptr && !ballsInPool.Contains(nine)) ResetObjBallPos(RuleTraceParser::matchId);
}

void PoolRules9Ball::GameInitUpdate(float) {
  FixPhasesForGameStart();
  Ball* cue = TableBall(RuleTraceParser::cueId);
  Ball* nine = TableBall(RuleTraceParser::matchId);
  if (cue == nullptr || nine == nullptr) {
    throw InvalidOperationException("The 9-ball rules need balls with ids 0 and 9 on the table.");
  }
  // Both balls must be set before PutBackIfOut, which looks them up through CueBall and NineBall
  // and skips a null one.
  SetCueBall(cue);
  SetNineBall(nine);
  if (CurrentPlayerState() == PlayerPhase::Break) {
    SetBreakPattern(randomSeed);
    SetFirstCollision(true);
  } else {
    PutBackIfOut();
    SetFirstCollision(false);
  }
  turnInitComplete = false;
  poolInitComplete = true;
  // Remove before Add keeps one subscription when a restore runs this again.
  EventAfterStrike.Remove<&PoolRules9Ball::BeginRealHistory>(this);
  EventAfterStrike.Add<&PoolRules9Ball::BeginRealHistory>(this);
}

void PoolRules9Ball::GameRestoreUpdate(float deltaTime) { GameInitUpdate(deltaTime); }

void PoolRules9Ball::SetBreakPattern(int32_t seed) {
  PoolRulesPatternGenerator::BallPosMap pattern;
  PoolRulesPatternGenerator::Generate9BallPattern(pattern, seed, PoolPhysics::PhysicsConstants::DEFAULT_RADIUS,
                                                  nineBallDefaultPosition);
  LayRack(pattern, seed, cueBallDefaultPosition);
}

bool PoolRules9Ball::RechkPositions(int32_t seed) {
  PoolRulesPatternGenerator::BallPosMap pattern;
  PoolRulesPatternGenerator::Generate9BallPattern(pattern, seed, PoolPhysics::PhysicsConstants::DEFAULT_RADIUS,
                                                  nineBallDefaultPosition);
  return CheckRack(pattern);
}

bool PoolRules9Ball::ResetCueBallPos() { return PutCueBallBack(cueBallDefaultPosition); }

// Tries the nine's default spot, then z + 0.25, z + 0.5 and so on, RESPOT_POSITIONS tries in all.
// False does not mean the ball stayed out: after the last try it is still put near the default
// spot. Only the cue ball's id or a ball missing from the table returns with nothing moved.
bool PoolRules9Ball::ResetObjBallPos(int32_t ballId) {
  if (ballId == RuleTraceParser::cueId) return false;
  Ball* ball = TableBall(ballId);
  if (ball == nullptr) return false;
  PoolPhysics::HandleBallCarefully* hand = HandleBallSys();
  Fix64Vec3 spot = nineBallDefaultPosition;
  for (int i = 0; i < RESPOT_POSITIONS; ++i) {
    if (hand == nullptr || hand->CheckDropBall(ball, spot)) {
      PutBallBack(ball, spot);
      return true;
    }
    spot.z = spot.z + kRespotStep;
  }
  PutBallBackNear(ball, nineBallDefaultPosition);
  return false;
}

// ---- the turn ---------------------------------------------------------------------------------------

void PoolRules9Ball::InstallPushOutWait() {
  // The wait belongs to the turns that may take a push-out: the push-out
  // rule is on and the shot after a clean break is at hand. It is in the
  // rules' schedules at most once.
  Cycle::PhaseScheduleList& schedules = Schedules();
  // This runs at each turn start, so the wait is added only if absent and erased once the option
  // has gone.
  const auto it = std::find(schedules.begin(), schedules.end(), pushOutSchedule);
  const bool wanted = subRule_pushOut && canPushOut;
  if (wanted && it == schedules.end()) schedules.push_back(pushOutSchedule);
  if (!wanted && it != schedules.end()) schedules.erase(it);
}

Cycle::CycleTask PoolRules9Ball::PushOutWait() {
  // The first run empties the decision before raising the event; the other order would erase an
  // answer given inside a listener. The task returns true while no answer has come.
  return Cycle::CycleTask([this, first = true]() mutable {
    if (first) {
      first = false;
      pushOutDecision.reset();
      EventOnWaitForPushOutDecision.Invoke(this);
    }
    return !pushOutDecision.has_value();
  });
}

bool PoolRules9Ball::TryPushOut(bool pushout) {
  // A decision that already holds a value, even false, refuses the call, so a question is answered
  // once.
  if (!canPushOut || pushOutDecision.has_value() || CurrentPlayerState() != PlayerPhase::Play) return false;
  pushOutDecision = pushout;
  // This phase lifts the lowest-ball rule in ParseResult and leads SettleTurnUpdate to the pass
  // question.
  if (pushout) SetCurrentPlayerState(PlayerPhase::PushOut);
  return true;
}

bool PoolRules9Ball::TryPass(bool pass) {
  // Open only after SettleTurnUpdate has emptied the decision for a legal push-out; the first
  // answer stands.
  if (passDecision.has_value()) return false;
  passDecision = pass;
  return true;
}

void PoolRules9Ball::TurnBeginUpdate(float) {
  if (CurrentPlayerState() == PlayerPhase::Break) {
    RechkPositions(randomSeed);
    SetBreakPattern(randomSeed);
    SetFirstCollision(true);
  } else {
    PutBackIfOut();
    SetFirstCollision(false);
  }
  // Done before the turn begins, so the wait is already in or out of the schedules by then.
  InstallPushOutWait();
  BeginTurnOfPlayer();
}

void PoolRules9Ball::SetIsTimeOut(bool value) {
  if (!MarkTimeUp(value)) return;
  parseResult = ParseBallResult{};
  parseResult.SwitchPlayer = true;
  parseResult.Feature = ResultFeature::TimeOut;
  // With this set, a time-out during a push-out settles as a foul and no pass is asked.
  parseResult.HandleCueBall = true;
  parseResult.Rebreak = CurrentPlayerState() == PlayerPhase::Break;
  parseResult.FirstPotObj = -1;
  parseResult.ResetBallFlags = 0;
  // A new verdict: it is settled once, like a parsed one.
  settleOnce = false;
}

void PoolRules9Ball::BeginRealHistory(PoolPhysics::IBall*, const Fix64PhysImpulse&) {
  StartShotRecord();
}

void PoolRules9Ball::WaitforParse(float) {
  parseResult = realTimeHistory.Parser().ParseResult();
  Engine::Log::Info("[Rule] [ParseComplete]\n" + parseResult.ToString());
  parseComplete = true;
  turnEnd = false;
  settleOnce = false;
}

void PoolRules9Ball::SettleTurnUpdate(float) {
  const std::size_t shooter = static_cast<std::size_t>(Slot());
  // Later calls for the same verdict skip this block, so phases and events are not handled again
  // while the pass answer is awaited.
  if (!settleOnce) {
    settleOnce = true;
    if (parseResult.GameOver) {
      SettleGameOver(parseResult);
    } else {
      const PlayerPhase phase = playerPhases[shooter];
      // The push-out option is for the one shot after a clean break.
      canPushOut = false;
      // A push-out has HandleCueBall set exactly when it was a foul, so the else branch sees only
      // legal ones. The false decision lets the turn end in this same call.
      if (phase != PlayerPhase::PushOut || parseResult.HandleCueBall) {
        passDecision = false;
        if (phase == PlayerPhase::Break) {
          if (parseResult.Rebreak) {
            if (!parseResult.Has(ResultFeature::TimeOut) && !parseResult.Has(ResultFeature::NoHit)) ++randomSeed;
          } else {
            playerPhases = {PlayerPhase::Play, PlayerPhase::Play};
            // A break with NoPot alone also counts as clean: the turn passes, and the push-out
            // option goes to the opponent.
            if (!parseResult.HandleCueBall) {
              canPushOut = true;
              parseResult.Add(ResultFeature::CanPushOut);
            }
          }
        }
      } else {
        // Emptied before the event, so a listener may call TryPass at once and the check below
        // sees its answer.
        passDecision.reset();
        EventOnWaitForPassDecision.Invoke(this);
      }
      // A push-out is one shot: the player is back in Play once it is
      // settled.
      if (phase == PlayerPhase::PushOut) playerPhases[shooter] = PlayerPhase::Play;
      if (PoolPlayer9Ball* player = players[shooter]) player->OnSettleComplete();
    }
  }
  // Still waiting for the pass answer: turnEnd is left alone and the next update returns here.
  if (!passDecision.has_value()) return;
  // A game-ending verdict takes no pass: its winner is already decided.
  if (!parseResult.GameOver && *passDecision) {
    // Passing changes only who shoots, with no ball in hand. If the pass is declined, SwitchPlayer
    // is still false after a legal push-out and the shooter plays on.
    parseResult.SwitchPlayer = true;
    parseResult.Add(ResultFeature::Pass);
  }
  turnEnd = true;
  turnInitComplete = false;
}


}  // namespace Orvane::Rules
