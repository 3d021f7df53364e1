/*
 * Keeps ghost copies of table balls in a private engine together with borrowed cushions and
 * pockets, and steps them until they come to rest or a frame limit is passed. Set-up empties the
 * ball layer, fills ghosts from the fixed id slots and enters them in both the ghost list and the
 * engine, which have to agree on who takes part. Stepping alternates an end test, which also drops
 * ghosts that left play, with one engine step; during that step the engine calls back into the
 * mirror to solve contacts. Slots outlive a set-up, so placing balls by position works only after
 * those ids were once filled from source balls.
 */
#include "simulator/MirrorPoolCore.h"

#include <algorithm>
#include <string>

#include "engine/Runtime.h"
#include "poolphysics/Ball.h"
#include "poolphysics/Cushion.h"
#include "poolphysics/Pocket.h"
#include "simulator/PhysicsSimulator.h"

namespace Orvane::PoolPhysics {

namespace {

constexpr const char* kRootName = "MirrorPool";

// The null test has to come first, since the other two calls need an object. One that is alive but
// already being destroyed counts as gone.
bool ObjectExists(const ::Engine::SceneObject* object) {
  return object != nullptr && object->IsAlive() && !object->IsDestroying();
}

}  // namespace

// The engine stores a callback holding this object's address, so the mirror must stay where it was
// built; the deleted copy operations in the class keep it there.
template <class Tball, class Tcushion, class Tpocket>
MirrorPoolCore<Tball, Tcushion, Tpocket>::MirrorPoolCore(PhysicsSimulator& simulator_) : simulator(&simulator_) {
  // The list holds at most one ghost per id, so room for 16 means RemoveAllIllegal never has to
  // grow this buffer while stepping.
  cacheList.reserve(SLOT_COUNT);
  engine.SetSortingRule(&PhysicsSimulator::SortingRule);
  // One pointer captured: the function holds it without allocating.
  engine.SetInjectSolveColliding(
      [this](IPhysicsObject* main, IPhysicsObject* vice, Fix64& t, Fix64Vec3& n) { SolveInMirror(main, vice, t, n); });
  // The modifier is declared after the engine, so the engine is fully built here and is destroyed
  // after it.
  deoverlapModifier.Install(&engine);
}

template <class Tball, class Tcushion, class Tpocket>
MirrorPoolCore<Tball, Tcushion, Tpocket>::~MirrorPoolCore() {
  // The engine goes with the mirror; it must not outlive its ghosts in the
  // manager's hands, so it lets go of them first.
  engine.ClearAll();
  for (auto& slot : ghostPool) {
    if (GhostBall* ghost = slot.Get()) ghost->Release();
    slot.Reset();
  }
}

template <class Tball, class Tcushion, class Tpocket>
void MirrorPoolCore<Tball, Tcushion, Tpocket>::SolveInMirror(IPhysicsObject* main, IPhysicsObject* vice, Fix64& t,
                                                             Fix64Vec3& n) {
  simulator->SingleCollisionSolve(main, vice, t, n);
  // A table ball potted by this contact has just left the main engine (the
  // pocket switched it off the simulation); a ghost leaves its engine here,
  // at the same point of the step. The engine works on copies of the
  // contact's bodies, so the pot check and the later hooks of this contact
  // still see it.
  auto* ball = dynamic_cast<Ball*>(main);
  // Both conditions on the pair matter: a potted ball touching something other than a pocket, or a
  // main body that is no ball, leaves the engine's contents as they are.
  if (ball != nullptr && ball->IsPotted() && dynamic_cast<Pocket*>(vice) != nullptr) engine.RemoveItem(main);
}

// ---- what the mirror holds ---------------------------------------------------------------

template <class Tball, class Tcushion, class Tpocket>
::Engine::SceneObject* MirrorPoolCore<Tball, Tcushion, Tpocket>::RootObject() {
  ::Engine::SceneObject* live = rootObj.Get();
  // A root on its way out is not reused: the code below makes a new one and points the handle at
  // it.
  if (ObjectExists(live)) return live;
  if (!::Engine::Runtime::IsAvailable()) return nullptr;
  live = ::Engine::SceneObject::Create(kRootName);
  rootObj = live;
  return live;
}

template <class Tball, class Tcushion, class Tpocket>
void MirrorPoolCore<Tball, Tcushion, Tpocket>::SetFakeBreakModifier(std::unique_ptr<IPoolFakeBreaker> value) {
  // The argument and the member would both own the same object here. Releasing the argument
  // prevents its destructor from deleting the modifier that stays installed. Null replacing null
  // also ends here, harmlessly.
  if (value.get() == fakeBreakModifier.get()) {
    static_cast<void>(value.release());
    return;
  }
  // The old modifier is detached while it still exists; the assignment below destroys it.
  if (fakeBreakModifier != nullptr) fakeBreakModifier->Uninstall();
  fakeBreakModifier = std::move(value);
  // A modifier already attached to this engine is left as it is; one attached elsewhere is
  // detached first, so that it serves one engine. Passing null simply leaves the mirror without a
  // modifier.
  if (fakeBreakModifier != nullptr && fakeBreakModifier->Engine() != &engine) {
    fakeBreakModifier->Uninstall();
    fakeBreakModifier->Install(&engine);
  }
}

template <class Tball, class Tcushion, class Tpocket>
GhostBall* MirrorPoolCore<Tball, Tcushion, Tpocket>::GhostSlot(int ballId) const {
  // Without the lower bound, an id of -1 would turn into a huge unsigned index in the cast below.
  if (ballId < 0 || ballId >= SLOT_COUNT) return nullptr;
  return ghostPool[static_cast<std::size_t>(ballId)].Get();
}

// An empty list counts as steady, so a trace over a mirror without ghosts ends before its first
// step.
template <class Tball, class Tcushion, class Tpocket>
bool MirrorPoolCore<Tball, Tcushion, Tpocket>::InSteadyState() const {
  for (const GhostBall* ghost : ghostBalls.Values()) {
    if (ghost->IsAwake()) return false;
  }
  return true;
}

// Ids 0 and 15 pass; -1 and 16 throw. Callers that want to skip negative ids must filter them out
// before calling this, whereas GhostSlot answers null for the same ids.
template <class Tball, class Tcushion, class Tpocket>
void MirrorPoolCore<Tball, Tcushion, Tpocket>::CheckSlot(int ballId) {
  if (ballId < 0 || ballId >= SLOT_COUNT) {
    throw Orvane::ArgumentOutOfRangeException(
        "ballId", "A mirror holds ghost balls for ids 0 to 15 only; id " + std::to_string(ballId) + " has no slot.");
  }
}

// ---- set-up --------------------------------------------------------------------------------

template <class Tball, class Tcushion, class Tpocket>
void MirrorPoolCore<Tball, Tcushion, Tpocket>::SetBallsBySource(const std::vector<Tball*>* balls) {
  if (balls == nullptr) ThrowNull();
  SetBallsBySource(std::span<Tball* const>(*balls));
}

template <class Tball, class Tcushion, class Tpocket>
void MirrorPoolCore<Tball, Tcushion, Tpocket>::SetBallsBySource(std::span<Tball* const> balls) {
  // Refused before anything changes (a ball without an id yet, a negative
  // one, has no ghost).
  for (Tball* ball : balls) {
    if (ball != nullptr && ball->BallID() >= 0) CheckSlot(ball->BallID());
  }
  // Ghosts of ids missing from the new set stay in their slots, marked removed, ready for a later
  // set-up.
  ClearBalls();
  for (Tball* ball : balls) {
    if (ball != nullptr) AddGhostFromSource(ball);
  }
  // Looked up after the fill, because ClearBalls leaves the old pointer in place. With source ids
  // 1 and 2 only, this becomes null.
  cueBall = ghostBalls[0];
}

template <class Tball, class Tcushion, class Tpocket>
void MirrorPoolCore<Tball, Tcushion, Tpocket>::SetTableToSource(std::span<Tcushion* const> cushionsSource,
                                                                std::span<Tpocket* const> pocketsSource) {
  // Clearing by layer leaves the ghosts in the engine, so the table can be replaced without
  // setting up the balls again.
  engine.ClearLayer("Cushion");
  engine.ClearLayer("Pocket");
  cushions.assign(cushionsSource.begin(), cushionsSource.end());
  pockets.assign(pocketsSource.begin(), pocketsSource.end());
  engine.AddItem(cushions);
  engine.AddItem(pockets);
}

// The mirror holds plain pointers to cushions it does not own, so one that is about to die must be
// dropped here first. Erasing keeps the order of the rest.
template <class Tball, class Tcushion, class Tpocket>
void MirrorPoolCore<Tball, Tcushion, Tpocket>::ForgetCushion(Tcushion* cushion) {
  const auto found = std::find(cushions.begin(), cushions.end(), cushion);
  if (found == cushions.end()) return;
  cushions.erase(found);
  engine.RemoveItem(cushion);
}

template <class Tball, class Tcushion, class Tpocket>
void MirrorPoolCore<Tball, Tcushion, Tpocket>::ForgetPocket(Tpocket* pocket) {
  const auto found = std::find(pockets.begin(), pockets.end(), pocket);
  if (found == pockets.end()) return;
  pockets.erase(found);
  engine.RemoveItem(pocket);
}

template <class Tball, class Tcushion, class Tpocket>
void MirrorPoolCore<Tball, Tcushion, Tpocket>::SetBySource(std::span<Tball* const> balls,
                                                           std::span<Tcushion* const> cushionsSource,
                                                           std::span<Tpocket* const> pocketsSource) {
  SetBallsBySource(balls);
  SetTableToSource(cushionsSource, pocketsSource);
  // Runs once both balls and table have joined. The two set-up calls above do not re-link the grid
  // themselves when used alone.
  engine.UpdateSpatialHashAll();
}

template <class Tball, class Tcushion, class Tpocket>
void MirrorPoolCore<Tball, Tcushion, Tpocket>::SetBySource(const std::vector<Tball*>* balls,
                                                           const std::vector<Tcushion*>* cushionsSource,
                                                           const std::vector<Tpocket*>* pocketsSource) {
  // All three are tested before the first is used, so a missing pocket list cannot leave new balls
  // on an old table.
  if (balls == nullptr || cushionsSource == nullptr || pocketsSource == nullptr) ThrowNull();
  SetBySource(std::span<Tball* const>(*balls), std::span<Tcushion* const>(*cushionsSource),
              std::span<Tpocket* const>(*pocketsSource));
}

// If two sources share an id, the second is imported over the first in the same ghost, while the
// ghost's place in the list and engine stays single. This differs from set-up by positions, where
// the first pair wins.
template <class Tball, class Tcushion, class Tpocket>
void MirrorPoolCore<Tball, Tcushion, Tpocket>::AddGhostFromSource(Tball* source) {
  if (source == nullptr) return;
  const int k = source->BallID();
  if (k < 0) return;
  CheckSlot(k);
  auto& slot = ghostPool[static_cast<std::size_t>(k)];
  GhostBall* ghost = slot.Get();
  if (ghost == nullptr) {
    // Without a running runtime RootObject gives null, and the ghost is requested with no parent.
    ghost = GhostBall::GetGhostFrom(source, RootObject());
    slot = ghost;
  } else {
    ghost->ImportData(source);
  }
  AddGhostBall(ghost);
}

template <class Tball, class Tcushion, class Tpocket>
void MirrorPoolCore<Tball, Tcushion, Tpocket>::AddGhostFromPosition(int index, const Fix64Vec3& position) {
  CheckSlot(index);
  GhostBall* ghost = GhostSlot(index);
  if (ghost == nullptr) {
    throw Orvane::InvalidOperationException("The mirror has no ghost ball for id " + std::to_string(index) +
                                            ": reset it to a table with that ball first.");
  }
  // The order counts. Reset brings back the source's data, so the new position has to follow it,
  // and Shutdown comes after the awake state because the reverse would finish with that state set
  // on a ball meant to rest.
  ghost->Reset();
  ghost->SetBallState(Ball::State::Awake);
  ghost->Shutdown();
  ghost->SetPosition(position);
  // Its bounds follow it before it joins the engine's grid: the casts and
  // the single-ball contact search find it by its bounds, not by the
  // source ball's old place.
  ghost->RefreshAABB();
  AddGhostBall(ghost);
}

template <class Tball, class Tcushion, class Tpocket>
void MirrorPoolCore<Tball, Tcushion, Tpocket>::AddGhostBall(GhostBall* item) {
  // The list decides first and the engine follows, so a refused duplicate id never enters the
  // engine.
  if (ghostBalls.TryAdd(item)) engine.AddItem(item);
}

// Takes the ghost out of play but not out of its slot, so it can join again later. cueBall is not
// updated and may still point to it.
template <class Tball, class Tcushion, class Tpocket>
bool MirrorPoolCore<Tball, Tcushion, Tpocket>::RemoveGhostBall(int index) {
  GhostBall* ghost = nullptr;
  if (!ghostBalls.RemoveByKey(index, ghost)) return false;
  engine.RemoveItem(ghost);
  return true;
}

template <class Tball, class Tcushion, class Tpocket>
void MirrorPoolCore<Tball, Tcushion, Tpocket>::RemoveGhostBall(GhostBall* ghost) {
  if (ghost == nullptr) return;
  ghostBalls.Remove(ghost);
  engine.RemoveItem(ghost);
}

template <class Tball, class Tcushion, class Tpocket>
void MirrorPoolCore<Tball, Tcushion, Tpocket>::ClearBalls() {
  engine.ClearLayer("Ball");
  ghostBalls.Clear();
  for (auto& slot : ghostPool) {
    if (GhostBall* ghost = slot.Get()) ghost->RemoveFromPool();
  }
}

// Works in two passes because removing a ghost changes the very list that the first loop walks.
template <class Tball, class Tcushion, class Tpocket>
void MirrorPoolCore<Tball, Tcushion, Tpocket>::RemoveAllIllegal() {
  cacheList.clear();
  for (GhostBall* ghost : ghostBalls.Values()) {
    if (IsIllegal(ghost)) cacheList.push_back(ghost);
  }
  for (GhostBall* ghost : cacheList) {
    RemoveGhostBall(ghost);
    ghost->RemoveFromPool();
  }
  cacheList.clear();
}

// ---- striking and stepping --------------------------------------------------------------------

template <class Tball, class Tcushion, class Tpocket>
bool MirrorPoolCore<Tball, Tcushion, Tpocket>::StrikeBall(const Fix64Vec3& linearImpulse,
                                                          const Fix64Vec3& angularImpulse, int targetBallId) {
  GhostBall* ghost = ghostBalls[targetBallId];
  if (ghost == nullptr) return false;
  // The impulses are added directly as velocity changes, with no division by mass: a speed of 2
  // along an axis and an impulse of 1 give 3.
  ghost->SetLinearVelocity(ghost->LinearVelocity() + linearImpulse);
  ghost->SetAngularVelocity(ghost->AngularVelocity() + angularImpulse);
  // When the other balls are at rest, a struck ghost that was not woken would let the next end
  // test report a steady state, and the strike would never be stepped.
  ghost->Wake();
  return true;
}

// Not a plain query: it changes the list and the engine. Removal goes first so that a ghost out of
// play cannot hold up the rest test.
template <class Tball, class Tcushion, class Tpocket>
bool MirrorPoolCore<Tball, Tcushion, Tpocket>::IsTracingEnd() {
  RemoveAllIllegal();
  if (InSteadyState()) return true;
  // The limit itself still allows a step: with a count from 0 and a limit of 10000, tracing stops
  // at 10001. Set-up in this class does not restart the count; SetFrameNow does.
  return frameNow > frameLimit;
}

template <class Tball, class Tcushion, class Tpocket>
void MirrorPoolCore<Tball, Tcushion, Tpocket>::PushOneFrameCore() {
  // Counted before the engine runs, so hooks called during the first step from 0 read frame 1.
  frameNow += 1;
  engine.PushOneFrame();
}

template <class Tball, class Tcushion, class Tpocket>
bool MirrorPoolCore<Tball, Tcushion, Tpocket>::PushOneFrame() {
  if (IsTracingEnd()) return false;
  PushOneFrameCore();
  // Testing again after the step makes the call return false on the very step that ends the
  // motion, so a caller can loop on the result.
  return !IsTracingEnd();
}

template <class Tball, class Tcushion, class Tpocket>
void MirrorPoolCore<Tball, Tcushion, Tpocket>::PushToEnd() {
  while (!IsTracingEnd()) PushOneFrameCore();
}

template <class Tball, class Tcushion, class Tpocket>
BallTrace& MirrorPoolCore<Tball, Tcushion, Tpocket>::PushToEnd(BallTrace& trace) {
  // The starting layout is recorded too, so a trace of 3 steps makes 4 recordings, and one that is
  // already at rest makes 1.
  trace.RecordBalls(ghostBalls.Values());
  while (!IsTracingEnd()) {
    PushOneFrameCore();
    // Recording comes before the next end test, so a ghost potted in this step is still listed and
    // its last position is passed on.
    trace.RecordBalls(ghostBalls.Values());
  }
  return trace;
}

template <class Tball, class Tcushion, class Tpocket>
void MirrorPoolCore<Tball, Tcushion, Tpocket>::ResetSpatialHash(const PoolEngine& templ, bool force) {
  if (force) engine.SetSpatialHashRegion(templ);
}

// Unlike ClearBalls, this empties the slots, so set-up by positions is refused until source balls
// fill them again. Cushions and pockets stay in place.
template <class Tball, class Tcushion, class Tpocket>
void MirrorPoolCore<Tball, Tcushion, Tpocket>::Release() {
  // The ghosts leave the engine and the list before they go back.
  engine.ClearLayer("Ball");
  ghostBalls.Clear();
  // The ghosts go back to their manager below, so the mirror must not keep a pointer to one.
  cueBall = nullptr;
  for (auto& slot : ghostPool) {
    if (GhostBall* ghost = slot.Get()) ghost->Release();
    slot.Reset();
  }
}

// The member bodies live in this source file, so other translation units link against this one
// instantiation. Another combination of types would need its own line here.
template class MirrorPoolCore<Ball, Cushion, Pocket>;

}  // namespace Orvane::PoolPhysics
