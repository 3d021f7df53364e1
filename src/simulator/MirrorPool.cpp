/*
 * Predicts shots on ghost copies of the table's balls, using the table simulator's own collision
 * responses. Casts move one ball along a line or a chain of points, report the first body met and
 * put the ball's state back from a backup ghost. Pushes advance a ball or the whole pool frame by
 * frame and leave the result in place, and a purely rolling ball can skip ahead through a
 * precomputed table. The coroutines spread a long push over display frames. The backup ghost and
 * the candidate list are shared members, so one cast at a time may use them.
 */
#include "simulator/MirrorPool.h"

#include "engine/Time.h"
#include "fixedmath/Exceptions.h"
#include "fixedmath/Region3/FixRegion3.h"
#include "fixedmath/Region3/FixRegionFn.h"
#include "poolphysics/ICushion.h"
#include "poolphysics/IPocket.h"
#include "simulator/PhysicsSimulator.h"

namespace Orvane::PoolPhysics {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using FixedMath::Region3::FixRegion3;
using FixedMath::Region3::FixRegionFn;

namespace {

PhysicsSimulator& SceneSimulator() {
  PhysicsSimulator* simulator = PhysicsSimulator::Instance();
  if (simulator == nullptr) throw Orvane::InvalidOperationException("A mirror of the table needs the scene's table simulator.");
  return *simulator;
}

::Engine::Vector3 Display(const IBall* ball) { return ::Engine::Vector3(ball->Position()); }

FixRegion3 BoxAt(const Fix64Vec3& centre, Fix64 r) {
  FixRegion3 box;
  box.SetCenterExtent(centre, Fix64Vec3::Ones * r);
  return box;
}

// Moves the last point of the path so that the path is maxPath long: along
// its last segment, by (maxPath - sum) / d of it. A last segment of length
// zero has no direction: its point stays where it is.
void FitLastSegment(MirrorPool::Path& path, float sum, float d, float maxPath) {
  if (path.size() < 2 || !(d > 0.0f)) return;
  ::Engine::Vector3& last = path.back();
  const ::Engine::Vector3 prev = path[path.size() - 2];
  // The factor may be negative. With maxPath 10, sum 8 and d 0.5 the point moves 4 segment lengths
  // onward; with sum 10.5 and d 1 it moves back by half a segment.
  last = last + (last - prev) * ((maxPath - sum) / d);
}

}  // namespace

// ---- construction ----------------------------------------------------------------------------

MirrorPool::MirrorPool() : MirrorPool(SceneSimulator()) {}

MirrorPool::MirrorPool(PhysicsSimulator& simulator_)
    : MirrorPool(simulator_, simulator_.GetBalls(), simulator_.GetCushions(), simulator_.GetPockets()) {}

MirrorPool::MirrorPool(std::span<Ball* const> ballList, std::span<Cushion* const> cushionList,
                       std::span<Pocket* const> pocketList)
    : MirrorPool(SceneSimulator(), ballList, cushionList, pocketList) {}

// The other three constructors delegate to this one, directly or through another, so set-up added
// here applies to them too.
MirrorPool::MirrorPool(PhysicsSimulator& simulator_, std::span<Ball* const> ballList,
                       std::span<Cushion* const> cushionList, std::span<Pocket* const> pocketList)
    : Core(simulator_) {
  m_castCandidates.reserve(64);
  ResetSpatialHash(simulator_.Engine(), true);
  SetBySource(ballList, cushionList, pocketList);
  limitByFrame = true;
  m_castTryBackup = GhostBall::GetGhostFrom(nullptr, nullptr);
  rollingPreCalculator.SetBallDragFactor(simulator_.BallDragFactor());
}

MirrorPool::~MirrorPool() {
  // Callbacks are uninstalled while the engine still exists, since members and bases are destroyed
  // after this body.
  ClearEvents();
  if (GhostBall* backup = m_castTryBackup.Get()) backup->Release();
}

GhostBall* MirrorPool::CastBackup() {
  GhostBall* backup = m_castTryBackup.Get();
  // A backup lost with its scene is replaced here, so casts have one after a scene change as well.
  if (backup == nullptr) {
    backup = GhostBall::GetGhostFrom(nullptr, nullptr);
    m_castTryBackup = backup;
  }
  return backup;
}

// ---- set-up ------------------------------------------------------------------------------------

void MirrorPool::ResetPool() {
  ResetPoolStatus();
  ResetGhostBalls();
}

void MirrorPool::ResetPoolStatus() {
  IPoolFakeBreaker* source = simulator->FakeBreakModifier();
  // An existing breaker takes the table's first-collision flag, then tries to copy the source in
  // place. A new clone is made when there is no breaker yet or the copy is refused. Without a
  // source the old one stays.
  if (fakeBreakModifier != nullptr) fakeBreakModifier->SetEnabled(simulator->firstCollision());
  if (source != nullptr && (fakeBreakModifier == nullptr || !fakeBreakModifier->TryCloneFrom(source))) {
    SetFakeBreakModifier(source->CloneFakeBreak(&engine));
  }
  frameNow = 0;
}

void MirrorPool::ResetGhostBalls() {
  if (!sourceBalls.empty()) {
    SetBallsBySource(std::span<Ball* const>(sourceBalls));
  } else {
    SetBallsBySource(std::span<Ball* const>(simulator->GetBalls()));
  }
}

// Only the pointers are copied, so the balls must outlive their use here. The ghosts change at the
// next ResetGhostBalls, and an empty span switches back to the table's own balls.
void MirrorPool::SetSourceBalls(std::span<Ball* const> source) { sourceBalls.assign(source.begin(), source.end()); }

// ---- collision callbacks ---------------------------------------------------------------------------

MirrorPool::CollidingCallback MirrorPool::OnColliding() const {
  return events != nullptr ? events->OnColliding() : CollidingCallback();
}

void MirrorPool::SetOnColliding(CollidingCallback value) {
  // The event set is made and installed with the first callback, whichever of the two setters
  // comes first; the second setter reuses it.
  if (events == nullptr) {
    events = std::make_unique<EventSet>();
    events->Install(&engine);
  }
  events->SetOnColliding(std::move(value));
}

MirrorPool::CollidingCallback MirrorPool::WaitForColliding() const {
  return events != nullptr ? events->WaitForColliding() : CollidingCallback();
}

void MirrorPool::SetWaitForColliding(CollidingCallback value) {
  if (events == nullptr) {
    events = std::make_unique<EventSet>();
    events->Install(&engine);
  }
  events->SetWaitForColliding(std::move(value));
}

void MirrorPool::ClearEvents() {
  if (events == nullptr) return;
  events->Uninstall();
  events.reset();
}

// ---- flags ------------------------------------------------------------------------------------------

int32_t MirrorPool::EnableModifier(ModifyTag values, ModifyTag tag) const {
  // The result is a difference: 1 for a tag found in values but not in this mirror, -1 for the
  // reverse, 0 when both agree.
  const bool inValues = HasTag(values, tag);
  const bool inMirror = HasTag(modifyTags, tag);
  if (inValues && !inMirror) return 1;
  if (inMirror && !inValues) return -1;
  return 0;
}

std::array<GhostBall*, MirrorPool::SLOT_COUNT> MirrorPool::AllGhostBalls() const {
  std::array<GhostBall*, SLOT_COUNT> slots{};
  for (int i = 0; i < SLOT_COUNT; ++i) slots[static_cast<std::size_t>(i)] = GhostSlot(i);
  return slots;
}

bool MirrorPool::IsFirstColliding() const { return fakeBreakModifier != nullptr && fakeBreakModifier->Enabled(); }

void MirrorPool::SetIsFirstColliding(bool value) {
  if (fakeBreakModifier != nullptr) fakeBreakModifier->SetEnabled(value);
}

void MirrorPool::Release() {
  Core::Release();
  sourceBalls.clear();
  cacheHash.Clear();
  ClearEvents();
}

// ---- casts ---------------------------------------------------------------------------------------------

bool MirrorPool::TryToCastBallAlongDisplacement_base(IBall* main, std::span<IPhysicsObject* const> collidables,
                                                     const Fix64Vec3& direction, Fix64 distance,
                                                     BallHitResult& hitResult, bool autoReset) {
  hitResult.Clear();
  // These refusals come before the ball is touched, so no restore is needed.
  if (main == nullptr || direction == Fix64Vec3::Zeros || distance == Fix64::Zero) return false;
  // Without autoReset the caller restores the ball itself. TryToCastBallAlongTrace relies on that,
  // because its own backup sits in the same ghost and would be overwritten here.
  GhostBall* backup = autoReset ? CastBackup() : nullptr;
  if (backup != nullptr) backup->ImportData(main);

  // The direction is installed as the frame displacement, so contact times come out in multiples
  // of it: with a direction of length 2, a distance of 3 sweeps 6 units.
  main->SetVelocityInOneFrame(direction);
  Fix64Vec3 bestNormal = Fix64Vec3::Ones;
  const Fix64 r = main->Radius();
  const Fix64Vec3 start = main->Position();
  const FixRegion3 startBox = BoxAt(start, r);
  FixRegion3 sweep = FixRegionFn::GetHullFixRegion3(&startBox, nullptr);
  const auto rebuild = [&] {
    const FixRegion3 endBox = BoxAt(start + direction * distance, r);
    sweep = FixRegionFn::GetHullFixRegion3(&startBox, &endBox);
  };
  rebuild();

  for (IPhysicsObject* candidate : collidables) {
    if (candidate == nullptr) continue;
    if (FixRegionFn::IsOverlap3D(&sweep, candidate->Bound()) < 0) continue;
    Fix64 t = distance;
    Fix64Vec3 n = Fix64Vec3::Ones;
    // Strictly nearer contacts replace the best one, so of two equal contacts the earlier
    // candidate wins, and a contact exactly at the full distance is not a hit.
    if (main->IsCollidedWith(candidate, t, n, true) && t >= Fix64::Zero && t < distance) {
      distance = t;
      bestNormal = n;
      hitResult.target = candidate;
      // The sweep shrinks to the new best distance, so the remaining candidates are tested against
      // a smaller box.
      rebuild();
    }
  }

  bool hit = false;
  if (hitResult.target != nullptr) {
    main->SetPosition(main->Position() + main->VelocityInOneFrame() * distance);
    hitResult.hitCentre = main->Position();
    if (auto* ball = ItemAs<IBall>(hitResult.target)) {
      // For balls and pockets the normal runs from the target's centre to the ball's centre at
      // contact; other targets keep the normal found by the contact test.
      hitResult.normal = (hitResult.hitCentre - ball->Position()).Normalize();
    } else if (auto* pocket = ItemAs<IPocket>(hitResult.target)) {
      hitResult.normal = (hitResult.hitCentre - pocket->Position()).Normalize();
    } else {
      hitResult.normal = bestNormal;
    }
    hit = true;
  }
  if (backup != nullptr) main->ImportData(backup);
  return hit;
}

bool MirrorPool::TryToCastBall(IBall* main, std::span<IPhysicsObject* const> collidables, const Fix64Vec3& direction,
                               BallHitResult& hitResult, Fix64 maxDistance) {
  hitResult.Clear();
  if (main == nullptr || direction == Fix64Vec3::Zeros || maxDistance <= Fix64::Zero) return false;
  const Fix64 distance = maxDistance < CAST_DISTANCE_CAP ? maxDistance : CAST_DISTANCE_CAP;
  // Normalizing makes contact times equal to lengths, so maxDistance and the cap hold as
  // distances.
  return TryToCastBallAlongDisplacement_base(main, collidables, direction.Normalize(), distance, hitResult, true);
}

bool MirrorPool::TryToGetHitObject(IBall* main, const Fix64Vec3& direction, BallHitResult& hitResult,
                                   Fix64 maxDistance) {
  return TryToGetHitObject(main, direction, &BallsInPool(), &cushions, &pockets, hitResult, maxDistance);
}

bool MirrorPool::TryToGetHitObject(int ballId, const Fix64Vec3& start, const Fix64Vec3& direction, Fix64 maxDistance,
                                   BallHitResult& hitResult, const ObjectFilter& conditions) {
  hitResult.Clear();
  GhostBall* ghost = ghostBalls[ballId];
  if (ghost == nullptr) return false;
  // The ghost is placed at start, at rest and awake. The cast takes its backup after this, so the
  // ghost is left in this state afterwards and not in its former one.
  ghost->SetPosition(start);
  ghost->SetAngularImpulse(Fix64Vec3::Zeros);
  ghost->SetLinearImpulse(Fix64Vec3::Zeros);
  ghost->SetAngularVelocity(Fix64Vec3::Zeros);
  ghost->SetLinearVelocity(Fix64Vec3::Zeros);
  ghost->SetSimulationCount(Fix64::Zero);
  ghost->Wake();
  m_castCandidates.clear();
  for (IPhysicsObject* item : GetInPoolObjects<IPhysicsObject>(conditions)) m_castCandidates.push_back(item);
  return TryToCastBallAlongDisplacement_base(ghost, m_castCandidates, direction, maxDistance, hitResult, true);
}

bool MirrorPool::TryToCastBallAlongTrace(int ballId, std::span<const ::Engine::Vector3> traces,
                                         BallHitResult& hitResult, const ObjectFilter& filterFn) {
  hitResult.Clear();
  if (traces.size() < 2) return false;
  GhostBall* ghost = ghostBalls[ballId];
  if (ghost == nullptr) return false;
  return TryToCastBallAlongTrace(static_cast<IBall*>(ghost), traces, hitResult, filterFn);
}

bool MirrorPool::TryToCastBallAlongTrace(IBall* main, std::span<const ::Engine::Vector3> traces,
                                         BallHitResult& hitResult, const ObjectFilter& filterFn) {
  hitResult.Clear();
  if (main == nullptr || traces.size() < 2) return false;
  GhostBall* backup = CastBackup();
  // Saved before the first segment moves the ball, and put back on both ways out.
  backup->ImportData(main);
  m_castCandidates.clear();
  for (IPhysicsObject* item : GetInPoolObjects<IPhysicsObject>(filterFn)) m_castCandidates.push_back(item);
  // Segments are tried in path order, so the first hit is the earliest along the path. A repeated
  // point gives a segment without direction, which is skipped before the division by its length.
  for (std::size_t i = 1; i < traces.size(); ++i) {
    const Fix64Vec3 from(traces[i - 1]);
    const Fix64Vec3 to(traces[i]);
    main->SetPosition(from);
    const Fix64Vec3 way = to - from;
    const Fix64 length = way.GetMagnitude();
    if (length == Fix64::Zero) continue;
    if (TryToCastBallAlongDisplacement_base(main, m_castCandidates, way / length, length, hitResult, false)) {
      main->ImportData(backup);
      return true;
    }
  }
  hitResult.Clear();
  main->ImportData(backup);
  return false;
}

bool MirrorPool::IsBallHitableDirectlyCode(IBall* main, IPhysicsObject* target, const Fix64Vec3& direct) {
  BallHitResult hit;
  TryToGetHitObject<GhostBall, Cushion, Pocket>(main, direct, &BallsInPool(), nullptr, nullptr, hit,
                                                CAST_DISTANCE_CAP);
  // Cushions and pockets were left out of the cast, so they do not block. The null test keeps a
  // miss from matching a null target.
  return hit.target != nullptr && hit.target == target;
}

// ---- single-ball traces ------------------------------------------------------------------------------------

bool MirrorPool::TryToGetSingleBallTraceBeforeCollision(int ballIndex, Path* ballPath, IPhysicsObject*& hitTarget) {
  hitTarget = nullptr;
  GhostBall* ghost = ghostBalls[ballIndex];
  if (ghost == nullptr) return false;
  return TryToGetSingleBallTraceBeforeCollision(static_cast<IBall*>(ghost), ballPath, hitTarget);
}

bool MirrorPool::TryToGetSingleBallTraceBeforeCollision(IBall* main, Path* ballPath, IPhysicsObject*& hitTarget) {
  hitTarget = nullptr;
  if (ballPath == nullptr || main == nullptr) return false;
  return TraceSingleBallBeforeCollision_base(main, *ballPath, &Display, hitTarget);
}

bool MirrorPool::GetCueAimTraceAfterShootBeforeCollision(Path* cueballPath, IPhysicsObject*& hitTarget) {
  return TryToGetSingleBallTraceBeforeCollision(static_cast<IBall*>(cueBall), cueballPath, hitTarget);
}

bool MirrorPool::PushSingleBallFrame_base(IBall* ball, Fix64& timeFactor, Fix64Vec3& normal,
                                          IPhysicsObject*& hitTarget) {
  const Fix64 dt = PhysicsConstants::FIXED_DELTA_TIME;
  // Velocities come first, then detection and solving, then the move, so the time factor set by
  // the solver is in place when TransformIntegration runs.
  ball->VelocityIntegration(dt);
  if (DetectSingleBallCollision(ball, timeFactor, normal, hitTarget)) {
    CommonCollisionSolver(ball, hitTarget, timeFactor, normal);
  }
  ball->TransformIntegration(dt);
  // True asks for another frame: the ball is awake and touched nothing.
  return ball->IsAwake() && hitTarget == nullptr;
}

bool MirrorPool::DetectSingleBallCollision(IBall* main, Fix64& tFactor, Fix64Vec3& normal,
                                           IPhysicsObject*& hitTarget) {
  // One means that the whole frame is free. A contact must lie from 0 to below 1, and of two equal
  // contacts the first one found is kept.
  tFactor = Fix64::One;
  normal = Fix64Vec3::Ones;
  hitTarget = nullptr;
  if (main == nullptr || !main->IsAwake()) return false;
  cacheHash.Clear();
  if (FixedPhysics::SpatialHash<IPhysicsObject>* grid = engine.SpatialHashAdapter()) {
    grid->GetInsertTestList(main, cacheHash);
  }
  Fix64 t = Fix64::One;
  Fix64Vec3 n = Fix64Vec3::Ones;
  for (IPhysicsObject* candidate : cacheHash) {
    if (candidate == nullptr) continue;
    if (auto* ball = ItemAs<IBall>(candidate)) {
      // Leaves out the ball itself and balls that are out of play; cushions and pockets pass
      // without such a filter.
      if (ball == main || !ball->IsInGame()) continue;
    }
    if (main->IsCollidedWith(candidate, t, n, true) && t < tFactor && t >= Fix64::Zero) {
      tFactor = t;
      normal = n;
      hitTarget = candidate;
    }
  }
  return hitTarget != nullptr;
}

void MirrorPool::CommonCollisionSolver(IBall* main, IPhysicsObject* vice, Fix64 tFactor, const Fix64Vec3& normal) {
  if (main == nullptr || vice == nullptr) return;
  if (auto* other = ItemAs<IBall>(vice)) {
    main->SetTimeFactor(tFactor);
    other->SetTimeFactor(tFactor);
    main->Wake();
    other->Wake();
    // Between balls the passed normal is replaced by the line of centres at contact, from main to
    // other. Main at 0 moving by 2, the other at rest at 3 and tFactor 0.5 give 3 + (0 - 2) * 0.5
    // = 2, a normal along the motion.
    const Fix64Vec3 n = ((other->Position() - main->Position()) +
                         (other->VelocityInOneFrame() - main->VelocityInOneFrame()) * tFactor)
                            .Normalize();
    simulator->Responses().SolveBallBallCollision(main, other, n);
  } else if (auto* cushion = ItemAs<ICushion>(vice)) {
    main->SetTimeFactor(tFactor);
    main->Wake();
    simulator->Responses().SolveBallCushionCollision(main, cushion, normal);
  } else if (ItemAs<IPocket>(vice) != nullptr) {
    // No response is solved for a pocket. The ball is moved to the contact point here, with its
    // time factor at zero for the TransformIntegration that PushSingleBallFrame_base runs next.
    main->SetTimeFactor(Fix64::Zero);
    main->Potted(true);
    main->SetPosition(main->Position() + main->VelocityInOneFrame() * tFactor);
  }
}

bool MirrorPool::PushSingleStraightBallToEnd(IBall* main, Fix64& tFactor, Fix64Vec3& normal,
                                             IPhysicsObject*& hitTarget) {
  tFactor = Fix64::One;
  normal = Fix64Vec3::Ones;
  hitTarget = nullptr;
  if (main == nullptr || !main->IsOnlyRolling() || !main->IsAwake()) return false;
  return FastPushRollingBallToEnd(main, hitTarget, tFactor, normal);
}

// ---- distance traces ----------------------------------------------------------------------------------------

void MirrorPool::DistanceTraceSingleBallCommon(IBall* main, float maxPath, Path& path) {
  const Fix64 dt = PhysicsConstants::FIXED_DELTA_TIME;
  const int maxCount = PhysicsConstants::MAX_INTEGRATION_COUNT;
  path.clear();
  path.push_back(Display(main));
  float sum = 0.0f;
  float d = 0.0f;
  // No collision is tested, so the path runs straight through other bodies. The ball itself is
  // moved and not put back.
  for (int k = 1;; ++k) {
    main->TransformIntegration(dt);
    path.push_back(Display(main));
    d = ::Engine::Vector3::Distance(path[path.size() - 2], path.back());
    sum += d;
    if (sum > maxPath) {
      // Back along the last segment so that the path is exactly maxPath
      // long (a segment of length zero keeps its point).
      if (d > 0.0f) {
        ::Engine::Vector3& last = path.back();
        last = last - (last - path[path.size() - 2]) * ((sum - maxPath) / d);
      }
      return;
    }
    // Bounds the path at maxCount points including the start: k reaches maxCount - 1, and each
    // round adds one point.
    if (k > maxCount - 2) break;
    main->VelocityIntegration(dt);
    if (main->IsSleep()) break;
  }
  // Reached when the ball fell asleep or the count ran out before the path exceeded maxPath: the
  // last segment is stretched to the full length, unless it has length zero.
  FitLastSegment(path, sum, d, maxPath);
}

void MirrorPool::DistanceTraceInteract(IBall* main, float maxPath, Path& path) {
  const Fix64 dt = PhysicsConstants::FIXED_DELTA_TIME;
  path.clear();
  path.push_back(Display(main));
  // This first step adds no point, so the first recorded segment covers two steps.
  main->TransformIntegration(dt);
  main->VelocityIntegration(dt);
  float sum = 0.0f;
  float d = 0.0f;
  // Ends when the ball only rolls, sleeps or has gone far enough. The fit below then lengthens or
  // shortens the last segment as needed.
  while (main->IsAwake() && sum < maxPath && !main->IsOnlyRolling()) {
    main->TransformIntegration(dt);
    path.push_back(Display(main));
    d = ::Engine::Vector3::Distance(path[path.size() - 2], path.back());
    main->VelocityIntegration(dt);
    sum += d;
  }
  FitLastSegment(path, sum, d, maxPath);
}

// ---- rolling fast-forward ------------------------------------------------------------------------------------

int32_t MirrorPool::IndexOfSimulationCount(std::span<const RollingProperty> rollingProperties, Fix64 simulationCount) {
  // Finds the first record whose AccPower reaches the count: with records at 1, 2 and 3, a count
  // of 1.5 gives index 1. A count above them all gives 0, so 0 alone does not prove a match.
  for (std::size_t i = 0; i < rollingProperties.size(); ++i) {
    if (simulationCount <= rollingProperties[i].AccPower) return static_cast<int32_t>(i);
  }
  return 0;
}

bool MirrorPool::FastPushRollingBallToEnd(IBall* main, IPhysicsObject*& hitTarget, Fix64& tFactor,
                                          Fix64Vec3& normal) {
  tFactor = Fix64::One;
  normal = Fix64Vec3::Ones;
  hitTarget = nullptr;
  if (main == nullptr || !main->IsOnlyRolling() || !main->IsAwake()) return false;

  const RollingPreCalculator::List& table = rollingPreCalculator.GetPreRolling(Fix64::One);
  if (table.empty()) return StepRollingBallToEnd(main, hitTarget, tFactor, normal);
  const std::size_t i0 = static_cast<std::size_t>(IndexOfSimulationCount(table, main->SimulationCount()));
  const std::size_t last = table.size() - 1;
  // Dividing by the current record's ratio makes u the factor that turns differences of DisplRatio
  // into displacement. A velocity of 2 at ratio 0.5 gives 4; DisplRatio going from 0.9 to 1.5 then
  // leaves 2.4 to travel.
  const Fix64Vec3 u = main->LinearVelocity() / table[i0].VelRatio;
  const Fix64 remaining = table[last].DisplRatio - table[i0].DisplRatio;
  const Fix64Vec3 displacement = u * remaining;

  IPhysicsObject* target = nullptr;
  Fix64 t = Fix64::One;
  Fix64Vec3 n = Fix64Vec3::Ones;
  // One sweep over the whole remaining way decides. Without a contact the ball is set down at the
  // end of it, at rest.
  if (!DetectSingleRollingBallCollision(main, displacement, BallsInPool(), t, n, target)) {
    main->SetPosition(main->Position() + displacement);
    main->SetLinearVelocity(Fix64Vec3::Zeros);
    main->SetAngularVelocity(Fix64Vec3::Zeros);
    main->SetVelocityInOneFrame(Fix64Vec3::Zeros);
    return false;
  }

  // To the last record before the contact, then frame by frame against the
  // body it will touch.
  const Fix64 d = remaining * t + table[i0].DisplRatio;
  std::size_t j = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].DisplRatio < d) j = i;
  }
  main->SetSimulationCount(table[j].AccPower);
  main->SetPosition(main->Position() + u * (table[j].DisplRatio - table[i0].DisplRatio));
  main->SetLinearVelocity(main->LinearVelocity() * table[j].VelRatio / table[i0].VelRatio);
  main->SetAngularVelocity(main->AngularVelocity() * table[j].VelRatio / table[i0].VelRatio);

  const Fix64 dt = PhysicsConstants::FIXED_DELTA_TIME;
  const bool kindKnown = ItemAs<IBall>(target) != nullptr || ItemAs<ICushion>(target) != nullptr ||
                         ItemAs<IPocket>(target) != nullptr;
  while (main->IsAwake()) {
    main->VelocityIntegration(dt);
    tFactor = Fix64::One;
    Fix64 t1 = Fix64::One;
    Fix64Vec3 n1 = Fix64Vec3::Ones;
    // A target that is neither ball, cushion nor pocket is not tested, and the ball rolls on until
    // it sleeps.
    if (kindKnown && main->IsCollidedWith(target, t1, n1, true) && t1 < tFactor) {
      tFactor = t1;
      normal = n1;
      hitTarget = target;
      CommonCollisionSolver(main, target, t1, n1);
      main->TransformIntegration(dt);
      return true;
    }
    main->TransformIntegration(dt);
  }
  // The stepped motion came to rest without the contact that the sweep had predicted, which counts
  // as no hit.
  hitTarget = nullptr;
  return false;
}

bool MirrorPool::StepRollingBallToEnd(IBall* main, IPhysicsObject*& hitTarget, Fix64& tFactor, Fix64Vec3& normal) {
  // The work is done in the condition: each call pushes one frame, until the ball sleeps or hits
  // something.
  while (PushSingleBallFrame_base(main, tFactor, normal, hitTarget)) {
  }
  return hitTarget != nullptr;
}

// ---- time-sliced pushes ----------------------------------------------------------------------------------------

float MirrorPool::DisplayFrameRate() {
  const float frame = ::Engine::Time::UnscaledDeltaTime();
  // A frame without duration counts as a very fast one.
  if (!(frame > 0.0f)) return 1000.0f;
  // The cap of 1000 keeps the value well inside an int for the callers that convert it; 0.02
  // seconds give 50.
  const float fps = 1.0f / frame;
  return fps < 1000.0f ? fps : 1000.0f;
}

::Engine::Routine MirrorPool::PushToEndCoroutine(MirrorAction onBegin, MirrorAction onComplete,
                                                 std::vector<PoolModifier*> modifiers) {
  // The routine holds plain pointers, so the modifiers must stay alive until it has uninstalled
  // them.
  for (PoolModifier* modifier : modifiers) {
    if (modifier != nullptr) modifier->Install(&engine);
  }
  if (onBegin) onBegin(*this);
  int pauses = 0;
  Recorder recorder;
  RecordSnapshot(&recorder);
  // The former recording is dropped at the start and the new one is published at the end, before
  // onComplete, so that the callback can read it.
  m_coroutineRecorder.reset();
  while (!IsTracingEnd()) {
    PushOneFrameCore();
    RecordSnapshot(&recorder);
    if (frameNow % returnFrame == 0) {
      if (!m_speedTest) {
        // Tuning runs for at most seven pauses, the one with pauses at 6 being the last. The flag
        // and returnFrame are members, so both outlast this routine.
        if (pauses == 6) m_speedTest = true;
        const float fps = DisplayFrameRate();
        if (returnFrame > 20 && fps < 23.0f) {
          // A slow display shortens the batch: 50 frames at 20 fps become 50 + 200 - 230 = 20, and
          // at 22 fps 40. Above 35 fps it grows by 10, from 23 to 35 it stays, and it does not
          // fall below 20.
          returnFrame = returnFrame + 10 * static_cast<int>(fps) - 230;
        } else if (fps > 35.0f) {
          returnFrame = returnFrame + 10;
        }
        if (returnFrame < 20) returnFrame = 20;
      }
      ++pauses;
      co_await ::Engine::NextFrame{};
    }
  }
  m_coroutineRecorder = std::move(recorder);
  if (onComplete) onComplete(*this);
  for (PoolModifier* modifier : modifiers) {
    if (modifier != nullptr) modifier->Uninstall();
  }
  co_await ::Engine::NextFrame{};
}

::Engine::Routine MirrorPool::CoroutinePush_condition(StopCondition forceStopCondition) {
  // This is a plain function and not a coroutine, so a missing condition throws at the call itself
  // and does not depend on the routine being resumed.
  if (!forceStopCondition) throw Orvane::ArgumentNullException("forceStopCondition", "A stop condition must be given.");
  return ConditionPush(std::move(forceStopCondition));
}

::Engine::Routine MirrorPool::ConditionPush(StopCondition forceStopCondition) {
  bool adapting = true;
  int elapsed = 0;
  int pause = DEFAULT_RETURN_FRAME;
  int adaptations = 0;
  // The condition is asked before each frame, so a pool that already meets it is not pushed at
  // all.
  while (!IsTracingEnd() && !forceStopCondition(*this)) {
    PushOneFrameCore();
    elapsed += 1;
    if (elapsed >= pause) {
      if (adapting) {
        adaptations += 1;
        // The batch size adapts at the first six pauses. Counter and size are local, so unlike in
        // PushToEndCoroutine a new run starts tuning afresh.
        if (adaptations >= 6) adapting = false;
        const int f = static_cast<int>(DisplayFrameRate());
        if (f < 23) {
          pause = pause + 10 * f - 230;
        } else if (f > 35) {
          pause = pause + 10;
        }
        if (pause < 20) pause = 20;
      }
      elapsed = elapsed - pause;
      co_await ::Engine::NextFrame{};
    }
  }
}

}  // namespace Orvane::PoolPhysics
