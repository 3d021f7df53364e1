/*
 * Predicts a shot by geometry alone: ball 0 of the aim mirror is swept along a straight path and
 * the display lines are drawn from its first contact. Update resets the mirror,
 * TraceSingleBallDirect limits the path to the table's box, TraceSingleBall finds the contact, and
 * Update then splits the direction at a ball or extends the line at a pocket. A cast leaves its
 * ball stopped at the end point, so the order of reset and cast matters. Casts share the candidate
 * list and the target field, so one must finish before the next starts.
 */
#include "simulator/aimlines/AimLineSimpleAntagonize.h"

#include <cmath>

#include "collections/InSceneSingleton.h"
#include "fixedmath/Fix64Mathf.h"
#include "poolphysics/Ball.h"
#include "poolphysics/ICushion.h"
#include "poolphysics/IPocket.h"
#include "poolphysics/PhysicsConstants.h"
#include "simulator/GhostBall.h"
#include "simulator/MirrorPool.h"
#include "simulator/PhysicsSimulator.h"
#include "simulator/aimlines/TableSphereCast.h"

namespace Orvane::PoolPhysics::AimLines {

using FixedMath::Fix64Mathf;

namespace {

bool Finite(Engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// from + offset, or from when that is not finite.
Engine::Vector3 Beyond(Engine::Vector3 from, Engine::Vector3 offset) {
  const Engine::Vector3 to = from + offset;
  return Finite(to) ? to : from;
}

// The unit direction of v, or zero when v is too short or not finite.
Engine::Vector3 UnitOrZero(Engine::Vector3 v, float length) {
  // The negated comparison also catches a NaN length, which a plain test for a short one would let
  // through.
  if (!(length > Engine::Vector3::NORMALIZE_EPSILON) || !std::isfinite(length)) return Engine::Vector3::Zero();
  const Engine::Vector3 unit = v / length;
  return Finite(unit) ? unit : Engine::Vector3::Zero();
}

void SetLine(TraceInfo& trace, Engine::Vector3 from, Engine::Vector3 to, bool fadedOut) {
  trace.Clear();
  trace.Add(from);
  trace.Add(to);
  trace.SetFadedOut(fadedOut);
}

}  // namespace

// ---- the split -------------------------------------------------------------------

AimLineSimpleAntagonize::Vec2Component AimLineSimpleAntagonize::Vec2Component::SourceToComponent(
    Engine::Vector3 sourceVector, Engine::Vector3 dir) {
  source = sourceVector;
  vec1 = dir.Normalized();
  // vec1 * m1 is the projection of source on dir, and the rest is at right angles to it. With
  // source (1, 0, 0) and unit direction (0.6, 0, 0.8), m1 is 0.6 and the projection (0.36, 0,
  // 0.48); the rest (0.64, 0, -0.48) gives m2 = 0.8 and vec2 = (0.8, 0, -0.6).
  m1 = Engine::Vector3::Dot(source, vec1);
  vec2 = source - vec1 * m1;
  m2 = vec2.Magnitude();
  vec2 = UnitOrZero(vec2, m2);
  if (!std::isfinite(m1)) m1 = 0.0f;
  if (!std::isfinite(m2)) m2 = 0.0f;
  return *this;
}

AimLineSimpleAntagonize::Vec2Component AimLineSimpleAntagonize::Vec2Component::ComponentToSource(
    Engine::Vector3 first, Engine::Vector3 second) {
  m1 = first.Magnitude();
  m2 = second.Magnitude();
  vec1 = UnitOrZero(first, m1);
  vec2 = UnitOrZero(second, m2);
  return *this;
}

// ---- the line -------------------------------------------------------------------------

AimLineSimpleAntagonize::AimLineSimpleAntagonize() : info(std::make_shared<AimInfo>()) {}

MirrorPool* AimLineSimpleAntagonize::GetMirror(bool) {
  if (InSceneSingleton<PhysicsSimulator>::IsNull()) return nullptr;
  PhysicsSimulator* simulator = PhysicsSimulator::Instance();
  return simulator == nullptr ? nullptr : simulator->AimPool();
}

// Each call casts again and rewrites the same AimInfo, so an answer a caller kept from before
// changes with it.
std::shared_ptr<AimInfo> AimLineSimpleAntagonize::GetAimInfo() {
  Update();
  return info;
}

void AimLineSimpleAntagonize::Release() {
  info.reset();
  target = nullptr;
  power2Length = nullptr;
}

float AimLineSimpleAntagonize::PowerFactor2LengthFactor(float powerFactor) {
  return power2Length ? power2Length(powerFactor) : powerFactor;
}

float AimLineSimpleAntagonize::LengthOf(const LengthFn& lengthFn) const {
  // The function is asked only for the full share 1, so the length does not depend on the cut:
  // MaxLength 45 with a function that halves gives 22.5.
  return MaxLength() * (lengthFn ? lengthFn(1.0f) : 1.0f);
}

void AimLineSimpleAntagonize::Update() {
  MirrorPool* mirror = GetMirror();
  if (mirror == nullptr || info == nullptr) return;
  info->ClearAllTrace();
  // An earlier cast left the ghost at its end point; without the reset the new line would start
  // from there.
  mirror->ResetPool();
  std::unique_ptr<BallCast> cast;
  // A zero impulse or a missing ghost 0 ends the query with the traces already cleared, so no old
  // line stays on show.
  if (!TraceSingleBallDirect(0, linearImpulse, cast, nullptr)) {
    BallCast::Release(std::move(cast));
    return;
  }
  TraceInfo& trace0 = info->GetTrace(0);
  for (Engine::Vector3 point : cast->GetTraceAsVector3()) trace0.Add(point);
  trace0.SetFadedOut(false);

  IPhysicsObject* hit = cast->Target();
  if (auto* ball = ItemAs<IBall>(hit)) {
    if (auto* ghost = dynamic_cast<GhostBall*>(hit)) {
      info->SetAimedObject(dynamic_cast<Ball*>(ghost->Parent()));
    } else {
      info->SetAimedObject(dynamic_cast<PhysicsObject*>(hit));
    }
    const Engine::Vector3 dirIn = Engine::Vector3(cast->Final() - cast->Origin()).Normalized();
    // For a ball the cast's normal points from the object ball's centre to the cue ball's, so its
    // negative is the direction in which the object ball is pushed.
    const Engine::Vector3 n = -Engine::Vector3(cast->Normal()).Normalized();
    Vec2Component split;
    split.SourceToComponent(dirIn, n);

    const Engine::Vector3 contact(cast->Final());
    // With 60 degrees between the travel and the line of centres and MaxLength 10, m2 = 0.866
    // makes trace 1 8.66 long and m1 = 0.5 makes trace 2 5 long, as long as
    // PowerFactor2LengthFactor passes the shares through.
    SetLine(info->GetTrace(1), contact,
            Beyond(contact, (split.vec2 * MaxLength()) * PowerFactor2LengthFactor(split.m2)), true);
    const Engine::Vector3 objectBall(ball->Position());
    SetLine(info->GetTrace(2), objectBall,
            Beyond(objectBall, (split.vec1 * MaxLength()) * PowerFactor2LengthFactor(split.m1)), true);
  } else if (ItemAs<IPocket>(hit) != nullptr && ItemAs<ICushion>(hit) == nullptr) {
    // An object that is both pocket and cushion counts as a cushion and does not get this extra
    // point.
    const float radius = static_cast<float>(PhysicsConstants::DEFAULT_RADIUS) * PhysicsConstants::RADIUS_FACTOR;
    const Engine::Vector3 end = trace0.EndPoint();
    const Engine::Vector3 direction = end - trace0.StartPoint();
    TableSphereCast::Hit sphere;
    if (TableSphereCast::CastOnTable(end, direction, radius, sphere)) {
      trace0.Add(Beyond(end, direction.Normalized() * sphere.distance));
    }
  }
  BallCast::Release(std::move(cast));
}

// ---- casts --------------------------------------------------------------------------------

void AimLineSimpleAntagonize::CollectItems(MirrorPool& mirror, const IPhysicsObject* except, const ExceptFn& excepFn,
                                           bool balls, bool pockets, std::vector<IPhysicsObject*>& list) {
  // The callers pass a list they reuse, so its old content has to go. The order of filling, balls
  // before cushions before pockets, also settles equal contact times, since TraceSingleBall keeps
  // the first.
  list.clear();
  auto take = [&](IPhysicsObject* item) {
    if (item == nullptr || item == except) return;
    if (excepFn && excepFn(item)) return;
    list.push_back(item);
  };
  if (balls) {
    for (GhostBall* ghost : mirror.BallsInPool()) take(ghost);
  }
  for (auto* cushion : mirror.CushionList()) take(cushion);
  if (pockets) {
    for (auto* pocket : mirror.PocketList()) take(pocket);
  }
}

bool AimLineSimpleAntagonize::TraceSingleBallDirect(int mainId, const Fix64Vec3& direct,
                                                    std::unique_ptr<BallCast>& cast, const ExceptFn& excepFn) {
  BallCast::Release(std::move(cast));
  MirrorPool* mirror = GetMirror();
  if (mirror == nullptr) return false;
  GhostBall* ghost = nullptr;
  for (GhostBall* candidate : mirror->BallsInPool()) {
    if (candidate->BallID() == mainId) {
      ghost = candidate;
      break;
    }
  }
  if (ghost == nullptr || direct == Fix64Vec3::Zeros) return false;

  FixRay ray(ghost->Position(), direct);
  const Fix64Vec3 direction = ray.Direction();
  // The box ignores excepFn, so leaving objects out of the sweep does not change how far the path
  // reaches.
  CollectItems(*mirror, nullptr, nullptr, false, true, items);
  FixRegion3 bound;
  GetRegions(items, bound);
  Fix64 t1;
  Fix64 t2;
  RayClamp(ray, bound.Min(), bound.Max(), t1, t2);

  // A negative t2 means that the ball is already past the box on some axis in this direction; the
  // cast then gets its two points without a swept test.
  if (t2 < Fix64::Zero) {
    cast = BallCast::GetNew();
    const Fix64Vec3 start = ghost->Position();
    const Fix64Vec3 end = start + direction * t2;
    cast->AddTrace(start);
    cast->AddTrace(end);
    ghost->SetPosition(end);
    if (ghost->IsAwake()) ghost->ForceStop();
    return true;
  }
  // The bound is worked out by now, so the same list can be refilled with the sweep's candidates.
  // From x = 2 towards a far side at x = 10 with direction (1, 0, 0), t2 is 8 and the displacement
  // (8, 0, 0).
  CollectItems(*mirror, ghost, excepFn, true, true, items);
  return TraceSingleBall(ghost, direction * t2, items, cast);
}

bool AimLineSimpleAntagonize::TraceSingleBallDisplacement(IBall* main, MirrorPool* mirror,
                                                          const Fix64Vec3& displacement,
                                                          std::unique_ptr<BallCast>& cast, const ExceptFn& excepFn) {
  BallCast::Release(std::move(cast));
  if (mirror == nullptr) return false;
  CollectItems(*mirror, main, excepFn, true, true, items);
  return TraceSingleBall(main, displacement, items, cast);
}

bool AimLineSimpleAntagonize::TraceSingleBall(IBall* main, const Fix64Vec3& displacement,
                                              std::span<IPhysicsObject* const> candidates,
                                              std::unique_ptr<BallCast>& cast) {
  BallCast::Release(std::move(cast));
  if (main == nullptr) return false;
  cast = BallCast::GetNew();
  const Fix64Vec3 start = main->Position();
  // The cast exists by now although the answer is false; the DoSkill methods rely on that when
  // they read its Origin before looking at the result.
  if (displacement == Fix64Vec3::Zeros) {
    cast->AddTrace(start);
    return false;
  }
  // The whole displacement is one frame's motion from where the ball
  // stands. A ball whose position is not marked as the start of its step
  // would have RefreshAABB replace the displacement by its last move, so it
  // is marked first.
  if (!main->IsPositionAtNow()) {
    if (auto* body = dynamic_cast<Ball*>(main)) body->SetIsPositionAtNow(true);
  }
  // RefreshAABB works from the displacement, so the velocity has to be set before it runs.
  main->SetVelocityInOneFrame(displacement);
  main->Wake();
  main->RefreshAABB();

  // Times are fractions of the displacement. Starting at One with a strict comparison leaves out a
  // contact exactly at the end, and without a contact the ball travels the whole way.
  Fix64 bestTime = Fix64::One;
  Fix64Vec3 bestNormal = Fix64Vec3::Ones;
  target = nullptr;
  for (IPhysicsObject* item : candidates) {
    Fix64 time = Fix64::One;
    Fix64Vec3 normal = Fix64Vec3::Ones;
    if (main->IsCollidedWith(item, time, normal, true) && time >= Fix64::Zero && time < bestTime) {
      target = item;
      bestTime = time;
      bestNormal = normal;
    }
  }
  // Contacts at 0.5 and 0.25 of a displacement 8 long put the end 2 from the start. The velocity
  // is read here, before Shutdown stops the ball.
  const Fix64Vec3 end = start + main->VelocityInOneFrame() * bestTime;
  cast->AddTrace(start);
  cast->AddTrace(end);
  cast->SetTarget(target);
  if (auto* ball = ItemAs<IBall>(target)) {
    // Taken between the two centres at the contact and not normalised: its length is the distance
    // between them.
    cast->SetNormal(end - ball->Position());
  } else {
    cast->SetNormal(bestNormal);
  }
  main->Shutdown();
  main->SetPosition(end);
  return true;
}

// ---- one-contact lines ---------------------------------------------------------------------------

void AimLineSimpleAntagonize::DoSkill_Kiss1stBallAim(IBall* main, const Fix64Vec3& displ, const LengthFn& lengthFn,
                                                     const ExceptFn& excepFn) {
  MirrorPool* mirror = GetMirror();
  if (mirror == nullptr || main == nullptr || info == nullptr) return;
  CollectItems(*mirror, main, excepFn, true, true, items);
  std::unique_ptr<BallCast> cast;
  const bool traced = TraceSingleBall(main, displ, items, cast);
  const Engine::Vector3 origin(cast->Origin());
  if (auto* ball = traced ? ItemAs<IBall>(cast->Target()) : nullptr) {
    SetLine(info->GetTrace(2), origin, Engine::Vector3(cast->Final()), false);
    const Engine::Vector3 from(ball->Position());
    SetLine(info->GetTrace(3), from, Beyond(from, -Engine::Vector3(cast->Normal()) * LengthOf(lengthFn)), true);
  } else {
    // Without a ball contact the whole displacement is drawn, even when a cushion or pocket ended
    // the cast earlier, and trace 3 is not written.
    SetLine(info->GetTrace(2), origin, Beyond(origin, Engine::Vector3(displ)), true);
  }
  BallCast::Release(std::move(cast));
}

void AimLineSimpleAntagonize::DoSkill_Hit1stBallCushionAim(IBall* main, const Fix64Vec3& displ,
                                                           const LengthFn& lengthFn, const ExceptFn& excepFn) {
  MirrorPool* mirror = GetMirror();
  if (mirror == nullptr || main == nullptr || info == nullptr) return;
  // Only cushions are collected, so this line passes straight through balls and pockets.
  CollectItems(*mirror, main, excepFn, false, false, items);
  std::unique_ptr<BallCast> cast;
  const bool traced = TraceSingleBall(main, displ, items, cast);
  const Engine::Vector3 origin(cast->Origin());
  if (traced && ItemAs<ICushion>(cast->Target()) != nullptr) {
    const Engine::Vector3 to(cast->Final());
    SetLine(info->GetTrace(2), origin, to, false);
    const Engine::Vector3 d = to - origin;
    const Engine::Vector3 n(cast->Normal());
    // Reverses the part of d along n and keeps the rest, which needs a unit n. With d = (3, 0, -4)
    // and n = (0, 0, 1) the dot product is -4, the mirrored vector (3, 0, 4) and r = (0.6, 0,
    // 0.8).
    const Engine::Vector3 r = (d - n * (2.0f * Engine::Vector3::Dot(d, n))).Normalized();
    SetLine(info->GetTrace(3), to, Beyond(to, r * LengthOf(lengthFn)), true);
  } else {
    SetLine(info->GetTrace(2), origin, Beyond(origin, Engine::Vector3(displ)), true);
  }
  BallCast::Release(std::move(cast));
}

// ---- geometry ------------------------------------------------------------------------------------------

void AimLineSimpleAntagonize::Sort(Fix64& a, Fix64& b) {
  if (a > b) std::swap(a, b);
}

void AimLineSimpleAntagonize::RayClamp(FixRay& ray, const Fix64Vec3& min, const Fix64Vec3& max, Fix64& t1,
                                       Fix64& t2) {
  const Fix64Vec3 origin = ray.Origin();
  const Fix64Vec3 direction = ray.Direction();
  auto slab = [](Fix64 lo, Fix64 hi, Fix64 from, Fix64 d, Fix64& nearT, Fix64& farT) {
    if (d == Fix64::Zero) {
      // A ray parallel to these two faces would divide by zero; the largest far value leaves t2 to
      // the other axis.
      nearT = Fix64::Zero;
      farT = Fix64::MaxValue;
    } else {
      // Travel towards the low side gives the two values in reverse: lo -5, hi 5, from 1 and d -1
      // give 6 and -4, which Sort turns into -4 and 6.
      nearT = (lo - from) / d;
      farT = (hi - from) / d;
    }
    Sort(nearT, farT);
  };
  Fix64 nearX;
  Fix64 farX;
  Fix64 nearZ;
  Fix64 farZ;
  slab(min.x, max.x, origin.x, direction.x, nearX, farX);
  slab(min.z, max.z, origin.z, direction.z, nearZ, farZ);
  // The ray is inside the box only once it has entered both slabs and until it leaves the first:
  // far values 8 and 3 give t2 = 3. A ray that misses the box shows as t1 > t2.
  t1 = Fix64Mathf::GetMax(nearX, nearZ);
  t2 = Fix64Mathf::GetMin(farX, farZ);
}

bool AimLineSimpleAntagonize::GetRegions(std::span<IPhysicsObject* const> list, FixRegion3& bound) {
  bool any = false;
  Fix64Vec3 min;
  Fix64Vec3 max;
  for (IPhysicsObject* item : list) {
    if (item == nullptr || item->Bound() == nullptr) continue;
    const Fix64Vec3 boxMin = item->Bound()->Min();
    const Fix64Vec3 boxMax = item->Bound()->Max();
    // The first item with a bound seeds both corners; starting from a fixed point instead would
    // stretch the hull to include that point.
    if (!any) {
      min = boxMin;
      max = boxMax;
      any = true;
    } else {
      min = Fix64Vec3(Fix64Mathf::GetMin(min.x, boxMin.x), Fix64Mathf::GetMin(min.y, boxMin.y),
                      Fix64Mathf::GetMin(min.z, boxMin.z));
      max = Fix64Vec3(Fix64Mathf::GetMax(max.x, boxMax.x), Fix64Mathf::GetMax(max.y, boxMax.y),
                      Fix64Mathf::GetMax(max.z, boxMax.z));
    }
  }
  bound = any ? FixRegion3(min, max) : FixRegion3();
  return any;
}

}  // namespace Orvane::PoolPhysics::AimLines
