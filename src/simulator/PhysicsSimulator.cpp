#include "simulator/PhysicsSimulator.h"

#include <algorithm>

#include "collections/LoggerManager.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "fixedmath/Fix64Mathf.h"
#include "fixedmath/Region3/FixRegion3.h"
#include "fixedmath/Region3/FixRegionFn.h"
#include "poolphysics/ICushion.h"
#include "poolphysics/IPocket.h"
#include "simulator/FakeBreaking.h"
#include "simulator/GhostBall.h"

namespace Orvane::PoolPhysics {

using FixedMath::Fix64;
using FixedMath::Fix64Mathf;
using FixedMath::Fix64Vec3;
using FixedMath::Region3::FixRegion3;
using FixedMath::Region3::FixRegionFn;

namespace {

// A body whose component or scene object is destroyed, or being destroyed,
// counts as absent; a body that is no engine component counts as present.
bool IsPresent(const IPhysicsObject* item) {
  if (item == nullptr) return false;
  const auto* component = dynamic_cast<const ::Engine::Component*>(item);
  if (component == nullptr) return true;
  if (!component->IsAlive() || component->IsDestroying()) return false;
  const ::Engine::SceneObject* object = component->GetSceneObject();
  return object == nullptr || (object->IsAlive() && !object->IsDestroying());
}

int LayerRank(IPhysicsObject* item) {
  if (item == nullptr) return 999;
  if (item->AsBall() != nullptr) return 0;
  if (item->AsCushion() != nullptr) return 1;
  if (item->AsPocket() != nullptr) return 2;
  return 999;
}

template <class T>
void SortByIndex(std::vector<T*>& list) {
  std::stable_sort(list.begin(), list.end(), [](const T* a, const T* b) { return a->ColliIndex() < b->ColliIndex(); });
}

}  // namespace

PhysicsSimulator::PhysicsSimulator() : fakeBreaker(std::make_unique<FakeBreaking>()) {
  m_beingPottedBalls.Reserve(16);
}

PhysicsSimulator::~PhysicsSimulator() {
  // The copies in the mirrors go while the mirrors' engines still stand.
  modifierManager.Clear();
  ITableSimulatorService::Uninstall(this);
  IBallDropService::Uninstall(this);
  ITableBodyRemovalService::Uninstall(this);
}

// ---- life in the scene -------------------------------------------------------------------

void PhysicsSimulator::OnCreate() {
  InSceneSingleton<PhysicsSimulator>::OnCreate();
  ITableSimulatorService::Install(this);
  IBallDropService::Install(this);
  ITableBodyRemovalService::Install(this);

  // The table balls of the scene. Ghost balls are the mirrors' private
  // copies and never table balls.
  bool stored = false;
  for (Ball* ball : ::Engine::SceneManager::FindAll<Ball>()) {
    if (dynamic_cast<GhostBall*>(ball) != nullptr) continue;
    stored = AddToList(m_balls, ball) || stored;
  }
  if (stored) SortBalls();
  SortCushions();
  SortPockets();
}

void PhysicsSimulator::SetTableObjects(std::vector<Cushion*> cushions, std::vector<Pocket*> pockets) {
  m_cushions = std::move(cushions);
  m_pockets = std::move(pockets);
  SortCushions();
  SortPockets();
}

void PhysicsSimulator::OnStart() {
  // 1. Only the fixed-point simulation moves the balls. (The engine layer
  // has no rigid bodies or colliders of its own yet; when it has, each
  // ball's body becomes kinematic without gravity and its collider a
  // trigger here.)
  for (Ball* ball : m_balls) ball->SetEnabled(true);

  // 2. The hull of every registered body: balls, cushions, pockets.
  std::vector<const IFixAABB3*> bounds;
  bounds.reserve(m_balls.size() + m_cushions.size() + m_pockets.size());
  for (Ball* ball : m_balls) bounds.push_back(ball->Bound());
  for (Cushion* cushion : m_cushions) bounds.push_back(cushion->Bound());
  for (Pocket* pocket : m_pockets) bounds.push_back(pocket->Bound());
  bounds.erase(std::remove(bounds.begin(), bounds.end(), nullptr), bounds.end());
  const FixRegion3 hull = FixRegionFn::GetHullFixRegion3(bounds);
  const Fix64 w = (hull.Max().x - hull.Min().x) / Fix64(3);
  m_tableX1 = hull.Min().x + w;
  m_tableX2 = w + m_tableX1;

  // 3. The broad-phase region: 8R beyond the hull in x and z, shifted back
  // by 2R in z; cells of 5R.
  const Fix64 r = PC::DEFAULT_RADIUS;
  const Fix64Vec3 wide(Fix64(8) * r, Fix64::Zero, Fix64(8) * r);
  const Fix64Vec3 back(Fix64::Zero, Fix64::Zero, Fix64::TWO * r);
  const Fix64Vec3 min = hull.Min() - wide - back;
  const Fix64Vec3 max = hull.Max() + wide - back;

  // 4.-6. The bodies and the region (no sorting rule yet: duplicates are
  // refused by identity).
  m_mainEngine.AddItem(m_balls);
  m_mainEngine.SetSpatialHashRegion(min, max, Fix64(5) * r);
  m_mainEngine.AddItem(m_balls);
  m_mainEngine.AddItem(m_cushions);
  m_mainEngine.AddItem(m_pockets);

  // 7.-8. The sorting rule (the layers are re-sorted) and the response.
  m_mainEngine.SetSortingRule(&PhysicsSimulator::SortingRule);
  m_mainEngine.SetInjectSolveColliding(
      [this](IPhysicsObject* main, IPhysicsObject* vice, Fix64& t, Fix64Vec3& n) {
        m_responses.SingleCollisionSolve(main, vice, t, n);
      });

  // 9. The scripted break, armed, around ball 8.
  auto breaker = std::make_unique<FakeBreaking>();
  breaker->SetCenterBallId(8);
  breaker->SetEnabled(true);
  SetFakeBreakModifier(std::move(breaker));

  // 10. The end-of-frame de-overlap.
  deoverlapModify.Install(&m_mainEngine);

  // 11. The warm-up.
  PreLoad(*GhostMirrorPool());
}

void PhysicsSimulator::OnFixedUpdate() {
  if (m_paused) return;
  m_mainEngine.PushOneFrame();
  if (OnFrameEnd.HasListeners()) OnFrameEnd.Invoke();
}

void PhysicsSimulator::OnDestroy() {
  modifierManager.Clear();
  ITableSimulatorService::Uninstall(this);
  IBallDropService::Uninstall(this);
  ITableBodyRemovalService::Uninstall(this);
}

// ---- the mirror pools ---------------------------------------------------------------------

std::unique_ptr<MirrorPool> PhysicsSimulator::MakeMirror() {
  auto mirror = std::make_unique<MirrorPool>(*this);
  mirror->ResetSpatialHash(m_mainEngine, false);
  modifierManager.AddMirrorPool(mirror.get());
  return mirror;
}

MirrorPool* PhysicsSimulator::GetMirror(const std::string& key, bool resetToCurrent) {
  MirrorPool* mirror = m_mirrors.Get(key);
  if (resetToCurrent) mirror->ResetPool();
  return mirror;
}

MirrorPool* PhysicsSimulator::GetMirror(const char* key, bool resetToCurrent) {
  if (key == nullptr) throw Orvane::ArgumentException("Key for ObjectBank cannot be null.", "key");
  return GetMirror(std::string(key), resetToCurrent);
}

MirrorPool* PhysicsSimulator::GetMirror() {
  MirrorPool* mirror = m_mirrors.Get();
  mirror->ResetPool();
  return mirror;
}

bool PhysicsSimulator::ReleaseMirror(MirrorPool* mp) {
  if (mp == nullptr) return false;
  mp->Release();
  return m_mirrors.Release(mp);
}

void PhysicsSimulator::ResyncMirrors() {
  m_mirrors.ForEachUsed([this](MirrorPool& mirror) {
    mirror.SetBySource(std::span<Ball* const>(m_balls), std::span<Cushion* const>(m_cushions),
                       std::span<Pocket* const>(m_pockets));
  });
}

void PhysicsSimulator::SetBallDragFactor(Fix64 value) {
  ball_drag_factor = value;
  m_mirrors.ForEach([value](MirrorPool& mirror) { mirror.RefreshRollingTracePrecalculate(value); });
}

void PhysicsSimulator::PreLoad(MirrorPool& mirror) {
  GhostBall* ghost0 = mirror.GhostOf(0);
  GhostBall* ghost1 = mirror.GhostOf(1);
  Cushion* cushion = mirror.CushionList().empty() ? nullptr : mirror.CushionList().front();
  Pocket* pocket = mirror.PocketList().empty() ? nullptr : mirror.PocketList().front();
  if (ghost0 == nullptr || ghost1 == nullptr || cushion == nullptr || pocket == nullptr) {
    Orvane::Utilities::Logger::LoggerManager::Log(
        Orvane::Utilities::Logger::LogInfo::Warning,
        "[PhysicsSimulator] No table in the scene (the balls 0 and 1, a cushion and a pocket are needed): the "
        "warm-up is skipped and the simulator stays idle.");
    return;
  }
  Collision* record = Collision::GetNew();
  record->SetCollision(ghost0, ghost1, Fix64::Zero, Fix64Vec3::Ones);
  m_responses.CollisionSolverAdapter(*record, &CollisionResponses::BallBallCollisionSolver);
  record->SetCollision(ghost0, cushion, Fix64::One, Fix64Vec3::Ones);
  m_responses.CollisionSolverAdapter(*record, &CollisionResponses::BallCushionCollisionSolver);
  if (onBallCushionCollide.HasListeners()) {
    onBallCushionCollide.Invoke(dynamic_cast<Ball*>(record->Object1()), dynamic_cast<Cushion*>(record->Object2()),
                                2.0f);
  }
  // The ghost is potted into the pocket; the pocket keeps its pot event for
  // table balls.
  record->SetCollision(ghost0, pocket, Fix64::One, Fix64Vec3::Ones);
  m_responses.CollisionSolverAdapter(*record, &CollisionResponses::BallPocketCollisionSolver);
  record->Release();
}

// ---- state ---------------------------------------------------------------------------------

bool PhysicsSimulator::IsAllBallsSleeping() const {
  for (const Ball* ball : m_balls) {
    if (ball->IsAwake()) return false;
  }
  return true;
}

bool PhysicsSimulator::firstCollision() const { return fakeBreaker != nullptr && fakeBreaker->Enabled(); }

void PhysicsSimulator::SetFirstCollision(bool value) {
  if (fakeBreaker != nullptr) fakeBreaker->SetEnabled(value);
}

void PhysicsSimulator::SetFakeBreakModifier(std::unique_ptr<IPoolFakeBreaker> value) {
  if (value.get() == fakeBreaker.get()) {
    // The modifier it holds already: nothing changes (and it stays owned once).
    static_cast<void>(value.release());
    return;
  }
  if (fakeBreaker != nullptr) {
    fakeBreaker->Uninstall();
    fakeBreaker.reset();
  }
  if (value == nullptr) return;
  fakeBreaker = std::move(value);
  fakeBreaker->Install(&m_mainEngine);
}

EventSet& PhysicsSimulator::EnsureEvents() {
  if (events == nullptr) {
    events = std::make_unique<EventSet>();
    events->Install(&m_mainEngine);
  }
  return *events;
}

PhysicsSimulator::CollidingCallback PhysicsSimulator::OnColliding() const {
  return events != nullptr ? events->OnColliding() : CollidingCallback();
}

void PhysicsSimulator::SetOnColliding(CollidingCallback value) { EnsureEvents().SetOnColliding(std::move(value)); }

PhysicsSimulator::CollidingCallback PhysicsSimulator::WaitForColliding() const {
  return events != nullptr ? events->WaitForColliding() : CollidingCallback();
}

void PhysicsSimulator::SetWaitForColliding(CollidingCallback value) {
  EnsureEvents().SetWaitForColliding(std::move(value));
}

// ---- registration ------------------------------------------------------------------------------

template <class T>
bool PhysicsSimulator::AddToList(std::vector<T*>& list, T* item) {
  if (!IsPresent(item)) return false;
  if (std::find(list.begin(), list.end(), item) != list.end()) return false;
  if (onAddObject) onAddObject(item);
  list.push_back(item);
  m_mainEngine.AddItem(item);
  return true;
}

template <class T>
bool PhysicsSimulator::RemoveFromList(std::vector<T*>& list, T* item) {
  if (!IsPresent(item)) return false;
  const auto found = std::find(list.begin(), list.end(), item);
  if (found == list.end()) return false;
  list.erase(found);
  if (onRemoveObject) onRemoveObject(item);
  m_mainEngine.RemoveItem(item);
  return true;
}

void PhysicsSimulator::SortBalls() {
  std::stable_sort(m_balls.begin(), m_balls.end(), [](const Ball* a, const Ball* b) { return a->BallID() < b->BallID(); });
}
void PhysicsSimulator::SortCushions() { SortByIndex(m_cushions); }
void PhysicsSimulator::SortPockets() { SortByIndex(m_pockets); }

bool PhysicsSimulator::AddBall(Ball* ball) {
  if (!AddToList(m_balls, ball)) return false;
  SortBalls();
  return true;
}

bool PhysicsSimulator::RemoveBall(Ball* ball) { return RemoveFromList(m_balls, ball); }

void PhysicsSimulator::ForgetBall(Ball* ball) {
  m_beingPottedBalls.Remove(ball);
  const auto found = std::find(m_balls.begin(), m_balls.end(), ball);
  if (found == m_balls.end()) return;
  m_balls.erase(found);
  m_mainEngine.RemoveItem(ball);
}

void PhysicsSimulator::ForgetCushion(Cushion* cushion) {
  const auto found = std::find(m_cushions.begin(), m_cushions.end(), cushion);
  if (found != m_cushions.end()) m_cushions.erase(found);
  m_mainEngine.RemoveItem(cushion);
  m_mirrors.ForEach([cushion](MirrorPool& mirror) { mirror.ForgetCushion(cushion); });
}

void PhysicsSimulator::ForgetPocket(Pocket* pocket) {
  const auto found = std::find(m_pockets.begin(), m_pockets.end(), pocket);
  if (found != m_pockets.end()) m_pockets.erase(found);
  m_mainEngine.RemoveItem(pocket);
  m_mirrors.ForEach([pocket](MirrorPool& mirror) { mirror.ForgetPocket(pocket); });
  std::vector<Ball*> into;
  for (const auto& [ball, held] : m_beingPottedBalls) {
    if (held == pocket) into.push_back(ball);
  }
  for (Ball* ball : into) m_beingPottedBalls.Remove(ball);
}

bool PhysicsSimulator::IsRegisteredBall(const Ball* ball) const {
  return ball != nullptr && std::find(m_balls.begin(), m_balls.end(), ball) != m_balls.end();
}

void PhysicsSimulator::RaiseBallInPocket() {
  if (onBallInPocketCollide.HasListeners()) onBallInPocketCollide.Invoke();
}

void PhysicsSimulator::ForceSpatialUpdate() { m_mainEngine.UpdateSpatialHashAll(); }

bool PhysicsSimulator::AddObject(IPhysicsObject* item) {
  if (auto* ball = dynamic_cast<Ball*>(item)) {
    if (AddToList(m_balls, ball)) SortByIndex(m_balls);
    return true;
  }
  if (auto* cushion = dynamic_cast<Cushion*>(item)) {
    if (AddToList(m_cushions, cushion)) SortCushions();
    return true;
  }
  if (auto* pocket = dynamic_cast<Pocket*>(item)) {
    if (AddToList(m_pockets, pocket)) SortPockets();
    return true;
  }
  return false;
}

int PhysicsSimulator::AddObject(std::span<IPhysicsObject* const> items) {
  int balls = 0;
  int cushions = 0;
  int pockets = 0;
  for (IPhysicsObject* item : items) {
    if (auto* ball = dynamic_cast<Ball*>(item)) {
      balls += AddToList(m_balls, ball) ? 1 : 0;
    } else if (auto* cushion = dynamic_cast<Cushion*>(item)) {
      cushions += AddToList(m_cushions, cushion) ? 1 : 0;
    } else if (auto* pocket = dynamic_cast<Pocket*>(item)) {
      pockets += AddToList(m_pockets, pocket) ? 1 : 0;
    }
  }
  if (balls > 0) SortBalls();
  if (cushions > 0) SortCushions();
  if (pockets > 0) SortPockets();
  return balls + cushions + pockets;
}

bool PhysicsSimulator::RemoveObject(IPhysicsObject* item) {
  if (!IsPresent(item)) return false;
  if (auto* ball = dynamic_cast<Ball*>(item); ball != nullptr && RemoveFromList(m_balls, ball)) return true;
  if (auto* cushion = dynamic_cast<Cushion*>(item); cushion != nullptr && RemoveFromList(m_cushions, cushion)) {
    return true;
  }
  if (auto* pocket = dynamic_cast<Pocket*>(item); pocket != nullptr && RemoveFromList(m_pockets, pocket)) return true;
  return false;
}

int PhysicsSimulator::RemoveObject(std::span<IPhysicsObject* const> items) {
  int removed = 0;
  for (IPhysicsObject* item : items) removed += RemoveObject(item) ? 1 : 0;
  return removed;
}

int PhysicsSimulator::RemoveObjects(std::span<PhysicsObject* const> items) {
  int removed = 0;
  for (PhysicsObject* item : items) removed += RemoveObject(item) ? 1 : 0;
  return removed;
}

namespace {

// The items with a negative collision index get the indices above the
// largest one, in order. The index goes through SetColliIndex, the body's
// own writer of its index.
template <class T>
void Renumber(std::span<T* const> items) {
  int m = -1;
  for (T* item : items) {
    if (item != nullptr) m = std::max(m, item->ColliIndex());
  }
  for (T* item : items) {
    if (item != nullptr && item->ColliIndex() < 0) item->SetColliIndex(++m);
  }
}

}  // namespace

bool PhysicsSimulator::RegisterCushions(std::span<Cushion* const> items) {
  Renumber(items);
  for (Cushion* item : items) {
    if (item != nullptr) m_cushions.push_back(item);
  }
  SortCushions();
  for (Cushion* item : items) m_mainEngine.AddItem(item);
  return true;
}

bool PhysicsSimulator::RegisterPockets(std::span<Pocket* const> items) {
  Renumber(items);
  for (Pocket* item : items) {
    if (item != nullptr) m_pockets.push_back(item);
  }
  SortPockets();
  for (Pocket* item : items) m_mainEngine.AddItem(item);
  return true;
}

void PhysicsSimulator::PoolReinstate() {
  Cushion::ArrangeIds(m_cushions);
  for (std::size_t i = 0; i < m_pockets.size(); ++i) m_pockets[i]->SetColliIndex(static_cast<int>(i));
  ResyncMirrors();
}

int PhysicsSimulator::SortingRule(IPhysicsObject* lhs, IPhysicsObject* rhs) {
  const int a = LayerRank(lhs);
  const int b = LayerRank(rhs);
  if (a != b) return a < b ? -1 : 1;
  const int ia = lhs != nullptr ? lhs->ColliIndex() : 0;
  const int ib = rhs != nullptr ? rhs->ColliIndex() : 0;
  return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

// ---- ball in hand ------------------------------------------------------------------------------

bool PhysicsSimulator::CheckDropBall(IBall* mainBall, const Fix64Vec3& centre,
                                     const FixedMath::Region3::IContainsPoint<Fix64Vec3>* centreConstraint) {
  if (mainBall == nullptr) return false;
  if (centreConstraint != nullptr && centreConstraint->ContainsPoint(centre) < 0) return false;
  const Fix64 r = mainBall->Radius();
  const int id = mainBall->BallID();
  for (const Ball* ball : m_balls) {
    if (ball->BallID() == id || !ball->IsInGame()) continue;
    const Fix64Vec3 p = ball->Position();
    const Fix64 dx = centre.x - p.x;
    const Fix64 dz = centre.z - p.z;
    const Fix64 s = r + ball->Radius();
    if (dx * dx + dz * dz < s * s) return false;
  }
  return true;
}

// The search, pass by pass: the point is clamped into the constraint shrunk
// by the ball's radius, then pushed out of every overlapping ball in game, in
// list order, to touching distance along the line of centres (later balls see
// the point as moved). It ends after a pass that moved nothing (true) or
// after the last pass (false, the point as the last pass left it).
//
// A point exactly on another ball's centre has no line of centres; it is
// first stepped one length unit (a ball diameter) in x and in z toward the
// middle of the table (a coordinate above 0 decreases, any other increases),
// which takes it clear of a standard ball. A step of one raw unit could not
// do this: its square is zero in fixed point, so the point would stay on the
// centre for every pass and the search would always fail.
bool PhysicsSimulator::FindDroppablePos(IBall* mainBall, const Fix64Vec3& expectPos, Fix64Vec3& okPos,
                                        const IFixAABB3* constraint, int loopTimes) {
  okPos = expectPos;
  if (mainBall == nullptr || constraint == nullptr) return false;
  const Fix64 r = mainBall->Radius();
  const Fix64Vec3 extent = constraint->Extent();
  if (extent.x < r || extent.z < r) return false;
  const Fix64Vec3 cmin = constraint->Min();
  const Fix64Vec3 cmax = constraint->Max();
  const Fix64 minX = cmin.x + r;
  const Fix64 maxX = cmax.x - r;
  const Fix64 minZ = cmin.z + r;
  const Fix64 maxZ = cmax.z - r;
  const int id = mainBall->BallID();

  Fix64 x = expectPos.x;
  Fix64 z = expectPos.z;
  bool moved = false;
  for (int pass = 0; pass < loopTimes; ++pass) {
    moved = false;
    if (x < minX || x > maxX || z < minZ || z > maxZ) {
      x = Fix64Mathf::Clamp(x, minX, maxX);
      z = Fix64Mathf::Clamp(z, minZ, maxZ);
      moved = true;
    }
    for (const Ball* ball : m_balls) {
      if (ball->BallID() == id || !ball->IsInGame()) continue;
      const Fix64Vec3 p = ball->Position();
      const Fix64 dx = x - p.x;
      const Fix64 dz = z - p.z;
      const Fix64 d2 = dx * dx + dz * dz;
      const Fix64 s = r + ball->Radius();
      if (d2 == Fix64::Zero) {
        x = x > Fix64::Zero ? x - Fix64::One : x + Fix64::One;
        z = z > Fix64::Zero ? z - Fix64::One : z + Fix64::One;
        moved = true;
      } else if (d2 < s * s) {
        const Fix64 k = s / Fix64::Sqrt(d2);
        x = p.x + dx * k;
        z = p.z + dz * k;
        moved = true;
      }
    }
    if (!moved) break;
  }
  okPos.x = x;
  okPos.z = z;
  return loopTimes > 0 && !moved;
}

// ---- de-overlap ----------------------------------------------------------------------------------

bool PhysicsSimulator::DeoverlapBallBall(IBall* ball1, IBall* ball2) {
  if (ball1->ColliIndex() == ball2->ColliIndex()) return false;
  const Fix64 two = PC::DEFAULT_2_RADIUS;
  const Fix64Vec3 p1 = ball1->Position();
  const Fix64Vec3 p2 = ball2->Position();
  if (!(p1.x + two > p2.x && p1.x < p2.x + two && p1.z + two > p2.z && p1.z < p2.z + two)) return false;
  const Fix64Vec3 diff = p2 - p1;
  const Fix64 g = diff.Dot(diff);
  if (!(g - PC::DEFAULT_SQUARED_2_RADIUS < Fix64::Zero)) return false;
  const Fix64 depth = Fix64::Sqrt(g) - two;
  const Fix64Vec3 dir = diff == Fix64Vec3::Zeros ? Fix64Vec3::UnitX : diff.Normalize();
  const Fix64 k = (depth - PC::MIN_GAP) * Fix64(0.5f);
  const Fix64Vec3 s = k * dir;
  ball2->SetPosition(ball2->Position() - s);
  ball1->SetPosition(ball1->Position() + s);
  ball1->RefreshAABB();
  ball2->RefreshAABB();
  return true;
}

bool PhysicsSimulator::DeoverlapBallCushion(IBall* ball, ICushion* cushion) {
  if (FixRegionFn::IsOverlap3D(ball->Bound(), cushion->Bound()) < 0) return false;
  const Fix64 r = PC::DEFAULT_RADIUS;

  // Swept correction: a ghost of the ball stepped back by one frame meets
  // the cushion within the frame?
  GhostBall* ghost = GhostBall::GetGhostFrom(ball, nullptr);
  ghost->SetPosition(ghost->Position() - ghost->VelocityInOneFrame());
  ghost->RefreshAABB();
  Fix64 t = Fix64::One;
  Fix64Vec3 n = Fix64Vec3::Ones;
  if (ghost->IsCollidedWith(cushion, t, n, true)) {
    const Fix64Vec3 way = ghost->VelocityInOneFrame() * t;
    const Fix64 m = way.GetMagnitudeSquare();
    if (m < PC::DEFAULT_SQUARED_RADIUS * Fix64(0.05)) {
      ball->SetPosition(ball->Position() + (n * r) * Fix64(0.05));
    } else {
      ball->SetPosition(ghost->Position() + way * Fix64(0.95));
    }
  }
  ghost->Release();

  // Segment correction: out of each segment or corner the ball sinks into,
  // by 1.05 times the depth.
  const std::span<const Fix64Vec3> points = cushion->FixedPoints();
  const std::span<const Fix64Vec3> normals = cushion->FixedNormals();
  const std::size_t segments = points.size() >= 2 ? std::min(points.size() - 1, normals.size()) : 0;
  for (std::size_t i = 0; i < segments; ++i) {
    const Fix64Vec3 p = ball->Position();
    const Fix64Vec3 ni = normals[i];
    const Fix64Vec3 dA = p - points[i];
    const Fix64Vec3 dB = p - points[i + 1];
    const Fix64 fA = dA.z * ni.x - dA.x * ni.z;
    const Fix64 fB = dB.z * ni.x - dB.x * ni.z;
    if (fA <= Fix64::Zero && fB >= Fix64::Zero) {
      const Fix64 pen = dA.Dot(ni) - r;
      if (pen < Fix64::Zero && pen > -r) {
        ball->SetPosition(p - (pen * PC::COLLISION_BACK_RATIO) * ni);
        ball->RefreshAABB();
      }
    } else if (fA < Fix64::Zero && fB < Fix64::Zero) {
      if (dB.Dot(dB) - PC::DEFAULT_SQUARED_RADIUS < Fix64::Zero) {
        const Fix64 pen = dB.GetMagnitude() - r;
        ball->SetPosition(p - (pen * PC::COLLISION_BACK_RATIO) * dB.Normalize());
        ball->RefreshAABB();
      }
    } else if (fA > Fix64::Zero && fB > Fix64::Zero) {
      if (dA.Dot(dA) - PC::DEFAULT_SQUARED_RADIUS < Fix64::Zero) {
        const Fix64 pen = dA.GetMagnitude() - r;
        ball->SetPosition(p - (pen * PC::COLLISION_BACK_RATIO) * dA.Normalize());
        ball->RefreshAABB();
      }
    }
  }
  return true;
}

}  // namespace Orvane::PoolPhysics
