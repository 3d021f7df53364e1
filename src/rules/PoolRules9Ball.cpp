#include "rules/PoolRules9Ball.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/Log.h"
#include "fixedmath/Exceptions.h"
#include "poolphysics/ICushion.h"
#include "poolphysics/IPocket.h"
#include "poolphysics/PhysicsConstants.h"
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

std::string OneDecimal(Fix64 value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value.RawValue()) / 4294967296.0);
  return text;
}

std::string VecText(const Fix64Vec3& v) { return "(" + OneDecimal(v.x) + ", " + OneDecimal(v.y) + ", " + OneDecimal(v.z) + ")"; }

// The re-spot step along +z.
const Fix64 kRespotStep(0.25f);

}  // namespace

// ---- ball types --------------------------------------------------------------------------

BallType PoolRules9Ball::ToType(int32_t ballId) {
  if (ballId == 0) return BallType::CueBall;
  if (ballId >= 1 && ballId <= 8) return BallType::NotBlackObj;
  if (ballId == 9) return BallType::Nine;
  return BallType::None;
}

BallType PoolRules9Ball::ToType(const PoolPhysics::IBall* ball) {
  return ball == nullptr ? BallType::None : ToType(ball->BallID());
}

bool PoolRules9Ball::IsTypeBase(BallType bType, BallType chkType) {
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
  std::string text;
  auto flag = [&text](bool on, const char* name) {
    if (!on) return;
    if (!text.empty()) text += ", ";
    text += name;
  };
  flag(GameOver, "GameOver");
  flag(SwitchPlayer, "SwitchPlayer");
  flag(HandleCueBall, "HandleCueBall");
  flag(Rebreak, "Rebreak");
  if (Feature != ResultFeature::None) {
    static const std::pair<ResultFeature, const char*> names[] = {
        {ResultFeature::None, "None"},         {ResultFeature::PotWhite, "PotWhite"},
        {ResultFeature::BallOut, "BallOut"},   {ResultFeature::WrongHit, "WrongHit"},
        {ResultFeature::NoHit, "NoHit"},       {ResultFeature::NoPot, "NoPot"},
        {ResultFeature::LowCollision, "LowCollision"}, {ResultFeature::CanPushOut, "CanPushOut"},
        {ResultFeature::Pass, "Pass"},         {ResultFeature::TimeOut, "TimeOut"},
    };
    text += "\nFeatures: ";
    bool first = true;
    for (const auto& [value, name] : names) {
      if (!Has(value)) continue;
      if (!first) text += ", ";
      text += name;
      first = false;
    }
  }
  return text;
}

void PoolRules9Ball::RuleTraceParser::Reset() {
  ballsInPool.clear();
  pottedBalls.clear();
  ballCushionColliCount = 0;
  cueFirstHit = -1;
  firstPotObj = -1;
  aimable = -1;
  currentPhase = PlayerPhase::Undefined;
  isBreakTurn = false;
}

void PoolRules9Ball::RuleTraceParser::Init(PlayerPhase state, std::span<const int32_t> ids) {
  Reset();
  ballsInPool.assign(ids.begin(), ids.end());
  std::sort(ballsInPool.begin(), ballsInPool.end());
  aimable = Aimable(ballsInPool, cueId);  // no object ball: raises
  currentPhase = state;
  isBreakTurn = state == PlayerPhase::Break;
}

void PoolRules9Ball::RuleTraceParser::OnBallBallColliding(int32_t ball1, int32_t ball2) {
  if (cueFirstHit != -1) return;
  if (ball1 == cueId) {
    cueFirstHit = ball2;
  } else if (ball2 == cueId) {
    cueFirstHit = ball1;
  }
}

void PoolRules9Ball::RuleTraceParser::OnBallCushionColliding(int32_t, int32_t) {
  if (cueFirstHit != -1) ++ballCushionColliCount;
}

void PoolRules9Ball::RuleTraceParser::OnPot(int32_t ball, int32_t) {
  pottedBalls.push_back(ball);
  if (firstPotObj == -1 && ball > 0) firstPotObj = ball;
}

void PoolRules9Ball::RuleTraceParser::PushParse(IPhysicsObject* main, IPhysicsObject* vice) {
  if (main == nullptr || vice == nullptr) return;
  auto* ball1 = dynamic_cast<PoolPhysics::IBall*>(main);
  auto* ball2 = dynamic_cast<PoolPhysics::IBall*>(vice);
  if (ball1 != nullptr && ball2 != nullptr) {
    OnBallBallColliding(main->ColliIndex(), vice->ColliIndex());
    return;
  }
  IPhysicsObject* ball = ball1 != nullptr ? main : (ball2 != nullptr ? vice : nullptr);
  if (ball == nullptr) return;
  IPhysicsObject* other = ball == main ? vice : main;
  if (dynamic_cast<PoolPhysics::ICushion*>(other) != nullptr) {
    OnBallCushionColliding(ball->ColliIndex(), other->ColliIndex());
  } else if (dynamic_cast<PoolPhysics::IPocket*>(other) != nullptr) {
    OnPot(ball->ColliIndex(), other->ColliIndex());
  }
}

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
  if (noHit) {
    feature = Bits(ResultFeature::NoHit);
  } else if (currentPhase != PlayerPhase::PushOut && cueFirstHit != aimable) {
    feature = Bits(ResultFeature::WrongHit);
  } else if (!objectPotted) {
    feature = Bits(ResultFeature::NoPot) | (ballCushionColliCount == 0 ? Bits(ResultFeature::LowCollision) : 0);
  }
  if (cuePotted) feature |= Bits(ResultFeature::PotWhite);
  r.Feature = static_cast<ResultFeature>(feature);

  if (currentPhase == PlayerPhase::PushOut) {
    // A push-out keeps the turn (waiting for the pass decision) only when it
    // is legal: nothing potted and the cue ball on the table. A scratch on a
    // push-out is a foul like any other.
    const bool legal = r.Has(ResultFeature::NoPot) && !cuePotted;
    r.SwitchPlayer = !legal;
    r.HandleCueBall = !legal;
    r.GameOver = false;
    r.Rebreak = false;
  } else {
    r.SwitchPlayer = feature != 0;
    r.HandleCueBall = (feature & ~Bits(ResultFeature::NoPot)) != 0;
    r.GameOver = feature == 0 && ninePotted;
    r.Rebreak = noHit && isBreakTurn;
  }
  r.FirstPotObj = firstPotObj;
  r.ResetBallFlags = 0;
  return r;
}

// ---- the recorder ----------------------------------------------------------------------------

bool PoolRules9Ball::RealGameToHistory::OnInstall(PoolPhysics::PoolEngine* engine) {
  parser.Reset();
  engine->OnColliding.Remove<&RealGameToHistory::OnColliding>(this);
  engine->OnColliding.Add<&RealGameToHistory::OnColliding>(this);
  return true;
}

void PoolRules9Ball::RealGameToHistory::OnUninstall(PoolPhysics::PoolEngine* engine) {
  parser.Reset();
  if (engine != nullptr) engine->OnColliding.Remove<&RealGameToHistory::OnColliding>(this);
}

void PoolRules9Ball::RealGameToHistory::OnColliding(IPhysicsObject* main, IPhysicsObject* vice, Fix64&, Fix64Vec3&) {
  parser.PushParse(main, vice);
}

// ---- the component -----------------------------------------------------------------------------

PoolRules9Ball::PoolRules9Ball() = default;

PoolRules9Ball::~PoolRules9Ball() {
  realTimeHistory.Uninstall();
  if (instance9b.Get() == this) instance9b.Reset();
}

void PoolRules9Ball::OnCreate() {
  PoolRulesVs::OnCreate();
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
  EventAfterStrike.Remove<&PoolRules9Ball::BeginRealHistory>(this);
  if (instance9b.Get() == this) instance9b.Reset();
  PoolRulesVs::OnDestroy();
}

void PoolRules9Ball::OnUpdate() {
  PoolRulesVs::OnUpdate();
  if (remainTimesView) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(remainTime));
    remainTimesView(text);
  }
  if (playTurnView) playTurnView(std::to_string(GameTurn()));
}

// ---- snapshots and players -----------------------------------------------------------------------

std::unique_ptr<IPoolGameStates> PoolRules9Ball::GetCurrentGameStates() { return GetCurrent9BallGameStates(); }

std::unique_ptr<Pool9BallGameStates> PoolRules9Ball::GetCurrent9BallGameStates() {
  auto states = std::make_unique<Pool9BallGameStates>();
  GetCurrentGameStatesBase(*states);
  states->SetCurrentPlayerTurn(currentPlayerTurn);
  states->SetPlayerPhases(playerPhases);
  states->SetWithPushOut(subRule_pushOut);
  states->SetWithPass(subRule_pass);
  return states;
}

PoolPlayer9Ball* PoolRules9Ball::GetNewPlayer(const Pool9BallPlayerSetting* setting) {
  Engine::Transform* parent = GetSceneObject() != nullptr ? &GetSceneObject()->GetTransform() : nullptr;
  PoolPlayer9Ball* player = setting != nullptr && setting->playerType == PlayerType::AI
                                ? NewComputerPlayer(parent)
                                : PoolPlayer::GetNewPlayer<PoolPlayer9Ball>(parent);
  if (setting != nullptr) player->SetID(setting->ID);
  return player;
}

void PoolRules9Ball::MakePlayers(const IPool9BallGameStates::SettingPair* settings) {
  // Players of an earlier injection stop taking orders and go.
  for (PoolPlayer9Ball*& former : players) {
    if (former == nullptr) continue;
    former->StopCtrl();
    if (Engine::SceneObject* object = former->GetSceneObject()) object->Destroy();
    former = nullptr;
  }
  for (std::size_t k = 0; k < 2; ++k) {
    players[k] = GetNewPlayer(settings != nullptr ? &(*settings)[k] : nullptr);
    allPlayers[k] = players[k];
  }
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
  if (const std::optional<int32_t> turn = states->CurrentPlayerTurn()) currentPlayerTurn = *turn == 0 ? 0 : 1;
  MakePlayers(states->PlayerSetting() ? &*states->PlayerSetting() : nullptr);
  if (const auto& phases = states->PlayerPhases()) playerPhases = *phases;
  if (const std::optional<bool> pass = states->WithPass()) subRule_pass = *pass;
  if (const std::optional<bool> pushOut = states->WithPushOut()) subRule_pushOut = *pushOut;
}

// ---- game start and the rack ----------------------------------------------------------------------

void PoolRules9Ball::SetFirstCollision(bool armed) { TableSimulator().SetFirstCollision(armed); }

std::vector<int32_t> PoolRules9Ball::BallsInPoolIds() const {
  std::vector<int32_t> ids;
  ids.reserve(static_cast<std::size_t>(ballsInPool.Count()));
  for (Ball* ball : ballsInPool) ids.push_back(ball->ColliIndex());
  return ids;
}

PoolPhysics::Ball* PoolRules9Ball::TableBall(int32_t ballId) const {
  for (Ball* ball : ballsInGame) {
    if (ball->ColliIndex() == ballId) return ball;
  }
  return nullptr;
}

void PoolRules9Ball::PutBackIfOut() {
  Ball* cue = CueBall();
  if (cue != nullptr && !ballsInPool.Contains(cue)) ResetCueBallPos();
  Ball* nine = NineBall();
  if (nine != nullptr && !ballsInPool.Contains(nine)) ResetObjBallPos(RuleTraceParser::matchId);
}

void PoolRules9Ball::GameInitUpdate(float) {
  if (playerPhases[0] == PlayerPhase::Undefined || playerPhases[0] == PlayerPhase::Break ||
      playerPhases[1] == PlayerPhase::Undefined) {
    playerPhases = {PlayerPhase::Break, PlayerPhase::Break};
  }
  Ball* cue = TableBall(RuleTraceParser::cueId);
  Ball* nine = TableBall(RuleTraceParser::matchId);
  if (cue == nullptr || nine == nullptr) {
    throw InvalidOperationException("The 9-ball rules need balls with ids 0 and 9 on the table.");
  }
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
  EventAfterStrike.Remove<&PoolRules9Ball::BeginRealHistory>(this);
  EventAfterStrike.Add<&PoolRules9Ball::BeginRealHistory>(this);
}

void PoolRules9Ball::GameRestoreUpdate(float deltaTime) { GameInitUpdate(deltaTime); }

std::string PoolRules9Ball::Mismatches(const PoolRulesPatternGenerator::BallPosMap& pattern, bool& any) const {
  std::string text;
  any = false;
  for (Ball* ball : ballsInGame) {
    const int32_t id = ball->BallID();
    if (id == 0) continue;
    const auto it = pattern.find(id);
    if (it == pattern.end()) continue;
    const Fix64Vec3 p = ball->Position();
    if (p.x == it->second.x && p.z == it->second.z) continue;
    if (any) text += ",\n";
    text += std::to_string(id) + ":" + VecText(it->second) + " => " + VecText(p);
    any = true;
  }
  return text;
}

void PoolRules9Ball::SetBreakPattern(int32_t seed) {
  PoolRulesPatternGenerator::BallPosMap pattern;
  PoolRulesPatternGenerator::Generate9BallPattern(pattern, seed, PoolPhysics::PhysicsConstants::DEFAULT_RADIUS,
                                                  nineBallDefaultPosition);
  std::string line = "[Random] SetRandom, seed = " + std::to_string(randomSeed) + "\n";
  bool first = true;
  for (const auto& [id, p] : pattern) {
    if (!first) line += ";\n";
    line += std::to_string(id) + ": " + VecText(p);
    first = false;
  }
  Velk::VelkDebug::Log(line);

  ballsInPool.Clear();
  for (Ball* ball : ballsInGame) {
    const int32_t id = ball->BallID();
    if (id == 0) continue;
    const auto it = pattern.find(id);
    if (it == pattern.end()) continue;
    const Fix64Vec3 place(it->second.x, Fix64::Zero, it->second.z);
    // A ball potted earlier is reset before it comes back, or the table
    // would drop it again at once.
    if (ball->IsPotted() || !ball->IsInGame()) {
      ball->UnpotAndPutBallTo(place);
      if (!ballsInPool.Contains(ball)) ballsInPool.Add(ball);
    } else {
      if (!ballsInPool.Contains(ball)) ballsInPool.Add(ball);
      ball->SetPosition(place);
    }
  }
  ResetCueBallPos();

  line = "[Pattern] seed = " + std::to_string(seed) + "; Ball List = ";
  const std::vector<int32_t> ids = TableSimulator().BallIds();
  for (std::size_t i = 0; i < ids.size(); ++i) line += (i > 0 ? "," : "") + std::to_string(ids[i]);
  line += "; Set by pattern =\n";
  first = true;
  for (const auto& [id, p] : pattern) {
    if (!first) line += ",\n";
    line += std::to_string(id) + ":" + PoolRulesPatternGenerator::RawXZ(p);
    first = false;
  }
  Velk::VelkDebug::Log(line);

  bool any = false;
  const std::string wrong = Mismatches(pattern, any);
  Velk::VelkDebug::Log(any ? "[Pattern] self-check = false\n" + wrong : std::string("[Pattern] self-check = true"));
}

bool PoolRules9Ball::RechkPositions(int32_t seed) {
  PoolRulesPatternGenerator::BallPosMap pattern;
  PoolRulesPatternGenerator::Generate9BallPattern(pattern, seed, PoolPhysics::PhysicsConstants::DEFAULT_RADIUS,
                                                  nineBallDefaultPosition);
  bool any = false;
  const std::string wrong = Mismatches(pattern, any);
  Velk::VelkDebug::Log(any ? "[Pattern] delay-check = false\n" + wrong : std::string("[Pattern] delay-check = true"));
  return !any;
}

bool PoolRules9Ball::ResetCueBallPos() {
  Ball* cue = CueBall();
  if (cue == nullptr) return false;
  Fix64Vec3 place = cueBallDefaultPosition;
  Fix64Vec3 found;
  PoolPhysics::HandleBallCarefully* hand = HandleBallSys();
  if (hand != nullptr && hand->FindDroppablePos(cue, cueBallDefaultPosition, found)) place = found;
  cue->UnpotAndPutBallTo(place);
  if (!ballsInPool.Contains(cue)) ballsInPool.Add(cue);
  return true;
}

bool PoolRules9Ball::ResetObjBallPos(int32_t ballId) {
  if (ballId == RuleTraceParser::cueId) return false;
  Ball* ball = TableBall(ballId);
  if (ball == nullptr) return false;
  PoolPhysics::HandleBallCarefully* hand = HandleBallSys();
  Fix64Vec3 spot = nineBallDefaultPosition;
  for (int i = 0; i < RESPOT_POSITIONS; ++i) {
    if (hand == nullptr || hand->CheckDropBall(ball, spot)) {
      ball->UnpotAndPutBallTo(spot);
      if (!ballsInPool.Contains(ball)) ballsInPool.Add(ball);
      return true;
    }
    spot.z = spot.z + kRespotStep;
  }
  Fix64Vec3 place = nineBallDefaultPosition;
  Fix64Vec3 found;
  if (hand->FindDroppablePos(ball, nineBallDefaultPosition, found)) place = found;
  ball->UnpotAndPutBallTo(place);
  if (!ballsInPool.Contains(ball)) ballsInPool.Add(ball);
  return false;
}

// ---- the turn ---------------------------------------------------------------------------------------

void PoolRules9Ball::InstallPushOutWait() {
  // The wait belongs to the turns that may take a push-out: the push-out
  // rule is on and the shot after a clean break is at hand. It is in the
  // rules' schedules at most once.
  Cycle::PhaseScheduleList& schedules = Schedules();
  const auto it = std::find(schedules.begin(), schedules.end(), pushOutSchedule);
  const bool wanted = subRule_pushOut && canPushOut;
  if (wanted && it == schedules.end()) schedules.push_back(pushOutSchedule);
  if (!wanted && it != schedules.end()) schedules.erase(it);
}

Cycle::CycleTask PoolRules9Ball::PushOutWait() {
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
  if (!canPushOut || pushOutDecision.has_value() || CurrentPlayerState() != PlayerPhase::Play) return false;
  pushOutDecision = pushout;
  if (pushout) SetCurrentPlayerState(PlayerPhase::PushOut);
  return true;
}

bool PoolRules9Ball::TryPass(bool pass) {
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
  InstallPushOutWait();
  for (PoolPlayer9Ball* player : players) {
    if (player != nullptr) player->RemoveStrikeAction(this);
  }
  if (PoolPlayer9Ball* player = players[static_cast<std::size_t>(Slot())]) {
    player->AddStrikeAction(this, [this](const Fix64PhysImpulse& impulse) { return OrderStrike(impulse); });
    player->OnTurnBegin();
  }
  Engine::Log::Info("[Rule] [OnTurnBegin]current player = " + std::to_string(currentPlayerTurn) +
                    ",\ncurrent state = " + std::string(ToString(CurrentPlayerState())));
  turnInitComplete = true;
  timeUp = false;
  isExpectedlyTimeOut = false;
  remainTime = timeLimit;
}

void PoolRules9Ball::WaitForStrikeUpdate(float deltaTime) {
  if (isExpectedlyTimeOut) return;
  remainTime -= deltaTime;
  if (remainTime > 0.0f) return;
  isExpectedlyTimeOut = true;
  remainTime = 0.0f;
  EventOnTimeOutExpectedly.Invoke(this);
  if (!requireTimeOutOrder) SetIsTimeOut(true);
}

void PoolRules9Ball::SetIsTimeOut(bool value) {
  if (!value) {
    timeUp = false;
    return;
  }
  remainTime = 0.0f;
  timeUp = true;
  parseComplete = false;
  parseResult = ParseBallResult{};
  parseResult.SwitchPlayer = true;
  parseResult.Feature = ResultFeature::TimeOut;
  parseResult.HandleCueBall = true;
  parseResult.Rebreak = CurrentPlayerState() == PlayerPhase::Break;
  parseResult.FirstPotObj = -1;
  parseResult.ResetBallFlags = 0;
  // A new verdict: it is settled once, like a parsed one.
  settleOnce = false;
}

void PoolRules9Ball::BeginRealHistory(PoolPhysics::IBall*, const Fix64PhysImpulse&) {
  if (PoolPhysics::PoolEngine* engine = TableSimulator().MainEngine()) realTimeHistory.Install(engine);
  RuleTraceParser& parser = realTimeHistory.Parser();
  parser.Reset();
  const std::vector<int32_t> ids = BallsInPoolIds();
  parser.Init(CurrentPlayerState(), ids);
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
  if (!settleOnce) {
    settleOnce = true;
    if (parseResult.GameOver) {
      gameover = true;
      winPlayerSide = parseResult.SwitchPlayer ? 1 - Slot() : Slot();
    } else {
      const PlayerPhase phase = playerPhases[shooter];
      // The push-out option is for the one shot after a clean break.
      canPushOut = false;
      if (phase != PlayerPhase::PushOut || parseResult.HandleCueBall) {
        passDecision = false;
        if (phase == PlayerPhase::Break) {
          if (parseResult.Rebreak) {
            if (!parseResult.Has(ResultFeature::TimeOut) && !parseResult.Has(ResultFeature::NoHit)) ++randomSeed;
          } else {
            playerPhases = {PlayerPhase::Play, PlayerPhase::Play};
            if (!parseResult.HandleCueBall) {
              canPushOut = true;
              parseResult.Add(ResultFeature::CanPushOut);
            }
          }
        }
      } else {
        passDecision.reset();
        EventOnWaitForPassDecision.Invoke(this);
      }
      // A push-out is one shot: the player is back in Play once it is
      // settled.
      if (phase == PlayerPhase::PushOut) playerPhases[shooter] = PlayerPhase::Play;
      if (PoolPlayer9Ball* player = players[shooter]) player->OnSettleComplete();
    }
  }
  if (!passDecision.has_value()) return;
  // A game-ending verdict takes no pass: its winner is already decided.
  if (!parseResult.GameOver && *passDecision) {
    parseResult.SwitchPlayer = true;
    parseResult.Add(ResultFeature::Pass);
  }
  turnEnd = true;
  turnInitComplete = false;
}

void PoolRules9Ball::OnChangeTurn(float deltaTime) {
  PoolRulesVs::OnChangeTurn(deltaTime);
  if (parseResult.SwitchPlayer) currentPlayerTurn = 1 - Slot();
}

}  // namespace Orvane::Rules
