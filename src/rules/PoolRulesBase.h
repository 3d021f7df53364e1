#pragma once
// PoolRulesBase: the scene component that runs one pool match, the base of
// the game rules (8-ball, 9-ball, the debug rules).
//
// It owns the match's table lists (every ball, cushion and pocket found at
// injection, and the balls in play), the match counters (rack seed, game
// turn, whose turn it is), the turn flags that the phase graph tests, and
// one phase cycle, on which its creation hook builds the match graph:
//
//   GameInit / GameRestore --poolInitComplete--> ChangeTurn --always-->
//   TurnBegining --turnInitComplete--> Aim --timeUp--> TurnEnding
//                                      Aim --hasStrikeOrder--> Strike
//   Strike --strikeComplete--> Rolling --allBallSleep--> Parse
//   Parse --parseComplete--> TurnEnding --gameover--> GameOver
//                            TurnEnding --turnEnd--> ChangeTurn
//
// plus, last in the lists of the nine phases before GameOver, a path into
// GameOver on forceGameOver (taken only in a step in which no normal path of
// the phase holds; it raises EventBreakGame with the phase left). Each phase
// runs its update: the game rules' handlers, and the base's own for Strike
// (the strike), Rolling (the rest test) and ChangeTurn (the turn counter).
//
// Every display frame the component steps the cycle with the frame's delta
// time unless PauseRule is set. The current player's strike order
// (OrderStrike) is taken only in the aiming phase, and steps the cycle at
// once with a delta of 0.
//
// A ball enters play when it is added to BallsInPool (its fixed-point
// physics on, its object shown, EventPutBallToPool) and leaves it when it is
// removed (physics off, object hidden); a pot of a ball in play takes it out
// and raises EventOnPot.
//
// The game rules register themselves as the scene's rules (SetInstance) in
// their OnAwake; while registered, the component is the balls' rules service.
// The table simulator is reached through IRulesTableSimulator (the scene's
// simulator unless SetTableSimulator hands another one).
//
// For the game rules it also keeps the table work they share: putting
// balls back into play (near a spot, through the ball-in-hand component),
// laying a rack from a pattern with its log lines and self-check, re-checking
// a rack, and binding the strike order to the player to play.
//
// Main thread only. The table lists hold plain pointers: the table's bodies
// must outlive the match (they go with the scene, as the component does; at
// its destruction the component touches none of them).

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "collections/EList.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/CueStriker.h"
#include "poolphysics/Cushion.h"
#include "poolphysics/Fix64PhysImpulse.h"
#include "poolphysics/HandleBallCarefully.h"
#include "poolphysics/IBall.h"
#include "poolphysics/IPocket.h"
#include "poolphysics/IPoolRulesService.h"
#include "poolphysics/Pocket.h"
#include "rules/IPoolGameStates.h"
#include "rules/IRulesTableSimulator.h"
#include "rules/PoolPlayer.h"
#include "rules/PoolRulesPatternGenerator.h"
#include "rules/SceneTableSimulator.h"
#include "rules/cycle/IngameTaskTools.h"
#include "rules/cycle/OrvaneGameCycleMgr.h"
#include "rules/cycle/PoolPhase.h"

namespace Orvane::Rules {

class PoolRulesBase : public Engine::Component, public PoolPhysics::IPoolRulesService {
 public:
  using Ball = PoolPhysics::Ball;
  using Cushion = PoolPhysics::Cushion;
  using Pocket = PoolPhysics::Pocket;
  using IBall = PoolPhysics::IBall;
  using IPocket = PoolPhysics::IPocket;
  using CueStriker = PoolPhysics::CueStriker;
  using Fix64PhysImpulse = PoolPhysics::Fix64PhysImpulse;
  using Fix64Vec3 = FixedMath::Fix64Vec3;
  using PoolPhase = Rules::Cycle::PoolPhase;
  using OrvaneGameCycleMgr = Rules::Cycle::OrvaneGameCycleMgr;
  using PhaseScheduleList = Rules::Cycle::PhaseScheduleList;
  template <class T>
  using ObjectList = VornTool::Collections::WithEvent::EList<T*>;
  using BallList = ObjectList<Ball>;
  using CushionList = ObjectList<Cushion>;
  using PocketList = ObjectList<Pocket>;
  // The schedules handed to InitGame and ResoreGame (not used by the base).
  using InitialTasks = std::span<const std::shared_ptr<Rules::Cycle::IPhaseSchedule>>;

  static constexpr std::string_view NO_INIT_DATA_MESSAGE =
      "[PoolRules] No initData injected, do default pool rules initialization.";

  // Raised when the cue ball has been struck, with the ball and the impulse.
  Engine::Event<IBall*, Fix64PhysImpulse> EventAfterStrike;
  // Raised when a forced game over is taken, with the phase left.
  Engine::Event<PoolPhase> EventBreakGame;
  // Raised when a ball in play drops into a pocket.
  Engine::Event<IBall*, IPocket*> EventOnPot;
  // Raised when a ball enters the balls in play.
  Engine::Event<IBall*> EventPutBallToPool;

  ~PoolRulesBase() override;

  // ---- the scene's rules -------------------------------------------------------
  // The registered rules component, or null.
  static PoolRulesBase* Instance() { return instanceBase.Get(); }
  // Registers the component (null clears) and makes it the balls' rules
  // service.
  static void SetInstance(PoolRulesBase* rules);
  static bool IsNull() { return Instance() == nullptr; }

  // ---- values ------------------------------------------------------------------
  // The object under which the table is searched; null: the whole scene.
  Engine::SceneObject* PoolRoot() const { return root.Get(); }
  void SetPoolRoot(Engine::SceneObject* value) { root = value; }
  int32_t RandomSeed() const { return randomSeed; }
  BallList& BallsInGame() { return ballsInGame; }
  const BallList& BallsInGame() const { return ballsInGame; }
  BallList& BallsInPool() { return ballsInPool; }
  const BallList& BallsInPool() const { return ballsInPool; }
  CushionList& CushionsInGame() { return cushionsInGame; }
  const CushionList& CushionsInGame() const { return cushionsInGame; }
  PocketList& PocketsInGame() { return pocketsInGame; }
  const PocketList& PocketsInGame() const { return pocketsInGame; }
  int32_t CurrentPlayerTurn() const { return currentPlayerTurn; }
  // AllPlayers()[CurrentPlayerTurn()]; null when the slot is empty or outside
  // the list.
  PoolPlayer* CurrentPlayer() const;
  OrvaneGameCycleMgr& Cycle() { return cycle; }
  const OrvaneGameCycleMgr& Cycle() const { return cycle; }
  // The cycle's schedules, where the controller and the game rules hook in.
  PhaseScheduleList& Schedules() { return cycle.Schedules(); }
  int32_t GameTurn() const { return playTurn; }
  // The impulse of the pending strike order.
  const Fix64PhysImpulse& StrikeImpulse() const { return strikeImpulse; }
  CueStriker* Striker() const { return striker.Get(); }
  // The ball-in-hand component: the cached one; else the one on this
  // component's object, else any in the scene, else a new one on this
  // component's object. Writing replaces the cached one.
  PoolPhysics::HandleBallCarefully* HandleBallSys();
  void SetHandleBallSys(PoolPhysics::HandleBallCarefully* value) { handleBallSys = value; }

  // ---- pause switches ------------------------------------------------------------
  bool PauseRule() const { return pauseRule; }
  void SetPauseRule(bool value) { pauseRule = value; }
  // True without a table simulator; else the simulator's pause flag. Writing
  // without a simulator does nothing.
  bool PausePhys() const;
  void SetPausePhys(bool value);
  bool PauseAll() const { return PauseRule() && PausePhys(); }
  void SetPauseAll(bool value) {
    SetPauseRule(value);
    SetPausePhys(value);
  }

  // The simulator seam; null returns to the scene's simulator. The object
  // handed in must outlive its use here.
  void SetTableSimulator(IRulesTableSimulator* simulator) {
    tableSimulator = simulator != nullptr ? simulator : &sceneSimulator;
  }
  IRulesTableSimulator& TableSimulator() const { return *tableSimulator; }

  // ---- the game's own --------------------------------------------------------------
  // The players, slot 0 the local player.
  virtual std::span<PoolPlayer* const> AllPlayers() const = 0;
  virtual Ball* CueBall() const { return cueBall.Get(); }
  virtual void SetCueBall(Ball* ball) { cueBall = ball; }
  // The verdict of the last shot (the game's own record), or empty.
  virtual std::any LastParseResult() const = 0;
  // The index of the winning player.
  virtual int32_t WinPlayerSide() const = 0;
  // Whether the player to play has the cue ball in hand (may place it
  // anywhere the ball-in-hand component allows before striking). False
  // unless the game's rules say otherwise.
  virtual bool CueBallInHand() const { return false; }

  // ---- operations -------------------------------------------------------------------
  // The current player's strike order: refused (false, nothing changes)
  // unless CanStrike; otherwise the order is set, the cycle steps once with
  // a delta of 0 (standing in the aiming step, it takes the strike path in
  // this call), the impulse is kept and true returned.
  bool OrderStrike(const Fix64PhysImpulse& impulse);
  bool OrderStrike(const Fix64Vec3& linearImpulse, const Fix64Vec3& angularImpulse);
  // A cue striker was found, the cycle is in the aiming phase and has not
  // taken a path out of it yet, and no strike order is pending.
  virtual bool CanStrike() const;
  // InjectGameStates(initData), then the cycle begins from GameInit
  // (ResoreGame: GameRestore). initData may be null.
  virtual void InitGame(InitialTasks initialTasks, const IPoolGameStates* initData);
  virtual void ResoreGame(InitialTasks initialTasks, const IPoolGameStates* initData);
  // The cycle leaves for GameOver at the first Phase step in which no earlier
  // path holds; the flag stays set for the life of the component. A forced
  // end names no winner of its own: with winSide (the slot that won, as the
  // server named it) the game reports that slot from then on
  // (ForcedWinSide); without one nothing else changes.
  void ForceToGameOver(std::optional<int32_t> winSide = std::nullopt) {
    forceGameOver = true;
    if (winSide.has_value()) forcedWinSide = winSide;
  }
  // The winning slot a forced end was given, or none.
  std::optional<int32_t> ForcedWinSide() const { return forcedWinSide; }
  // Restarts the cycle in GameOver at once.
  void SuddenlyGameOver() { cycle.BeginFrom(PoolPhase::GameOver); }
  // Unhooks the pockets, empties the four lists (every ball leaves play) and
  // breaks the cycle's running tasks.
  virtual void BreakDown();
  // Takes the table and a snapshot in (see the definition).
  virtual void InjectGameStates(const IPoolGameStates* initData);
  // A new snapshot of the game.
  virtual std::unique_ptr<IPoolGameStates> GetCurrentGameStates() = 0;

  // Fills a snapshot: the balls in play's positions (a new map, in list
  // order), the game turn and the seed; returns it.
  template <class Tst>
    requires std::is_base_of_v<IPoolGameStates, Tst>
  Tst& GetCurrentGameStatesBase(Tst& container) const {
    BallPositionMap positions;
    for (Ball* ball : ballsInPool) positions.Set(ball->ColliIndex(), ball->Position());
    container.SetBallPositions(std::move(positions));
    container.SetPlayTurn(playTurn);
    container.SetRandomSeed(randomSeed);
    return container;
  }

  // Empties the collection and adds every T under PoolRoot (inactive objects
  // included) or, without one, every T on an active object of the scene;
  // only those matchFn accepts when it is given. Components being destroyed
  // are left out.
  template <class T>
  void GetAllObject(ObjectList<T>& collection, const std::function<bool(T*)>& matchFn = {}) const {
    collection.Clear();
    std::vector<T*> found;
    if (Engine::SceneObject* under = root.Get()) {
      found = under->GetComponentsInChildren<T>(true);
    } else {
      found = Engine::SceneManager::FindAll<T>(false);
    }
    for (T* item : found) {
      if (item->IsDestroying()) continue;
      if (!matchFn || matchFn(item)) collection.Add(item);
    }
  }

  // ---- the balls' rules service -------------------------------------------------------
  bool ContainsBallInPool(Ball* ball) const override { return ballsInPool.Contains(ball); }
  void AddBallInPool(Ball* ball) override { ballsInPool.Add(ball); }

 protected:
  PoolRulesBase();

  // The creation hook: OnAwake, the hooks on the balls in play, the graph.
  // A subclass that overrides it calls it first.
  void OnCreate() override;
  // The start hook (nothing).
  void OnStart() override {}
  // The per-frame hook: steps the cycle unless PauseRule. A subclass that
  // overrides it calls it first.
  void OnUpdate() override;
  void OnDestroy() override;

  // Called first when the component is created; the game rules register
  // themselves (SetInstance) here.
  virtual void OnAwake() = 0;
  virtual void GameInitUpdate(float deltaTime) = 0;
  virtual void GameRestoreUpdate(float deltaTime) = 0;
  virtual void TurnBeginUpdate(float deltaTime) = 0;
  virtual void WaitForStrikeUpdate(float deltaTime) = 0;
  virtual void WaitforParse(float deltaTime) = 0;
  virtual void SettleTurnUpdate(float deltaTime) = 0;
  virtual void GameOverUpdate(float deltaTime) = 0;
  // ChangeTurn: the game turn goes up by one.
  virtual void OnChangeTurn(float deltaTime);
  // A pocket's pot: a ball in play leaves play and EventOnPot is raised.
  virtual void OnPot(IBall* ball, IPocket* pocket);

  // Strike: the striker's ball struck with the pending impulse, the order
  // cleared, strikeComplete set, EventAfterStrike raised.
  void OnStrike(float deltaTime);
  // Rolling: allBallSleep follows the simulator's rest test.
  void WaitForAllBallSleep(float deltaTime);
  // ---- table helpers of the game rules -----------------------------------------------
  // The first ball of the table's list with this collision index, or null.
  Ball* TableBall(int32_t colliIndex) const;
  // The collision indices of the balls in play, in list order.
  std::vector<int32_t> BallsInPoolIds() const;
  // Arms (true) or disarms the simulator's scripted break spread.
  void SetFirstCollision(bool armed) { tableSimulator->SetFirstCollision(armed); }
  // The ball back into play (reset from a pot) at `place`, and in the list
  // of balls in play.
  void PutBallBack(Ball* ball, const Fix64Vec3& place);
  // The ball back into play on a free point near `spot` (the ball-in-hand
  // component's droppable point), or on `spot` itself when none is found.
  void PutBallBackNear(Ball* ball, const Fix64Vec3& spot);
  // The cue ball back into play near `spot`; false without a cue ball.
  bool PutCueBallBack(const Fix64Vec3& spot);
  // Lays a rack: logs the pattern, takes every ball out of play, puts each
  // ball of the pattern (id above 0, in table order) back into play at its
  // entry's x and z, puts the cue ball back near `cueBallSpot`, then logs
  // the pattern's raw values and the self-check.
  void LayRack(const PoolRulesPatternGenerator::BallPosMap& pattern, int32_t seed, const Fix64Vec3& cueBallSpot);
  // Logs whether the balls still stand where the pattern put them (the
  // delay-check line); true when they do.
  bool CheckRack(const PoolRulesPatternGenerator::BallPosMap& pattern) const;
  // Hands the strike orders to `toPlay` only: the rules' OrderStrike leaves
  // every player's strike handlers and joins the current one's.
  void BindStrikeOrder(std::span<PoolPlayer* const> players, PoolPlayer* toPlay);
  // The parent transform of the players: this component's object's.
  Engine::Transform* PlayersParent() const;
  // A former player stops taking orders and its object goes.
  static void DropPlayer(PoolPlayer* player);

  void OnBallAddToPool(BallList& list, int index, Ball* const& ball);
  void OnBallRemoveFromPool(BallList& list, int index, Ball* const& ball);
  void OnForceGameover(PoolPhase prev, PoolPhase next);

  Engine::Handle<Engine::SceneObject> root;
  Engine::Handle<PoolPhysics::HandleBallCarefully> handleBallSys;
  BallList ballsInGame;
  CushionList cushionsInGame;
  PocketList pocketsInGame;
  BallList ballsInPool;
  int32_t randomSeed = 0;
  int32_t playTurn = 0;
  int32_t currentPlayerTurn = 0;
  bool turnInitComplete = false;
  bool poolInitComplete = false;
  bool timeUp = false;
  bool hasStrikeOrder = false;
  bool strikeComplete = false;
  bool allBallSleep = false;
  bool parseComplete = false;
  bool turnEnd = false;
  bool gameover = false;
  bool forceGameOver = false;
  std::optional<int32_t> forcedWinSide;
  OrvaneGameCycleMgr cycle;
  Engine::Handle<CueStriker> striker;
  Fix64PhysImpulse strikeImpulse;
  Engine::Handle<Ball> cueBall;
  bool pauseRule = false;

 private:
  // The balls with a non-zero id whose x or z differs from the pattern, as
  // log text; `any` tells whether there was one.
  std::string RackMismatches(const PoolRulesPatternGenerator::BallPosMap& pattern, bool& any) const;
  void BuildGraph();
  void HookPockets(bool hook);
  void Forget();

  static inline Engine::Handle<PoolRulesBase> instanceBase;

  SceneTableSimulator sceneSimulator;
  IRulesTableSimulator* tableSimulator = &sceneSimulator;
};

}  // namespace Orvane::Rules
