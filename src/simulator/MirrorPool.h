#pragma once
// MirrorPool: the mirror of the scene's pool table (MirrorPoolCore over Ball,
// Cushion and Pocket) that the aim lines, the computer player and the rules'
// first-pot finder use to predict shots. The simulator keeps its mirrors in a
// bank under text keys (PhysicsSimulator::GetMirror, AimPool,
// GhostMirrorPool, ReleaseMirror).
//
// Set-up: ResetPool brings the mirror to the current table: FrameNow 0, the
// scripted break copied from the simulator (its armed state, centre ball,
// ball set and after-actions), the ghosts imported again from the
// simulator's balls (or from the source balls, when set).
//
// Queries, which move one ball alone without stepping the engine:
//   - casts: the first object a ball would touch when it slides straight
//     along a direction, with the ball's centre at the contact and the
//     contact normal; the ball ends as it began;
//   - single-ball traces: the path of one ball, frame by frame, until its
//     first contact (solved) or until it rests; a ball that only rolls is
//     fast-forwarded along its tabulated roll (RollingPreCalculator) with one
//     swept test against its whole remaining path;
//   - distance traces: the path of one ball cut or stretched to a length;
//     a last segment of length zero leaves its end point where it is.
// Time-sliced pushes (engine routines) step the whole mirror to the end of
// its trace over several display frames, a number of engine frames per
// display frame that adapts to the display frame rate.
//
// Main thread only; one query or push at a time per mirror.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/Routine.h"
#include "engine/Vector3.h"
#include "fixedmath/Fix64.h"
#include "collections/InsertionOrderedSet.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/Cushion.h"
#include "poolphysics/IBall.h"
#include "poolphysics/IPhysicsObject.h"
#include "poolphysics/PhysicsConstants.h"
#include "poolphysics/Pocket.h"
#include "poolphysics/PoolModifier.h"
#include "simulator/BallHitResult.h"
#include "simulator/EventSet.h"
#include "simulator/MirrorPoolCore.h"
#include "simulator/RollingPreCalculator.h"
#include "simulator/RollingProperty.h"

namespace Orvane::PoolPhysics {

class MirrorPool : public MirrorPoolCore<Ball, Cushion, Pocket> {
 public:
  using Core = MirrorPoolCore<Ball, Cushion, Pocket>;
  using BallHitResult = ::Orvane::PoolPhysics::BallHitResult;
  using RollingPreCalculator = ::Orvane::PoolPhysics::RollingPreCalculator;
  using CollidingCallback = EventSet::Callback;
  using MirrorAction = std::function<void(MirrorPool&)>;
  using StopCondition = std::function<bool(MirrorPool&)>;
  using ObjectFilter = std::function<bool(IPhysicsObject*)>;
  using Path = std::vector<::Engine::Vector3>;

  enum class ModifyTag : int32_t { NONE = 0, InPoolPocketSuddenDeath = 1 };

  // The cap of a cast's distance: half of the largest Fix64.
  static inline const Fix64 CAST_DISTANCE_CAP = Fix64::FromRaw(0x4000000000000000LL);
  static constexpr int DEFAULT_RETURN_FRAME = 60;

  // A mirror of the simulator's table (its balls, cushions and pockets),
  // bound to that simulator. The first form uses the scene's simulator.
  MirrorPool();
  explicit MirrorPool(PhysicsSimulator& simulator);
  // A mirror of the given bodies, bound to the simulator (the scene's in the
  // first form): the grid takes the main engine's region and cells, the
  // rolling table the simulator's drag factor.
  MirrorPool(std::span<Ball* const> ballList, std::span<Cushion* const> cushionList,
             std::span<Pocket* const> pocketList);
  MirrorPool(PhysicsSimulator& simulator, std::span<Ball* const> ballList, std::span<Cushion* const> cushionList,
             std::span<Pocket* const> pocketList);
  ~MirrorPool() override;

  // ---- set-up ----------------------------------------------------------------------------
  // ResetPoolStatus, then ResetGhostBalls.
  void ResetPool();
  // The scripted break taken over from the simulator; FrameNow 0.
  void ResetPoolStatus();
  // The ghosts imported from the source balls when set, else from the
  // simulator's balls.
  void ResetGhostBalls();
  // The balls a reset copies instead of the simulator's (empty: the
  // simulator's).
  void SetSourceBalls(std::span<Ball* const> source);
  const std::vector<Ball*>& SourceBalls() const { return sourceBalls; }

  // ---- collision callbacks ---------------------------------------------------------------
  // The callbacks of the mirror's forwarding modifier (null while it does
  // not exist); setting one makes it and installs it on the mirror's engine.
  CollidingCallback OnColliding() const;
  void SetOnColliding(CollidingCallback value);
  CollidingCallback WaitForColliding() const;
  void SetWaitForColliding(CollidingCallback value);
  // Uninstalls the forwarding modifier and forgets it.
  void ClearEvents();

  // ---- flags ---------------------------------------------------------------------------------
  // Always NONE; setting does nothing.
  ModifyTag Modify() const { return modifyTags; }
  void SetModify(ModifyTag) {}
  // 1 when values has the tag and the mirror not, -1 the other way round,
  // else 0. Changes nothing.
  int32_t EnableModifier(ModifyTag values, ModifyTag tag) const;
  // The slot array (null for an empty slot).
  std::array<GhostBall*, SLOT_COUNT> AllGhostBalls() const;
  GhostBallList& BallList() { return ghostBalls; }
  const GhostBallList& BallList() const { return ghostBalls; }
  GhostBall* GhostCueBall() const { return cueBall; }
  bool LimitByFrame() const { return limitByFrame; }
  void SetLimitByFrame(bool value) { limitByFrame = value; }
  // The armed state of the mirror's scripted break (false without one).
  bool IsFirstColliding() const;
  void SetIsFirstColliding(bool value);

  // ---- the rolling table -----------------------------------------------------------------------
  RollingPreCalculator& GetRollingPreCalculator() { return rollingPreCalculator; }
  // The whole rolling distance per unit starting speed (multiplier 1).
  Fix64 RollingSpeedRatio() { return rollingPreCalculator.GetRollingSpeedRadio(Fix64::One); }
  void RefreshRollingTracePrecalculate(Fix64 ball_drag_factor) { rollingPreCalculator.SetBallDragFactor(ball_drag_factor); }

  // ---- casts -------------------------------------------------------------------------------------
  // The sweep of main along direction x distance (distance counts in units
  // of direction) against the candidates in order; with autoReset the ball
  // ends exactly as it began. hitResult is always written.
  bool TryToCastBallAlongDisplacement_base(IBall* main, std::span<IPhysicsObject* const> collidables,
                                           const Fix64Vec3& direction, Fix64 distance, BallHitResult& hitResult,
                                           bool autoReset);
  // Along the normalised direction, up to maxDistance (capped).
  bool TryToCastBall(IBall* main, std::span<IPhysicsObject* const> collidables, const Fix64Vec3& direction,
                     BallHitResult& hitResult, Fix64 maxDistance);
  // Against the mirror's balls, cushions and pockets.
  bool TryToGetHitObject(IBall* main, const Fix64Vec3& direction, BallHitResult& hitResult, Fix64 maxDistance);
  // Against the given lists (a null list is left out).
  template <class Tb, class Tc, class Tp>
  bool TryToGetHitObject(IBall* main, const Fix64Vec3& direction, const std::vector<Tb*>* balls,
                         const std::vector<Tc*>* cushionList, const std::vector<Tp*>* pocketList,
                         BallHitResult& hitResult, Fix64 maxDistance);
  // The ghost of the id placed at start, at rest and awake, swept along the
  // direction as given (not normalised) x maxDistance against the mirror's
  // objects the conditions accept (all when empty).
  bool TryToGetHitObject(int ballId, const Fix64Vec3& start, const Fix64Vec3& direction, Fix64 maxDistance,
                         BallHitResult& hitResult, const ObjectFilter& conditions = {});
  // Along a polyline of display points, segment by segment; the ball ends as
  // it began.
  bool TryToCastBallAlongTrace(int ballId, std::span<const ::Engine::Vector3> traces, BallHitResult& hitResult,
                               const ObjectFilter& filterFn = {});
  bool TryToCastBallAlongTrace(IBall* main, std::span<const ::Engine::Vector3> traces, BallHitResult& hitResult,
                               const ObjectFilter& filterFn = {});
  // Whether the first ball that mainBall meets on its way to the target
  // point (the target ball's centre when zero) is the target ball.
  template <class T>
  bool IsBallHitableDirectly(T* mainBall, T* targetBall, const Fix64Vec3& targetPoint);
  bool IsBallHitableDirectlyCode(IBall* main, IPhysicsObject* target, const Fix64Vec3& direct);

  // ---- single-ball traces ----------------------------------------------------------------------------
  // The display path of the ghost of the id until its first contact or
  // rest; false (path untouched) without a ghost or a path.
  bool TryToGetSingleBallTraceBeforeCollision(int ballIndex, Path* ballPath, IPhysicsObject*& hitTarget);
  bool TryToGetSingleBallTraceBeforeCollision(IBall* main, Path* ballPath, IPhysicsObject*& hitTarget);
  // The same for the mirror's cue ball.
  bool GetCueAimTraceAfterShootBeforeCollision(Path* cueballPath, IPhysicsObject*& hitTarget);
  // The generic trace: traceFn turns the ball into a path element.
  template <class T, class F>
  bool TraceSingleBallBeforeCollision_base(IBall* main, std::vector<T>& trace, F&& traceFn,
                                           IPhysicsObject*& hitTarget);
  // One frame of one ball: friction, the contact search (solved when
  // found), the move. True while it is awake and hit nothing.
  bool PushSingleBallFrame_base(IBall* ball, Fix64& timeFactor, Fix64Vec3& normal, IPhysicsObject*& hitTarget);
  // The earliest contact of the awake ball this frame among its grid
  // neighbours.
  bool DetectSingleBallCollision(IBall* main, Fix64& tFactor, Fix64Vec3& normal, IPhysicsObject*& hitTarget);
  // Solves one contact of the ball alone (ball, cushion or pocket).
  void CommonCollisionSolver(IBall* main, IPhysicsObject* vice, Fix64 tFactor, const Fix64Vec3& normal);
  static bool IsBallStraight(const IBall* ball) { return ball != nullptr && ball->IsOnlyRolling(); }
  // The rolling fast-forward of an awake ball that only rolls.
  bool PushSingleStraightBallToEnd(IBall* main, Fix64& tFactor, Fix64Vec3& normal, IPhysicsObject*& hitTarget);

  // ---- distance traces -------------------------------------------------------------------------------------
  // The display path of the ball cut or stretched to maxPath; false without
  // a ball or a path. The interaction objects only select the variant.
  template <class T = IPhysicsObject*>
  bool DistanceTraceSingleBallWith(IBall* main, float maxPath, Path* path, const std::vector<T>* interactObjs = nullptr) {
    if (path == nullptr || main == nullptr) return false;
    if (interactObjs != nullptr) {
      DistanceTraceSingleBallWithInteract(main, maxPath, *path, *interactObjs);
    } else {
      DistanceTraceSingleBallCommon(main, maxPath, *path);
    }
    return true;
  }
  void DistanceTraceSingleBallCommon(IBall* main, float maxPath, Path& path);
  template <class T>
  void DistanceTraceSingleBallWithInteract(IBall* main, float maxPath, Path& path, const std::vector<T>&) {
    DistanceTraceInteract(main, maxPath, path);
  }

  // ---- rolling fast-forward ----------------------------------------------------------------------------------
  // The first index whose AccPower is not below the count; 0 when none is.
  static int32_t IndexOfSimulationCount(std::span<const RollingProperty> rollingProperties, Fix64 simulationCount);
  // The earliest contact of the rolling ball along the whole displacement,
  // among the balls in game (itself excepted), then the cushions and the
  // pockets.
  template <class T>
  bool DetectSingleRollingBallCollision(IBall* mainBall, const Fix64Vec3& maxDisplacement,
                                        const std::vector<T*>& ballList, Fix64& tFactor, Fix64Vec3& normal,
                                        IPhysicsObject*& possibleTarget);
  // True when the ball touched something and the contact was solved.
  bool FastPushRollingBallToEnd(IBall* main, IPhysicsObject*& hitTarget, Fix64& tFactor, Fix64Vec3& normal);

  // ---- time-sliced pushes --------------------------------------------------------------------------------------
  // Pushes the mirror to the end of its trace, recording every ghost's
  // position per frame, pausing every returnFrame frames (a length that
  // adapts to the display frame rate at the first seven pauses of the
  // mirror's life). The modifiers are installed for the push; onBegin and
  // onComplete are called with the mirror. At the end the recorder is
  // CoroutineRecoder.
  ::Engine::Routine PushToEndCoroutine(MirrorAction onBegin = {}, MirrorAction onComplete = {},
                                       std::vector<PoolModifier*> modifiers = {});
  // Pushes until the trace ends or the condition holds, pausing after an
  // adapting number of frames (from 60, at the first six pauses of the run).
  // An empty condition raises ArgumentNullException.
  ::Engine::Routine CoroutinePush_condition(StopCondition forceStopCondition);
  // The positions recorded by the last completed time-sliced push, or null.
  const Recorder* CoroutineRecoder() const { return m_coroutineRecorder ? &*m_coroutineRecorder : nullptr; }
  int ReturnFrame() const { return returnFrame; }
  bool SpeedTested() const { return m_speedTest; }

  // The core's release, the source balls and the scratch set cleared, the
  // forwarding modifier gone.
  void Release() override;

 private:
  void DistanceTraceInteract(IBall* main, float maxPath, Path& path);
  ::Engine::Routine ConditionPush(StopCondition forceStopCondition);
  // The rolling ball stepped frame by frame until it rests or touches
  // something (a drag so large that the rolling table is empty).
  bool StepRollingBallToEnd(IBall* main, IPhysicsObject*& hitTarget, Fix64& tFactor, Fix64Vec3& normal);
  // The ghost that saves a ball around a cast (taken again when gone).
  GhostBall* CastBackup();
  // The frame rate of the display frame now (1 / its real duration).
  static float DisplayFrameRate();

  std::unique_ptr<EventSet> events;
  ModifyTag modifyTags = ModifyTag::NONE;
  std::vector<Ball*> sourceBalls;
  int returnFrame = DEFAULT_RETURN_FRAME;
  bool m_speedTest = false;
  std::optional<Recorder> m_coroutineRecorder;
  // Held by handle: its scene object may go with the scene before the mirror.
  ::Engine::Handle<GhostBall> m_castTryBackup;
  VornTool::Collections::InsertionOrderedSet<IPhysicsObject*> cacheHash;
  bool limitByFrame = true;
  RollingPreCalculator rollingPreCalculator;
  // Scratch candidates of the casts.
  std::vector<IPhysicsObject*> m_castCandidates;
};

constexpr MirrorPool::ModifyTag operator|(MirrorPool::ModifyTag a, MirrorPool::ModifyTag b) {
  return static_cast<MirrorPool::ModifyTag>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool HasTag(MirrorPool::ModifyTag value, MirrorPool::ModifyTag tag) {
  return (static_cast<int32_t>(value) & static_cast<int32_t>(tag)) != 0;
}

template <class Tb, class Tc, class Tp>
bool MirrorPool::TryToGetHitObject(IBall* main, const Fix64Vec3& direction, const std::vector<Tb*>* balls,
                                   const std::vector<Tc*>* cushionList, const std::vector<Tp*>* pocketList,
                                   BallHitResult& hitResult, Fix64 maxDistance) {
  hitResult.Clear();
  if (main == nullptr || direction == Fix64Vec3::Zeros || maxDistance <= Fix64::Zero) return false;
  m_castCandidates.clear();
  if (balls != nullptr) {
    for (Tb* b : *balls) m_castCandidates.push_back(b);
  }
  if (cushionList != nullptr) {
    for (Tc* c : *cushionList) m_castCandidates.push_back(c);
  }
  if (pocketList != nullptr) {
    for (Tp* p : *pocketList) m_castCandidates.push_back(p);
  }
  return TryToCastBall(main, m_castCandidates, direction, hitResult, maxDistance);
}

template <class T>
bool MirrorPool::IsBallHitableDirectly(T* mainBall, T* targetBall, const Fix64Vec3& targetPoint) {
  if (mainBall == nullptr || targetBall == nullptr || mainBall == targetBall) return false;
  const Fix64Vec3 aim = targetPoint == Fix64Vec3::Zeros ? targetBall->Position() : targetPoint;
  return IsBallHitableDirectlyCode(mainBall, targetBall, aim - mainBall->Position());
}

template <class T, class F>
bool MirrorPool::TraceSingleBallBeforeCollision_base(IBall* main, std::vector<T>& trace, F&& traceFn,
                                                     IPhysicsObject*& hitTarget) {
  trace.clear();
  trace.push_back(traceFn(main));
  hitTarget = nullptr;
  Fix64 t = Fix64::One;
  Fix64Vec3 n = Fix64Vec3::Ones;
  while (PushSingleBallFrame_base(main, t, n, hitTarget)) {
    trace.push_back(traceFn(main));
    if (IsBallStraight(main)) {
      PushSingleStraightBallToEnd(main, t, n, hitTarget);
      break;
    }
  }
  trace.push_back(traceFn(main));
  if (auto* hitBall = ItemAs<IBall>(hitTarget)) hitBall->TransformIntegration(PhysicsConstants::FIXED_DELTA_TIME);
  return true;
}

template <class T>
bool MirrorPool::DetectSingleRollingBallCollision(IBall* mainBall, const Fix64Vec3& maxDisplacement,
                                                  const std::vector<T*>& ballList, Fix64& tFactor,
                                                  Fix64Vec3& normal, IPhysicsObject*& possibleTarget) {
  tFactor = Fix64::One;
  normal = Fix64Vec3::Ones;
  possibleTarget = nullptr;
  if (mainBall == nullptr || !mainBall->IsAwake() || !mainBall->IsOnlyRolling()) return false;
  mainBall->SetVelocityInOneFrame(maxDisplacement);
  Fix64 t = Fix64::One;
  Fix64Vec3 n = Fix64Vec3::Ones;
  const auto test = [&](IPhysicsObject* candidate) {
    if (mainBall->IsCollidedWith(candidate, t, n, true) && t < tFactor && t >= Fix64::Zero) {
      tFactor = t;
      normal = n;
      possibleTarget = candidate;
    }
  };
  for (T* ball : ballList) {
    IBall* other = ball;
    if (other == nullptr || other == mainBall || !other->IsInGame()) continue;
    test(ball);
  }
  for (Cushion* cushion : cushions) test(cushion);
  for (Pocket* pocket : pockets) test(pocket);
  return possibleTarget != nullptr;
}

}  // namespace Orvane::PoolPhysics
