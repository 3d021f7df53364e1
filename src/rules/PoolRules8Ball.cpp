#include "rules/PoolRules8Ball.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/Log.h"
#include "fixedmath/Exceptions.h"
#include "poolphysics/Cushion.h"
#include "poolphysics/ICushion.h"
#include "poolphysics/IPocket.h"
#include "poolphysics/PhysicsConstants.h"
#include "rules/PoolPlayer8BallAI.h"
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

std::string OneDecimal(Fix64 value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value.RawValue()) / 4294967296.0);
  return text;
}

std::string VecText(const Fix64Vec3& v) { return "(" + OneDecimal(v.x) + ", " + OneDecimal(v.y) + ", " + OneDecimal(v.z) + ")"; }

}  // namespace

// ---- ball types --------------------------------------------------------------------------

BallType PoolRules8Ball::ToType(int32_t ballId) {
  if (ballId == 0) return BallType::CueBall;
  if (ballId >= 1 && ballId <= 7) return BallType::Solid;
  if (ballId == 8) return BallType::Black;
  if (ballId >= 9 && ballId <= 15) return BallType::Stripe;
  return BallType::None;
}

BallType PoolRules8Ball::ToType(const PoolPhysics::IBall* ball) {
  return ball == nullptr ? BallType::None : ToType(ball->BallID());
}

bool PoolRules8Ball::IsTypeBase(BallType bType, BallType chkType) {
  if (bType == BallType::None) return false;
  return (Bits(bType) & Bits(chkType)) == Bits(bType);
}

std::vector<int32_t> PoolRules8Ball::ToIds(BallType type) {
  std::vector<int32_t> ids;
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
  throw ArgumentOutOfRangeException("phase", std::string(PHASE_NOT_ALLOWED_MESSAGE));
}

// ---- verdict -------------------------------------------------------------------------------

bool PoolRules8Ball::Parse8BallResult::Has(ResultFeature f) const { return (Bits(Feature) & Bits(f)) == Bits(f); }

std::string PoolRules8Ball::Parse8BallResult::ToString() const {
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
        {ResultFeature::None, "None"},         {ResultFeature::LowCollision, "LowCollision"},
        {ResultFeature::PotBlack, "PotBlack"}, {ResultFeature::PotWhite, "PotWhite"},
        {ResultFeature::HitBlack, "HitBlack"}, {ResultFeature::WrongHit, "WrongHit"},
        {ResultFeature::NoHit, "NoHit"},       {ResultFeature::NoPot, "NoPot"},
        {ResultFeature::SelectSolid, "SelectSolid"}, {ResultFeature::SelectStripe, "SelectStripe"},
        {ResultFeature::TimeOut, "TimeOut"},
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

void PoolRules8Ball::Rule8TraceParser::Reset() {
  aimable.clear();
  potable.clear();
  ballsInPool.clear();
  pottedBalls.clear();
  ballCushionColliCount = 0;
  cueFirstHit = -1;
  firstPotObj = -1;
  currentState = PlayerPhase::Undefined;
  isBreakTurn = false;
}

void PoolRules8Ball::Rule8TraceParser::Init(PlayerPhase state, std::span<const int32_t> ids) {
  Reset();
  const BallType group = AimBallTypeByPlayerPhase(state);  // Undefined raises
  currentState = state;
  isBreakTurn = state == PlayerPhase::Break;
  aimable = ToIds(group);
  potable = aimable;
  ballsInPool.assign(ids.begin(), ids.end());
}

void PoolRules8Ball::Rule8TraceParser::OnBallBallColliding(int32_t ball1, int32_t ball2) {
  if (cueFirstHit != -1) return;
  if (ball1 == cueId) {
    cueFirstHit = ball2;
  } else if (ball2 == cueId) {
    cueFirstHit = ball1;
  }
}

void PoolRules8Ball::Rule8TraceParser::OnBallCushionColliding(int32_t, int32_t) {
  if (cueFirstHit != -1) ++ballCushionColliCount;
}

void PoolRules8Ball::Rule8TraceParser::OnPot(int32_t ball, int32_t) {
  pottedBalls.push_back(ball);
  if (firstPotObj == -1 && ball > 0) firstPotObj = ball;
}

void PoolRules8Ball::Rule8TraceParser::PushParse(IPhysicsObject* main, IPhysicsObject* vice) {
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
  if (black && isBreakTurn) {
    set(false, cue, false, true, potBlack | (cue ? potWhite : 0));
  } else if (black && !ContainsId(aimable, blackId)) {
    set(true, true, false, false, potBlack);
  } else if (black && cue) {
    set(true, true, false, false, potBlack | potWhite);
  } else if (black) {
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
  if (currentState == PlayerPhase::UnSelected) {
    int32_t extra = 0;
    if (IsType(firstPotObj, BallType::Solid)) extra = Bits(ResultFeature::SelectSolid);
    if (IsType(firstPotObj, BallType::Stripe)) extra = Bits(ResultFeature::SelectStripe);
    r.Feature = static_cast<ResultFeature>(Bits(r.Feature) | extra);
  }
  r.FirstPotObj = firstPotObj;
  return r;
}

// ---- the recorder ----------------------------------------------------------------------------

bool PoolRules8Ball::RealGameToHistory::OnInstall(PoolPhysics::PoolEngine* engine) {
  parser.Reset();
  engine->OnColliding.Remove<&RealGameToHistory::OnColliding>(this);
  engine->OnColliding.Add<&RealGameToHistory::OnColliding>(this);
  return true;
}

void PoolRules8Ball::RealGameToHistory::OnUninstall(PoolPhysics::PoolEngine* engine) {
  parser.Reset();
  if (engine != nullptr) engine->OnColliding.Remove<&RealGameToHistory::OnColliding>(this);
}

void PoolRules8Ball::RealGameToHistory::OnColliding(IPhysicsObject* main, IPhysicsObject* vice, Fix64&, Fix64Vec3&) {
  parser.PushParse(main, vice);
}

// ---- the component -----------------------------------------------------------------------------

PoolRules8Ball::PoolRules8Ball() = default;

PoolRules8Ball::~PoolRules8Ball() {
  realTimeHistory.Uninstall();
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
  EventAfterStrike.Remove<&PoolRules8Ball::BeginRealHistory>(this);
  if (instance8b.Get() == this) instance8b.Reset();
  PoolRulesVs::OnDestroy();
}

void PoolRules8Ball::OnUpdate() {
  PoolRulesVs::OnUpdate();
  if (remainTimesView) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(remainTime));
    remainTimesView(text);
  }
  if (playTurnView) playTurnView(std::to_string(GameTurn()));
}

// ---- snapshots and players -----------------------------------------------------------------------

std::unique_ptr<IPoolGameStates> PoolRules8Ball::GetCurrentGameStates() { return GetCurrent8BallGameStates(); }

std::unique_ptr<Pool8BallGameStates> PoolRules8Ball::GetCurrent8BallGameStates() {
  auto states = std::make_unique<Pool8BallGameStates>();
  GetCurrentGameStatesBase(*states);
  states->SetCurrentPlayerTurn(currentPlayerTurn);
  states->SetPlayerPhases(playerPhases);
  return states;
}

PoolPlayer8Ball* PoolRules8Ball::GetNewPlayer(const Pool8BallPlayerSetting* setting) {
  // A setting of type AI makes the computer player, any other the plain one.
  Engine::Transform* parent = GetSceneObject() != nullptr ? &GetSceneObject()->GetTransform() : nullptr;
  PoolPlayer8Ball* player = setting != nullptr && setting->playerType == PlayerType::AI
                                ? PoolPlayer::GetNewPlayer<PoolPlayer8BallAI>(parent)
                                : PoolPlayer::GetNewPlayer<PoolPlayer8Ball>(parent);
  if (setting != nullptr) player->SetID(setting->ID);
  return player;
}

void PoolRules8Ball::MakePlayers(const IPool8BallGameStates::SettingPair* settings) {
  // Players of an earlier injection stop taking orders and go.
  for (PoolPlayer8Ball*& former : players) {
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

void PoolRules8Ball::InjectGameStates(const IPoolGameStates* initData) {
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
  if (const std::optional<int32_t> turn = states->CurrentPlayerTurn()) currentPlayerTurn = *turn == 0 ? 0 : 1;
  MakePlayers(states->PlayerSetting() ? &*states->PlayerSetting() : nullptr);
  if (const auto& phases = states->PlayerPhases()) playerPhases = *phases;
}

// ---- game start and the rack ----------------------------------------------------------------------

void PoolRules8Ball::SetFirstCollision(bool armed) { TableSimulator().SetFirstCollision(armed); }

std::vector<int32_t> PoolRules8Ball::BallsInPoolIds() const {
  std::vector<int32_t> ids;
  ids.reserve(static_cast<std::size_t>(ballsInPool.Count()));
  for (Ball* ball : ballsInPool) ids.push_back(ball->ColliIndex());
  return ids;
}

void PoolRules8Ball::GroupCheck() {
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
  if (playerPhases[0] == PlayerPhase::Undefined || playerPhases[0] == PlayerPhase::Break ||
      playerPhases[1] == PlayerPhase::Undefined) {
    playerPhases = {PlayerPhase::Break, PlayerPhase::Break};
  }
  Ball* cue = nullptr;
  for (Ball* ball : ballsInGame) {
    if (ball->ColliIndex() == 0) {
      cue = ball;
      break;
    }
  }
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
  EventAfterStrike.Remove<&PoolRules8Ball::BeginRealHistory>(this);
  EventAfterStrike.Add<&PoolRules8Ball::BeginRealHistory>(this);
}

void PoolRules8Ball::GameRestoreUpdate(float deltaTime) { GameInitUpdate(deltaTime); }

std::string PoolRules8Ball::Mismatches(const PoolRulesPatternGenerator::BallPosMap& pattern, bool& any) const {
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

void PoolRules8Ball::SetBreakPattern(int32_t seed) {
  PoolRulesPatternGenerator::BallPosMap pattern;
  PoolRulesPatternGenerator::Generate8BallPattern(pattern, seed, PoolPhysics::PhysicsConstants::DEFAULT_RADIUS,
                                                  footPoint);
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
    // A ball potted earlier (a re-rack after the black dropped on the break)
    // is reset before it comes back, or the table would drop it again at once.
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

bool PoolRules8Ball::RechkPositions(int32_t seed) {
  PoolRulesPatternGenerator::BallPosMap pattern;
  PoolRulesPatternGenerator::Generate8BallPattern(pattern, seed, PoolPhysics::PhysicsConstants::DEFAULT_RADIUS,
                                                  footPoint);
  bool any = false;
  const std::string wrong = Mismatches(pattern, any);
  Velk::VelkDebug::Log(any ? "[Pattern] delay-check = false\n" + wrong : std::string("[Pattern] delay-check = true"));
  return !any;
}

bool PoolRules8Ball::ResetCueBallPos() {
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

// ---- the turn ---------------------------------------------------------------------------------------

void PoolRules8Ball::TurnBeginUpdate(float) {
  if (CurrentPlayerState() == PlayerPhase::Break) {
    RechkPositions(randomSeed);
    SetBreakPattern(randomSeed);
    SetFirstCollision(true);
  } else {
    GroupCheck();
    Ball* cue = CueBall();
    if (cue != nullptr && !ballsInPool.Contains(cue)) ResetCueBallPos();
    SetFirstCollision(false);
  }
  for (PoolPlayer8Ball* player : players) {
    if (player != nullptr) player->RemoveStrikeAction(this);
  }
  if (PoolPlayer8Ball* player = players[static_cast<std::size_t>(Slot())]) {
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

void PoolRules8Ball::WaitForStrikeUpdate(float deltaTime) {
  if (isExpectedlyTimeOut) return;
  remainTime -= deltaTime;
  if (remainTime > 0.0f) return;
  isExpectedlyTimeOut = true;
  remainTime = 0.0f;
  EventOnTimeOutExpectedly.Invoke(this);
  if (!requireTimeOutOrder) SetIsTimeOut(true);
}

void PoolRules8Ball::SetIsTimeOut(bool value) {
  if (!value) {
    timeUp = false;
    return;
  }
  remainTime = 0.0f;
  timeUp = true;
  parseComplete = false;
  parseResult = Parse8BallResult{};
  parseResult.SwitchPlayer = true;
  parseResult.Feature = ResultFeature::TimeOut;
  parseResult.HandleCueBall = true;
  parseResult.Rebreak = CurrentPlayerState() == PlayerPhase::Break;
  parseResult.FirstPotObj = -1;
}

void PoolRules8Ball::BeginRealHistory(PoolPhysics::IBall*, const Fix64PhysImpulse&) {
  if (PoolPhysics::PoolEngine* engine = TableSimulator().MainEngine()) realTimeHistory.Install(engine);
  Rule8TraceParser& parser = realTimeHistory.Parser();
  parser.Reset();
  const std::vector<int32_t> ids = BallsInPoolIds();
  parser.Init(CurrentPlayerState(), ids);
}

void PoolRules8Ball::WaitforParse(float) {
  parseResult = realTimeHistory.Parser().ParseResult();
  Engine::Log::Info("[Rule] [ParseComplete]\n" + parseResult.ToString());
  parseComplete = true;
  turnEnd = false;
}

void PoolRules8Ball::SettleTurnUpdate(float) {
  const std::size_t shooter = static_cast<std::size_t>(Slot());
  if (parseResult.GameOver) {
    gameover = true;
    winPlayerSide = parseResult.SwitchPlayer ? 1 - Slot() : Slot();
    return;
  }
  if (playerPhases[shooter] == PlayerPhase::Break) {
    if (parseResult.Rebreak) {
      if (!parseResult.Has(ResultFeature::TimeOut) && !parseResult.Has(ResultFeature::NoHit)) ++randomSeed;
    } else {
      playerPhases = {PlayerPhase::UnSelected, PlayerPhase::UnSelected};
    }
  }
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

void PoolRules8Ball::OnChangeTurn(float deltaTime) {
  PoolRulesVs::OnChangeTurn(deltaTime);
  if (parseResult.SwitchPlayer) currentPlayerTurn = 1 - Slot();
}

}  // namespace Orvane::Rules
