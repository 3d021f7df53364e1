/*
 * Runs a turn-based pool match as a phase graph whose exits are opened by boolean members: a
 * phase's update sets its flag and the path guarded by that flag is then taken. A shot goes from
 * Aim through Strike, Rolling and Parse to TurnEnding, which leads to the next turn or to
 * GameOver. Game-specific rules override the update steps and call the table helpers at the end.
 * The list of balls in play drives physics and visibility through its add and remove events.
 * OnCreate must run before a game starts, since it subscribes to those events and builds the
 * graph.
 */
#include "rules/PoolRulesBase.h"

#include <cstdio>
#include <utility>

#include "engine/Time.h"
#include "fixedmath/Fix64.h"
#include "sdk/VelkDebug.h"

namespace Orvane::Rules {

using Cycle::PoolPhase;
using Condition = Cycle::OrvaneGameCycleMgr::Condition;
using ChangePhaseFn = Cycle::OrvaneGameCycleMgr::ChangePhaseFn;
using UpdateFn = Cycle::OrvaneGameCycleMgr::UpdateFn;
using BallPosMap = PoolRulesPatternGenerator::BallPosMap;

namespace {

// The raw value counts 1/2^32 units, hence the division by 4294967296. Raw -50577534976 is about
// -11.776 and prints as "-11.8". The text is for logs; comparisons use the fixed values.
std::string OneDecimal(FixedMath::Fix64 value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value.RawValue()) / 4294967296.0);
  return text;
}

std::string VecText(const FixedMath::Fix64Vec3& v) {
  return "(" + OneDecimal(v.x) + ", " + OneDecimal(v.y) + ", " + OneDecimal(v.z) + ")";
}

}  // namespace

PoolRulesBase::PoolRulesBase() = default;

PoolRulesBase::~PoolRulesBase() { Forget(); }

// The former instance leaves the service before the new one enters it. Passing null leaves no
// instance registered here.
void PoolRulesBase::SetInstance(PoolRulesBase* rules) {
  if (PoolRulesBase* former = instanceBase.Get()) PoolPhysics::IPoolRulesService::Uninstall(former);
  instanceBase = rules;
  if (rules != nullptr) PoolPhysics::IPoolRulesService::Install(rules);
}

// The instance handle is cleared only while it still points at this object, so a component that
// dies late does not wipe out its successor. Reached from both OnDestroy and the destructor, so it
// has to tolerate a second call.
void PoolRulesBase::Forget() {
  if (instanceBase.Get() == this) instanceBase.Reset();
  PoolPhysics::IPoolRulesService::Uninstall(this);
}

// A turn index below zero or past the last player gives null, so callers must check the result.
PoolPlayer* PoolRulesBase::CurrentPlayer() const {
  const std::span<PoolPlayer* const> players = AllPlayers();
  if (currentPlayerTurn < 0 || static_cast<std::size_t>(currentPlayerTurn) >= players.size()) return nullptr;
  return players[static_cast<std::size_t>(currentPlayerTurn)];
}

// Looks on this object first, then among the active objects of the scene, and finally adds the
// component to this object. The result is kept in a handle and looked up again once the component
// is gone or being destroyed. Null remains possible when there is no scene object to add it to.
PoolPhysics::HandleBallCarefully* PoolRulesBase::HandleBallSys() {
  using PoolPhysics::HandleBallCarefully;
  HandleBallCarefully* cached = handleBallSys.Get();
  if (cached != nullptr && !cached->IsDestroying()) return cached;
  cached = GetComponent<HandleBallCarefully>();
  if (cached == nullptr) cached = Engine::SceneManager::FindFirstActive<HandleBallCarefully>();
  if (cached == nullptr && GetSceneObject() != nullptr) cached = GetSceneObject()->AddComponent<HandleBallCarefully>();
  handleBallSys = cached;
  return cached;
}

// ---- creation and the frame ------------------------------------------------------------

void PoolRulesBase::OnCreate() {
  OnAwake();
  // Removing before adding keeps a single subscription even if creation runs twice; a double one
  // would raise EventPutBallToPool twice for a ball.
  ballsInPool.EventOnAdd.Remove<&PoolRulesBase::OnBallAddToPool>(this);
  ballsInPool.EventOnAdd.Add<&PoolRulesBase::OnBallAddToPool>(this);
  ballsInPool.EventOnRemove.Remove<&PoolRulesBase::OnBallRemoveFromPool>(this);
  ballsInPool.EventOnRemove.Add<&PoolRulesBase::OnBallRemoveFromPool>(this);
  BuildGraph();
}

void PoolRulesBase::BuildGraph() {
  struct Path {
    PoolPhase from, to;
    const char* name;
    // A pointer to member, so the condition reads the flag's current value whenever it is
    // evaluated, not the value it had when the graph was built.
    bool PoolRulesBase::*flag;  // null: always
    int32_t priority;
  };
  static const Path paths[] = {
      {PoolPhase::GameInit, PoolPhase::ChangeTurn, "Default Init Game", &PoolRulesBase::poolInitComplete, 0},
      {PoolPhase::GameRestore, PoolPhase::ChangeTurn, "Default Restore Game", &PoolRulesBase::poolInitComplete, 0},
      {PoolPhase::ChangeTurn, PoolPhase::TurnBegining, "Complete turn changing", nullptr, 0},
      {PoolPhase::TurnBegining, PoolPhase::Aim, "Turn begin", &PoolRulesBase::turnInitComplete, 0},
      {PoolPhase::Aim, PoolPhase::TurnEnding, "Time up", &PoolRulesBase::timeUp, 0},
      {PoolPhase::Aim, PoolPhase::Strike, "Strike cue", &PoolRulesBase::hasStrikeOrder, 1},
      {PoolPhase::Strike, PoolPhase::Rolling, "Strike Complete", &PoolRulesBase::strikeComplete, 0},
      {PoolPhase::Rolling, PoolPhase::Parse, "Rolling Complete", &PoolRulesBase::allBallSleep, 0},
      {PoolPhase::Parse, PoolPhase::TurnEnding, "Parse Complete", &PoolRulesBase::parseComplete, 0},
      {PoolPhase::TurnEnding, PoolPhase::GameOver, "Game Over", &PoolRulesBase::gameover, 0},
      {PoolPhase::TurnEnding, PoolPhase::ChangeTurn, "Next Turn", &PoolRulesBase::turnEnd, 1},
  };
  for (const Path& p : paths) {
    // The flag pointer is copied into the closure, while the flag itself is read through this; the
    // graph must therefore not be updated after this component is gone.
    Condition condition = p.flag != nullptr ? Condition([this, flag = p.flag] { return this->*flag; })
                                            : Condition([] { return true; });
    cycle.AddPath(p.from, p.to, std::move(condition), {}, p.name, p.priority);
  }

  struct Forced {
    PoolPhase from;
    const char* name;
  };
  static const Forced forced[] = {
      {PoolPhase::GameInit, "GameInit_ForceGameOver"},     {PoolPhase::GameRestore, "GameRestore_ForceGameOver"},
      {PoolPhase::ChangeTurn, "ChangeTurn_ForceGameOver"}, {PoolPhase::TurnBegining, "TurnBegining_ForceGameOver"},
      {PoolPhase::Aim, "BeforeStrike_ForceGameOver"},      {PoolPhase::Strike, "Strike_ForceGameOver"},
      {PoolPhase::Rolling, "Rolling_ForceGameOver"},       {PoolPhase::Parse, "Parse_ForceGameOver"},
      {PoolPhase::TurnEnding, "Settling_ForceGameOver"},
  };
  // The nine phases before GameOver share one condition and one action, so setting forceGameOver
  // can end the match from wherever it stands. These paths carry priority -1, apart from the 0 and
  // 1 of the ordinary ones. A new phase needs its own entry here to be interruptible.
  const Condition force([this] { return forceGameOver; });
  const ChangePhaseFn onForce([this](PoolPhase prev, PoolPhase next) { OnForceGameover(prev, next); });
  for (const Forced& f : forced) cycle.AddPath(f.from, PoolPhase::GameOver, force, onForce, f.name, -1);

  // The closures call the member functions on this, so an override in a derived rules class, such
  // as its own WaitforParse, is the one that runs.
  cycle.SetUpdate(PoolPhase::GameInit, UpdateFn([this](float dt) { GameInitUpdate(dt); }));
  cycle.SetUpdate(PoolPhase::GameRestore, UpdateFn([this](float dt) { GameRestoreUpdate(dt); }));
  cycle.SetUpdate(PoolPhase::ChangeTurn, UpdateFn([this](float dt) { OnChangeTurn(dt); }));
  cycle.SetUpdate(PoolPhase::TurnBegining, UpdateFn([this](float dt) { TurnBeginUpdate(dt); }));
  cycle.SetUpdate(PoolPhase::Aim, UpdateFn([this](float dt) { WaitForStrikeUpdate(dt); }));
  cycle.SetUpdate(PoolPhase::Strike, UpdateFn([this](float dt) { OnStrike(dt); }));
  cycle.SetUpdate(PoolPhase::Rolling, UpdateFn([this](float dt) { WaitForAllBallSleep(dt); }));
  cycle.SetUpdate(PoolPhase::Parse, UpdateFn([this](float dt) { WaitforParse(dt); }));
  cycle.SetUpdate(PoolPhase::TurnEnding, UpdateFn([this](float dt) { SettleTurnUpdate(dt); }));
  cycle.SetUpdate(PoolPhase::GameOver, UpdateFn([this](float dt) { GameOverUpdate(dt); }));
}

void PoolRulesBase::OnUpdate() {
  // This pauses the phases and their timers only; the physics has a separate switch in
  // SetPausePhys.
  if (!pauseRule) cycle.Update(Engine::Time::DeltaTime());
}

void PoolRulesBase::OnDestroy() {
  // The table's bodies may already be gone with the scene: touch none of
  // them, only stop listening.
  ballsInPool.EventOnAdd.Remove<&PoolRulesBase::OnBallAddToPool>(this);
  ballsInPool.EventOnRemove.Remove<&PoolRulesBase::OnBallRemoveFromPool>(this);
  Forget();
}

// ---- pause -----------------------------------------------------------------------------

bool PoolRulesBase::PausePhys() const { return !tableSimulator->Exists() || tableSimulator->Paused(); }

void PoolRulesBase::SetPausePhys(bool value) {
  if (tableSimulator->Exists()) tableSimulator->SetPaused(value);
}

// ---- strike ------------------------------------------------------------------------------

bool PoolRulesBase::CanStrike() const {
  const auto step = cycle.CurrentStep();
  // In these two steps the cycle still reports Aim although the phase is already being left, so an
  // order accepted then would come too late.
  const bool leaving = step == OrvaneGameCycleMgr::PhaseStep::PostStart || step == OrvaneGameCycleMgr::PhaseStep::PostPhase;
  return striker.Get() != nullptr && cycle.CurrentPhase() == PoolPhase::Aim && !leaving && !hasStrikeOrder;
}

// A refused order returns false and changes nothing. A second order is refused while the first is
// pending, because CanStrike tests hasStrikeOrder.
bool PoolRulesBase::OrderStrike(const Fix64PhysImpulse& impulse) {
  if (!CanStrike()) return false;
  hasStrikeOrder = true;
  // OnStrike left this true after the previous shot; still set, it would open the path to Rolling
  // before the new strike was made.
  strikeComplete = false;
  // A zero-length update lets the cycle see the order at once without advancing the phase timers.
  cycle.Update(0.0f);
  strikeImpulse = impulse;
  return true;
}

bool PoolRulesBase::OrderStrike(const Fix64Vec3& linearImpulse, const Fix64Vec3& angularImpulse) {
  return OrderStrike(Fix64PhysImpulse(linearImpulse, angularImpulse));
}

// Without a striker the phase still completes and the event carries a null ball, so the match does
// not hang in Strike; listeners must accept null.
void PoolRulesBase::OnStrike(float) {
  IBall* ball = nullptr;
  if (CueStriker* cue = striker.Get()) {
    cue->Strike(strikeImpulse);
    ball = cue->AttachedBall();
  }
  hasStrikeOrder = false;
  strikeComplete = true;
  EventAfterStrike.Invoke(ball, strikeImpulse);
}

// Asked again on every Rolling update, so the flag follows the table's present state, and the move
// to Parse waits until the simulator reports all balls asleep.
void PoolRulesBase::WaitForAllBallSleep(float) { allBallSleep = tableSimulator->IsAllBallsSleeping(); }

// The path out of ChangeTurn has no condition, so nothing holds the phase. An injected turn number
// of 0 becomes 1 at the first update here.
void PoolRulesBase::OnChangeTurn(float) { ++playTurn; }

// ---- game start -------------------------------------------------------------------------

void PoolRulesBase::InitGame(InitialTasks, const IPoolGameStates* initData) {
  // Injection has to come first: its break-down shuts the cycle down, which would undo a BeginFrom
  // made earlier.
  InjectGameStates(initData);
  cycle.BeginFrom(PoolPhase::GameInit);
}

void PoolRulesBase::ResoreGame(InitialTasks, const IPoolGameStates* initData) {
  InjectGameStates(initData);
  cycle.BeginFrom(PoolPhase::GameRestore);
}

// Always unsubscribes first, so hooking twice does not report a pot twice; with false it only
// unsubscribes.
void PoolRulesBase::HookPockets(bool hook) {
  for (Pocket* pocket : pocketsInGame) {
    pocket->EventOnPot().Remove<&PoolRulesBase::OnPot>(this);
    if (hook) pocket->EventOnPot().Add<&PoolRulesBase::OnPot>(this);
  }
}

void PoolRulesBase::BreakDown() {
  // Must precede the clearing of pocketsInGame, since the pockets to unhook are found through that
  // list.
  HookPockets(false);
  ballsInGame.Clear();
  ballsInPool.Clear();
  cushionsInGame.Clear();
  pocketsInGame.Clear();
  cycle.Shutdown();
}

// Rebuilds the table lists from the scene, then applies the snapshot. Without a snapshot, all
// balls found stay in play where they stand, and the seed and turn number keep their former
// values.
void PoolRulesBase::InjectGameStates(const IPoolGameStates* initData) {
  // The break-down hides every ball it takes out of play; the balls of the
  // former table are shown again so that the table is found whole, also
  // when it is searched among the active objects only.
  std::vector<Engine::Handle<Ball>> former;
  former.reserve(static_cast<std::size_t>(ballsInGame.Count()));
  for (Ball* ball : ballsInGame) former.emplace_back(ball);
  BreakDown();
  for (const Engine::Handle<Ball>& handle : former) {
    Ball* ball = handle.Get();
    if (ball == nullptr || ball->IsDestroying()) continue;
    if (Engine::SceneObject* object = ball->GetSceneObject()) object->SetActive(true);
  }

  GetAllObject<Ball>(ballsInGame, [this](Ball* ball) { return !tableSimulator->IsGhostBall(*ball); });
  GetAllObject<Cushion>(cushionsInGame);
  GetAllObject<Pocket>(pocketsInGame);
  HookPockets(true);
  // Every ball enters play first, even one the snapshot is about to take out, so
  // EventPutBallToPool is also raised for balls that do not stay.
  for (Ball* ball : ballsInGame) ballsInPool.Add(ball);
  striker = Engine::SceneManager::FindFirstActive<CueStriker>();

  if (initData != nullptr) {
    randomSeed = initData->RandomSeed().value_or(0);
    playTurn = initData->PlayTurn().value_or(0);
    if (const std::optional<BallPositionMap>& positions = initData->BallPositions()) {
      // Positions are keyed by collision index. A snapshot holding 0, 1 and 9 leaves those three
      // balls in play; one without a position map removes and moves nothing.
      ballsInPool.RemoveAll([&positions](Ball* const& ball) { return !positions->ContainsKey(ball->ColliIndex()); });
      for (Ball* ball : ballsInPool) ball->SetPosition(positions->At(ball->ColliIndex()));
    }
  } else {
    Velk::VelkDebug::Log(NO_INIT_DATA_MESSAGE);
  }
  // Holds the match in GameInit or GameRestore until the init step of the rules sets it again.
  poolInitComplete = false;
}

// ---- play ---------------------------------------------------------------------------------

void PoolRulesBase::OnBallAddToPool(BallList&, int, Ball* const& ball) {
  ball->SetUseFixPhys(true);
  if (Engine::SceneObject* object = ball->GetSceneObject()) object->SetActive(true);
  EventPutBallToPool.Invoke(ball);
}

void PoolRulesBase::OnBallRemoveFromPool(BallList&, int, Ball* const& ball) {
  ball->SetUseFixPhys(false);
  if (Engine::SceneObject* object = ball->GetSceneObject()) object->SetActive(false);
}

// The pot event is raised only if the ball was still in play, so a repeated report of the same
// ball is ignored. By then the ball has already left the list.
void PoolRulesBase::OnPot(IBall* ball, IPocket* pocket) {
  Ball* body = dynamic_cast<Ball*>(ball);
  if (body != nullptr && ballsInPool.Remove(body)) EventOnPot.Invoke(ball, pocket);
}

// ---- table helpers of the game rules --------------------------------------------------------

PoolPhysics::Ball* PoolRulesBase::TableBall(int32_t colliIndex) const {
  for (Ball* ball : ballsInGame) {
    if (ball->ColliIndex() == colliIndex) return ball;
  }
  return nullptr;
}

// The ids follow the order of the list and are not sorted.
std::vector<int32_t> PoolRulesBase::BallsInPoolIds() const {
  std::vector<int32_t> ids;
  ids.reserve(static_cast<std::size_t>(ballsInPool.Count()));
  for (Ball* ball : ballsInPool) ids.push_back(ball->ColliIndex());
  return ids;
}

// The potted state is cleared before the ball joins the list, so listeners of the add event find
// it already in place. The Contains test prevents a duplicate entry.
void PoolRulesBase::PutBallBack(Ball* ball, const Fix64Vec3& place) {
  ball->UnpotAndPutBallTo(place);
  if (!ballsInPool.Contains(ball)) ballsInPool.Add(ball);
}

// When no free point is found, or no helper exists, the ball goes on the spot itself, even if that
// is occupied.
void PoolRulesBase::PutBallBackNear(Ball* ball, const Fix64Vec3& spot) {
  Fix64Vec3 place = spot;
  Fix64Vec3 found;
  PoolPhysics::HandleBallCarefully* hand = HandleBallSys();
  if (hand != nullptr && hand->FindDroppablePos(ball, spot, found)) place = found;
  PutBallBack(ball, place);
}

bool PoolRulesBase::PutCueBallBack(const Fix64Vec3& spot) {
  Ball* cue = CueBall();
  if (cue == nullptr) return false;
  PutBallBackNear(cue, spot);
  return true;
}

// Compares x and z exactly and ignores height; the cue ball and balls outside the pattern are
// skipped. The text is rounded, so a ball at z 9.01 instead of 9 is reported as 9.0 => 9.0. A
// pattern ball absent from the table is not reported.
std::string PoolRulesBase::RackMismatches(const BallPosMap& pattern, bool& any) const {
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

void PoolRulesBase::LayRack(const BallPosMap& pattern, int32_t seed, const Fix64Vec3& cueBallSpot) {
  std::string line = "[Random] SetRandom, seed = " + std::to_string(randomSeed) + "\n";
  bool first = true;
  for (const auto& [id, p] : pattern) {
    if (!first) line += ";\n";
    line += std::to_string(id) + ": " + VecText(p);
    first = false;
  }
  Velk::VelkDebug::Log(line);

  // Takes every ball out of play, the cue ball included. Only pattern balls return in the loop
  // below, so a 9-ball pattern leaves balls 10 to 15 out.
  ballsInPool.Clear();
  for (Ball* ball : ballsInGame) {
    const int32_t id = ball->BallID();
    if (id == 0) continue;
    const auto it = pattern.find(id);
    if (it == pattern.end()) continue;
    const Fix64Vec3 place(it->second.x, FixedMath::Fix64::Zero, it->second.z);
    // A ball potted earlier (a re-rack after a pot on the break) is reset
    // before it comes back, or the table would drop it again at once.
    if (ball->IsPotted() || !ball->IsInGame()) {
      PutBallBack(ball, place);
    } else {
      if (!ballsInPool.Contains(ball)) ballsInPool.Add(ball);
      ball->SetPosition(place);
    }
  }
  // Last, so that the search for a free point meets the finished rack rather than the old layout.
  PutCueBallBack(cueBallSpot);

  line = "[Pattern] seed = " + std::to_string(seed) + "; Ball List = ";
  const std::vector<int32_t> ids = tableSimulator->BallIds();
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
  const std::string wrong = RackMismatches(pattern, any);
  Velk::VelkDebug::Log(any ? "[Pattern] self-check = false\n" + wrong : std::string("[Pattern] self-check = true"));
}

// Repeats LayRack's comparison at a later moment, to tell whether the balls have moved since; true
// means no mismatch.
bool PoolRulesBase::CheckRack(const BallPosMap& pattern) const {
  bool any = false;
  const std::string wrong = RackMismatches(pattern, any);
  Velk::VelkDebug::Log(any ? "[Pattern] delay-check = false\n" + wrong : std::string("[Pattern] delay-check = true"));
  return !any;
}

// The action is taken from all players before one receives it, so at most one of them can order a
// strike. A null toPlay leaves none able to. The player gets OrderStrike's answer back and learns
// whether the order was accepted.
void PoolRulesBase::BindStrikeOrder(std::span<PoolPlayer* const> players, PoolPlayer* toPlay) {
  for (PoolPlayer* player : players) {
    if (player != nullptr) player->RemoveStrikeAction(this);
  }
  if (toPlay != nullptr) {
    toPlay->AddStrikeAction(this, [this](const Fix64PhysImpulse& impulse) { return OrderStrike(impulse); });
  }
}

Engine::Transform* PoolRulesBase::PlayersParent() const {
  return GetSceneObject() != nullptr ? &GetSceneObject()->GetTransform() : nullptr;
}

// Control stops before the object goes. The whole scene object is destroyed, with any other
// components on it.
void PoolRulesBase::DropPlayer(PoolPlayer* player) {
  if (player == nullptr) return;
  player->StopCtrl();
  if (Engine::SceneObject* object = player->GetSceneObject()) object->Destroy();
}

// Reports the phase that was interrupted. A match that ends through the ordinary "Game Over" path
// does not raise this event.
void PoolRulesBase::OnForceGameover(PoolPhase prev, PoolPhase) { EventBreakGame.Invoke(prev); }

}  // namespace Orvane::Rules
