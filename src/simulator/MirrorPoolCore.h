#pragma once
// MirrorPoolCore<Tball, Tcushion, Tpocket>: a private copy of the scene's
// pool table that can be set up from the table (or from ball positions),
// struck and stepped frame by frame without touching the real table. The
// concrete mirror of the game is MirrorPool (over Ball, Cushion and Pocket),
// which adds the set-up from the simulator and the queries.
//
// A mirror has its own pool engine and its own ghost balls, one slot per
// ball id 0..15 (a slot keeps its ghost across resets); the ghosts that take
// part are held in a GhostBallList in ascending id. It shares the table's
// cushion and pocket objects (they are not copied). Its engine sorts with the
// simulator's sorting rule and solves contacts with the simulator's
// collision responses, so that a prediction follows the rules and the tuning
// values of the main table; it runs its own end-of-frame de-overlap and
// carries its own clone of the scripted break.
//
// A potted ghost leaves the mirror's engine within the contact that pots it,
// exactly where a potted table ball leaves the main engine, so that the rest
// of the step (the later contacts, the frame summary, the de-overlap) sees
// the same balls on both tables. A ghost that left play leaves the ghost
// list at the next end test.
//
// Ids: a ghost's id must be one of the 16 slots; a source ball or a position
// for an id above 15 is refused with ArgumentOutOfRangeException, and a
// position for a slot that holds no ghost (a ball id that was never on the
// table since the mirror was made or released) with InvalidOperationException,
// before anything changes. A negative id (a ball not numbered yet) has no
// ghost: such source balls and positions are skipped.
//
// The engine is open to users: they may add their own per-contact hooks to
// it (and must remove them again).
//
// Main thread only. A mirror is only stepped by its users, never by the
// engine's fixed tick. Once warm, a step allocates nothing.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/IPhysicsObject.h"
#include "poolphysics/IPoolFakeBreaker.h"
#include "poolphysics/PoolEngine.h"
#include "simulator/BallTrace.h"
#include "simulator/DeoverlapModifier.h"
#include "simulator/GhostBall.h"
#include "simulator/GhostBallList.h"
#include "simulator/IRecordablePool.h"

namespace Orvane::PoolPhysics {

class PhysicsSimulator;

template <class Tball, class Tcushion, class Tpocket>
class MirrorPoolCore : public IRecordablePool {
 public:
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec3 = FixedMath::Fix64Vec3;
  using GhostBallList = ::Orvane::PoolPhysics::GhostBallList;
  // Positions recorded per ball id.
  using Recorder = std::map<int, std::vector<Fix64Vec3>>;

  // Ball ids in a mirror run from 0 to SLOT_COUNT - 1.
  static constexpr int SLOT_COUNT = 16;
  static constexpr int DEFAULT_FRAME_LIMIT = 10000;

  // The kinds of table object for GetInPoolObjects, as bit flags (the same
  // bits as the rules' item types: Ball 1, Cushion 2, Pocket 4, All 7).
  static constexpr int32_t BALLS = 1;
  static constexpr int32_t CUSHIONS = 2;
  static constexpr int32_t POCKETS = 4;
  static constexpr int32_t ALL = 7;

  // The mirror's objects of the selected kinds that are a T and that the
  // filter accepts (all when it is empty): the ghosts in id order, then the
  // cushions, then the pockets, each in list order. Evaluated at each step
  // of the walk.
  template <class T>
  class InPoolObjects {
   public:
    using Match = std::function<bool(T*)>;

    class iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = T*;
      using difference_type = std::ptrdiff_t;
      using pointer = T* const*;
      using reference = T*;

      iterator() = default;
      iterator(const InPoolObjects* view, int stage) : view_(view), stage_(stage) { Settle(); }
      T* operator*() const { return current_; }
      iterator& operator++() {
        ++index_;
        Settle();
        return *this;
      }
      iterator operator++(int) {
        iterator t = *this;
        ++*this;
        return t;
      }
      friend bool operator==(const iterator& a, const iterator& b) {
        return a.stage_ == b.stage_ && (a.stage_ == kEnd || a.index_ == b.index_);
      }

     private:
      void Settle() {
        current_ = nullptr;
        while (stage_ != kEnd) {
          IPhysicsObject* item = view_->At(stage_, index_);
          if (item == nullptr && !view_->Has(stage_, index_)) {
            ++stage_;
            index_ = 0;
            continue;
          }
          T* cast = Cast(item);
          if (cast != nullptr && (!view_->match_ || view_->match_(cast))) {
            current_ = cast;
            return;
          }
          ++index_;
        }
      }
      static T* Cast(IPhysicsObject* item) {
        if constexpr (std::is_same_v<T, IPhysicsObject>) {
          return item;
        } else {
          return dynamic_cast<T*>(item);
        }
      }

      const InPoolObjects* view_ = nullptr;
      int stage_ = kEnd;
      std::size_t index_ = 0;
      T* current_ = nullptr;
    };

    InPoolObjects(const MirrorPoolCore* mirror, int32_t types, Match match)
        : mirror_(mirror), types_(types), match_(std::move(match)) {}
    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, kEnd); }

   private:
    static constexpr int kEnd = 3;
    bool Selected(int stage) const { return (types_ & (int32_t{1} << stage)) != 0; }
    bool Has(int stage, std::size_t index) const {
      if (!Selected(stage)) return false;
      switch (stage) {
        case 0:
          return index < mirror_->ghostBalls.Values().size();
        case 1:
          return index < mirror_->cushions.size();
        default:
          return index < mirror_->pockets.size();
      }
    }
    IPhysicsObject* At(int stage, std::size_t index) const {
      if (!Has(stage, index)) return nullptr;
      switch (stage) {
        case 0:
          return mirror_->ghostBalls.Values()[index];
        case 1:
          return mirror_->cushions[index];
        default:
          return mirror_->pockets[index];
      }
    }

    const MirrorPoolCore* mirror_;
    int32_t types_;
    Match match_;
  };

  // A new engine, 16 empty slots, an empty ghost list, FrameLimit 10000, a
  // de-overlap installed on the engine, and the engine bound to the
  // simulator: its sorting rule and its single-collision response.
  explicit MirrorPoolCore(PhysicsSimulator& simulator);
  MirrorPoolCore(const MirrorPoolCore&) = delete;
  MirrorPoolCore& operator=(const MirrorPoolCore&) = delete;
  // Gives the ghosts back to the ghost manager.
  virtual ~MirrorPoolCore();

  // ---- what the mirror holds ------------------------------------------------------
  // The scene object "MirrorPool" under which the ghosts hang, made when
  // missing; null without a running runtime.
  ::Engine::SceneObject* RootObject();
  PoolEngine& Engine() { return engine; }
  const PoolEngine& Engine() const { return engine; }
  const std::vector<Tcushion*>& CushionList() const { return cushions; }
  const std::vector<Tpocket*>& PocketList() const { return pockets; }
  // The ghost of id 0 after the last set-up, or null.
  GhostBall* CueBall() const { return cueBall; }
  int FrameNow() const { return frameNow; }
  void SetFrameNow(int value) { frameNow = value; }
  int FrameLimit() const { return frameLimit; }
  void SetFrameLimit(int value) { frameLimit = value; }
  IPoolFakeBreaker* FakeBreakModifier() const { return fakeBreakModifier.get(); }
  // A different modifier replaces the current one (uninstalled and dropped);
  // the new one is installed on the mirror's engine.
  void SetFakeBreakModifier(std::unique_ptr<IPoolFakeBreaker> value);
  PoolPhysics::DeoverlapModifier& DeoverlapModifier() { return deoverlapModifier; }
  // The simulator the mirror's engine is bound to.
  PhysicsSimulator& Simulator() const { return *simulator; }

  // The ghosts that take part, ascending id; the list changes in place at
  // every set-up.
  const std::vector<GhostBall*>& BallsInPool() const { return ghostBalls.Values(); }
  // The ghost of the id taking part, or null.
  GhostBall* GhostOf(int ballId) const { return ghostBalls[ballId]; }
  // The ghost in the id's slot (taking part or not), or null.
  GhostBall* GhostSlot(int ballId) const;
  // True when no ghost taking part is awake.
  bool InSteadyState() const;

  // ---- set-up ------------------------------------------------------------------------
  // The ghosts become copies of the given table balls (ClearBalls, then each
  // ball in order; CueBall the ghost of id 0). Null raises
  // ArgumentNullException ("parameters cannoy be null").
  void SetBallsBySource(std::span<Tball* const> balls);
  void SetBallsBySource(const std::vector<Tball*>* balls);
  // The ghosts become resting balls at the given (ball id, position) pairs,
  // in order; a negative id and a repeated id (the first pair wins) are
  // skipped. An id beyond the slots, or one whose slot holds no ghost, is
  // refused before anything changes. CueBall: the ghost of id 0, or null.
  template <class R>
  void SetBallsByPositions(const R& positions);
  template <class R>
  void SetBallsByPositions(const R* positions) {
    if (positions == nullptr) throw Orvane::ArgumentNullException("positions", "parameters cannoy be null");
    SetBallsByPositions(*positions);
  }
  // The engine's cushion and pocket layers are emptied and filled with the
  // given bodies, in order.
  void SetTableToSource(std::span<Tcushion* const> cushionsSource, std::span<Tpocket* const> pocketsSource);
  // SetBallsBySource, SetTableToSource, then the engine's grid re-linked.
  // Any null list raises ArgumentNullException before anything changes.
  void SetBySource(std::span<Tball* const> balls, std::span<Tcushion* const> cushionsSource,
                   std::span<Tpocket* const> pocketsSource);
  void SetBySource(const std::vector<Tball*>* balls, const std::vector<Tcushion*>* cushionsSource,
                   const std::vector<Tpocket*>* pocketsSource);
  // The table's cushion or pocket is going away: it leaves the mirror's list
  // and engine; nothing when the mirror does not hold it.
  void ForgetCushion(Tcushion* cushion);
  void ForgetPocket(Tpocket* pocket);

  // The source's slot gets a ghost of it (or its ghost imports it again),
  // which then takes part; nothing for a negative id.
  void AddGhostFromSource(Tball* source);
  // The slot's ghost, re-imported from its source, put to rest at the
  // position (keeping the source's radius and other attributes), takes part.
  void AddGhostFromPosition(int index, const Fix64Vec3& position);
  // The ghost takes part (joins the list and the engine) unless its id has
  // one already.
  void AddGhostBall(GhostBall* item);
  // The ghost of the id leaves the list and the engine; false without one.
  bool RemoveGhostBall(int index);
  void RemoveGhostBall(GhostBall* ghost);
  void RemoveBallFromPool(GhostBall* ghost) { RemoveGhostBall(ghost); }
  void RemoveBallFromPool(int ballId) { RemoveGhostBall(ballId); }
  // No ghost takes part; every slot's ghost is marked removed.
  void ClearBalls();
  // The ghosts that left play leave the list and the engine, marked removed.
  void RemoveAllIllegal();
  static bool IsIllegal(const GhostBall* ghost) { return ghost == nullptr || !ghost->IsInGame(); }

  // ---- striking and stepping ---------------------------------------------------------
  // The ghost of the id takes the impulses on its velocities and wakes;
  // false when the id has no ghost taking part.
  bool StrikeBall(const Fix64Vec3& linearImpulse, const Fix64Vec3& angularImpulse, int targetBallId);
  // RemoveAllIllegal; then whether every ghost rests or FrameNow is beyond
  // FrameLimit.
  bool IsTracingEnd();
  // FrameNow + 1 and one step of the engine.
  void PushOneFrameCore();
  // False without a step when the trace has ended; else one step and
  // whether the trace goes on.
  bool PushOneFrame();
  // Steps until the trace ends.
  void PushToEnd();
  // The same, recording the ghosts once before and after every step.
  BallTrace& PushToEnd(BallTrace& trace);
  // Records, and steps until the trace ends, recording after every step.
  template <class T>
  T* PushToEnd(T* recorder) {
    for (;;) {
      RecordSnapshot(recorder);
      if (IsTracingEnd()) break;
      PushOneFrameCore();
    }
    return recorder;
  }
  // Every ghost taking part gets a list under its id (when missing); one in
  // game whose height is not below -1 appends its position. Null gives null.
  template <class T>
  T* RecordSnapshot(T* recorder) {
    if (recorder == nullptr) return nullptr;
    for (GhostBall* ghost : ghostBalls.Values()) {
      auto& list = (*recorder)[ghost->BallID()];
      const Fix64Vec3 p = ghost->Position();
      if (ghost->IsInGame() && p.y >= Fix64(-1)) list.push_back(p);
    }
    return recorder;
  }

  // ---- queries ---------------------------------------------------------------------------
  // The objects of the kinds (bit flags, or the rules' item types).
  InPoolObjects<IPhysicsObject> GetInPoolObjects(int32_t types,
                                                 std::function<bool(IPhysicsObject*)> match = {}) const {
    return InPoolObjects<IPhysicsObject>(this, types, std::move(match));
  }
  template <class E>
    requires std::is_enum_v<E>
  InPoolObjects<IPhysicsObject> GetInPoolObjects(E types, std::function<bool(IPhysicsObject*)> match = {}) const {
    return GetInPoolObjects(static_cast<int32_t>(types), std::move(match));
  }
  // The objects that are a T.
  template <class T>
  InPoolObjects<T> GetInPoolObjects(std::function<bool(T*)> match = {}) const {
    return InPoolObjects<T>(this, ALL, std::move(match));
  }

  // With force, the engine's grid takes the region and cells of templ's.
  void ResetSpatialHash(const PoolEngine& templ, bool force);
  // Every slot's ghost back to the ghost manager; the slots empty.
  virtual void Release();

 protected:
  // The mirror's response: the simulator's, then a ghost that it potted
  // leaves the engine.
  void SolveInMirror(IPhysicsObject* main, IPhysicsObject* vice, Fix64& t, Fix64Vec3& normal);
  static void CheckSlot(int ballId);
  static void ThrowNull() { throw Orvane::ArgumentNullException("balls", "parameters cannoy be null"); }

  PhysicsSimulator* simulator;

  ::Engine::Handle<::Engine::SceneObject> rootObj;
  PoolEngine engine;
  std::array<::Engine::Handle<GhostBall>, SLOT_COUNT> ghostPool;
  GhostBallList ghostBalls{SLOT_COUNT};
  std::vector<Tcushion*> cushions;
  std::vector<Tpocket*> pockets;
  GhostBall* cueBall = nullptr;
  std::vector<GhostBall*> cacheList;
  int frameNow = 0;
  int frameLimit = DEFAULT_FRAME_LIMIT;
  std::unique_ptr<IPoolFakeBreaker> fakeBreakModifier;
  PoolPhysics::DeoverlapModifier deoverlapModifier;

 private:
  template <class R>
  void CheckPositions(const R& positions) const;
};

template <class Tball, class Tcushion, class Tpocket>
template <class R>
void MirrorPoolCore<Tball, Tcushion, Tpocket>::CheckPositions(const R& positions) const {
  for (const auto& [id, position] : positions) {
    if (id < 0) continue;
    CheckSlot(id);
    if (GhostSlot(id) == nullptr) {
      throw Orvane::InvalidOperationException("The mirror has no ghost ball for id " + std::to_string(id) +
                                              ": reset it to a table with that ball first.");
    }
  }
}

template <class Tball, class Tcushion, class Tpocket>
template <class R>
void MirrorPoolCore<Tball, Tcushion, Tpocket>::SetBallsByPositions(const R& positions) {
  CheckPositions(positions);
  ClearBalls();
  for (const auto& [id, position] : positions) {
    if (id < 0 || ghostBalls[id] != nullptr) continue;
    AddGhostFromPosition(id, position);
  }
  cueBall = ghostBalls[0];
}

}  // namespace Orvane::PoolPhysics
