/*
 * Builds a rail's wall chain from the scene polyline and answers ball contact queries against it.
 * OnCreate runs ObjectUpdate, which fills the fixed points and normals and then has ColliderUpdate
 * rebuild the edges and their common box; changed corners take effect only when ObjectUpdate runs
 * again. A query enters at TryCheckColliding and goes on to DetectingWithBall, where each edge
 * tries to beat the best time so far. The collider owns the edges, which reach their neighbours
 * through raw pointers.
 */
#include "poolphysics/Cushion.h"

#include <algorithm>

#include "engine/Transform.h"
#include "fixedmath/Fix64Mathf.h"
#include "fixedmath/Region3/FixRegionFn.h"
#include "poolphysics/FixedPhysicsf.h"
#include "poolphysics/ITableSimulatorService.h"

namespace Orvane::PoolPhysics {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using FixedMath::Region3::FixRegion3;
using FixedMath::Region3::FixRegionFn;
using Edge = Cushion::CushionCollider::Edge;

// ---- edges ------------------------------------------------------------------------

bool Edge::SetPre(Edge* pre) {
  if (pre == nullptr) return false;
  pre->m_nextEdge = this;
  m_preEdge = pre;
  return true;
}

bool Edge::RemoveNext() {
  if (m_nextEdge == nullptr) return false;
  m_nextEdge = nullptr;
  return true;
}

bool Edge::CornerTest(const Fix64Vec3& corner, const IBall& ball, Fix64& timeFactor, Fix64Vec3& normal) {
  const Fix64Vec3 v = ball.VelocityInOneFrame();
  const Fix64Vec3 q = ball.Position() - corner;
  if (!FixedPhysics::FixedPhysicsf::TryGetSphereHitOriginTime2D(q.x, q.z, v.x, v.z, ball.Radius(), timeFactor)) {
    return false;
  }
  Fix64Vec3 toBall = q + v * timeFactor;
  // The time comes from x and z alone, so y is dropped here too; a ball centre above the corner
  // would otherwise tilt the normal out of the table plane.
  toBall.y = Fix64::Zero;
  normal = toBall.Normalize();
  return true;
}

void Cushion::CushionCollider::HeadOfWall::Update() {
  m_aabb.SetCenterExtent(m_lastPoint, Fix64Vec3(Fix64::Zero, Fix64::One, Fix64::Zero));
}

bool Cushion::CushionCollider::HeadOfWall::DetectCollisionBall(const IBall& ball, Fix64& timeFactor,
                                                               Fix64Vec3& normal) const {
  const Fix64Vec3 v = ball.VelocityInOneFrame();
  if (v.x == Fix64::Zero && v.z == Fix64::Zero) return false;
  return CornerTest(m_lastPoint, ball, timeFactor, normal);
}

std::string Cushion::CushionCollider::HeadOfWall::ToString() const {
  return "[Wall Head] Position = " + m_lastPoint.ToString();
}

bool Cushion::CushionCollider::LineEdge::SetPre(Edge* pre) {
  if (!Edge::SetPre(pre)) return false;
  Update();
  return true;
}

void Cushion::CushionCollider::LineEdge::Update() {
  if (m_preEdge == nullptr) return;
  const Fix64Vec3 l = LeftPoint();
  const Fix64Vec3 r = RightPoint();
  using FixedMath::Fix64Mathf;
  m_aabb.SetMinMax(Fix64Vec3(Fix64Mathf::GetMin(l.x, r.x), rootHeight, Fix64Mathf::GetMin(l.z, r.z)),
                   Fix64Vec3(Fix64Mathf::GetMax(l.x, r.x), topHeight, Fix64Mathf::GetMax(l.z, r.z)));
  // For L = (0, 0, 0) and R = (2, 0, 0) this is (0, 0, 1). Each run replaces the normal held
  // before, including one from NormalForceSet.
  m_normal = Fix64Vec3(l.z - r.z, Fix64::Zero, r.x - l.x).Normalize();
}

void Cushion::CushionCollider::LineEdge::SetRightPoint(const Fix64Vec3& value) {
  m_lastPoint = value;
  Update();
  // The next edge starts at this point, so its box and normal move too; the collider's own box
  // waits for CushionCollider::Update.
  if (m_nextEdge != nullptr) m_nextEdge->Update();
}

bool Cushion::CushionCollider::LineEdge::DetectCollisionBall(const IBall& ball, Fix64& timeFactor,
                                                             Fix64Vec3& normal) const {
  const Fix64Vec3 n = m_normal;
  const Fix64Vec3 v = ball.VelocityInOneFrame();
  const Fix64 approach = -v.Dot(n);
  // A ball moving along the wall or away from it cannot hit from this side; the test also keeps
  // the division by approach below from meeting zero.
  if (approach <= Fix64::Zero) return false;

  const Fix64Vec3 l = LeftPoint();
  const Fix64Vec3 fromLeft = ball.Position() - l;
  const Fix64 r = ball.Radius();
  const Fix64 dist = fromLeft.Dot(n) - r;
  // dist is the gap between the ball's surface and the wall line. Gap 2 and approach 4 mean a
  // contact at 0.5; with a timeFactor of 0.25 the product 1 is below 2, so the edge is rejected
  // without a division.
  if (approach * timeFactor < dist) return false;

  const Fix64Vec3 c = fromLeft - n * r;
  const Fix64Vec3 e = RightPoint() - l;
  // s1 and s2 tell where the path of the ball's nearest point crosses the wall line. With L = (0,
  // 0, 0), R = (2, 0, 0) and v = (0, 0, -1), s1 is -c.x and s2 is -2: c.x = 1 falls on the wall,
  // c.x = -1 gives s1 = 1 and tests the left corner, c.x = 3 gives -3 and tests the right one.
  const Fix64 s1 = v.z * c.x - c.z * v.x;
  const Fix64 s2 = v.z * e.x - e.z * v.x;
  if (s1 > Fix64::Zero) return CornerTest(l, ball, timeFactor, normal);
  if (s1 < s2) return CornerTest(RightPoint(), ball, timeFactor, normal);
  timeFactor = dist / approach;
  normal = n;
  return true;
}

std::string Cushion::CushionCollider::LineEdge::ToString() const {
  return "[Line Wall] Left-point:" + LeftPoint().ToString() + ", Right-point: " + RightPoint().ToString();
}

// ---- collider -----------------------------------------------------------------------

bool Cushion::CushionCollider::AddHead(const Fix64Vec3& point) {
  if (!m_walls.empty()) return false;
  m_walls.push_back(std::make_unique<HeadOfWall>(point));
  return true;
}

bool Cushion::CushionCollider::AddLineWall(const Fix64Vec3& rightPoint) {
  if (m_walls.empty()) return false;
  auto edge = std::make_unique<LineEdge>(rightPoint);
  // Linked before the push, while back() is still the predecessor. The edges live on the heap, so
  // these raw links survive the vector's growth.
  edge->SetPre(m_walls.back().get());
  m_walls.push_back(std::move(edge));
  return true;
}

bool Cushion::CushionCollider::AddLineWallForceSet(const Fix64Vec3& rightPoint, const Fix64Vec3& normal) {
  if (!AddLineWall(rightPoint)) return false;
  static_cast<LineEdge&>(*m_walls.back()).NormalForceSet(normal);
  return true;
}

void Cushion::CushionCollider::Update() {
  if (m_walls.empty()) return;
  std::vector<const FixRegion3*> boxes;
  boxes.reserve(m_walls.size());
  for (const auto& edge : m_walls) {
    edge->Update();
    boxes.push_back(&edge->Aabb());
  }
  FixRegionFn::TryGetContainsFixRegion3(boxes, m_aabb);
}

bool Cushion::CushionCollider::DetectingWithBall(const IBall& ball, Fix64& tFactor, Fix64Vec3& normal) const {
  if (ball.VelocityInOneFrame() == Fix64Vec3::Zeros) return false;
  Fix64Vec3 n = Fix64Vec3::Ones;
  bool hit = false;
  for (const auto& edge : m_walls) {
    // Each edge works on a copy, since it may write a time that is then refused. With tFactor 1
    // and edge times 0.6, 0.4 and 0.4, the result is 0.4 with the second edge's normal.
    Fix64 t = tFactor;
    if (edge->DetectCollisionBall(ball, t, n) && t < tFactor && t >= Fix64::Zero) {
      tFactor = t;
      normal = n;
      hit = true;
    }
  }
  return hit;
}

std::size_t Cushion::CushionCollider::CheckedIndex(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_walls.size()) {
    throw Orvane::ArgumentOutOfRangeException(
        "index", "Index was out of range. Must be non-negative and less than the size of the collection.");
  }
  return static_cast<std::size_t>(index);
}

Cushion::YWallType Cushion::CushionCollider::GetWallTypeAt(int index) const {
  return m_walls[CheckedIndex(index)]->Type();
}

const FixRegion3& Cushion::CushionCollider::GetWallAabbAt(int index) const {
  return m_walls[CheckedIndex(index)]->Aabb();
}

bool Cushion::CushionCollider::GetHeadDataAt(int index, Fix64Vec3& point) const {
  const Edge& edge = *m_walls[CheckedIndex(index)];
  if (edge.Type() != YWallType::Head) {
    point = Fix64Vec3::Zeros;
    return false;
  }
  point = edge.LastPoint();
  return true;
}

bool Cushion::CushionCollider::GetLineDataAt(int index, Fix64Vec3& rightPoint, Fix64Vec3& leftPoint,
                                            Fix64Vec3& normal) const {
  const Edge& edge = *m_walls[CheckedIndex(index)];
  if (edge.Type() != YWallType::Line) {
    rightPoint = Fix64Vec3::Zeros;
    leftPoint = Fix64Vec3::Zeros;
    normal = Fix64Vec3::Ones;
    return false;
  }
  const auto& line = static_cast<const LineEdge&>(edge);
  rightPoint = line.RightPoint();
  leftPoint = line.LeftPoint();
  normal = line.Normal();
  return true;
}

// ---- cushion ------------------------------------------------------------------------

Cushion::Cushion(std::vector<Engine::Vector3> corners, int colliIndex_)
    : points(std::move(corners)), colliIndex(colliIndex_) {}

Cushion::~Cushion() = default;

void Cushion::OnCreate() {
  // The position is stored on its own: the edges are built from the points as they stand, without
  // adding it.
  if (const Engine::Transform* own = GetTransform()) position = static_cast<Fix64Vec3>(own->Position());
  ObjectUpdate();
}

void Cushion::OnDestroy() {
  if (ITableSimulatorService* simulator = ITableSimulatorService::Current()) simulator->ForgetCushion(this);
}

bool Cushion::ObjectUpdate() {
  if (points.empty()) {
    // Without a polyline the cushion keeps no edges of an earlier build.
    m_fixedPoints.clear();
    m_normals.clear();
    m_fixedNormals.clear();
    m_collider.ClearEdge();
    return false;
  }
  const std::size_t n = points.size();
  m_fixedPoints.resize(n);
  // n is at least 1 here, so n - 1 cannot wrap; a single point gives a head and no normals.
  m_normals.resize(n - 1);
  m_fixedNormals.resize(n - 1);
  for (std::size_t i = 0; i < n; ++i) m_fixedPoints[i] = static_cast<Fix64Vec3>(points[i]);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Engine::Vector3 d = points[i] - points[i + 1];
    const Engine::Vector3 normal = Engine::Vector3::Cross(d, Engine::Vector3::Down()).Normalized();
    m_normals[i] = normal;
    m_fixedNormals[i] = static_cast<Fix64Vec3>(normal).Normalize();
  }
  ColliderUpdate();
  return true;
}

bool Cushion::ColliderUpdate() {
  if (m_fixedPoints.empty()) return false;
  m_collider.ClearEdge();
  m_collider.AddHead(m_fixedPoints[0]);
  for (std::size_t i = 1; i < m_fixedPoints.size(); ++i) {
    m_collider.AddLineWallForceSet(m_fixedPoints[i], m_fixedNormals[i - 1]);
  }
  // This recomputes the line normals from the fixed-point ends, so detection uses those values
  // rather than the ones passed above.
  m_collider.Update();
  return true;
}

// The return value says whether the pair was decided here, result whether there is a contact: a
// sleeping ball returns true with result false, while a vice that is no ball returns false.
bool Cushion::TryCheckColliding(IPhysicsObject* vice, Fix64& timeFactor, Fix64Vec3& normal, bool& result) {
  const IBall* ball = ItemAs<IBall>(vice);
  if (ball == nullptr) {
    result = false;
    return false;
  }
  if (ball->IsAwake()) {
    result = m_collider.DetectingWithBall(*ball, timeFactor, normal);
    normal = -normal;
  } else {
    result = false;
  }
  return true;
}

void Cushion::ArrangeIdsCore(std::span<Cushion* const> cushions) {
  // free holds the unused ids below the largest seen, in ascending order,
  // and, last, the next id above every id seen so far.
  std::vector<int> free{0};
  // For ids 2, -1, 0, -1 the list grows from {0} to {0, 1, 3}, then loses 0, and the two unset
  // cushions get 1 and 3.
  for (const Cushion* cushion : cushions) {
    const int id = cushion->ColliIndex();
    const int last = free.back();
    if (id < last) {
      // An id not found is -1 or a repeat. As id is below last, the last entry is not erased and
      // back() stays valid.
      const auto found = std::find(free.begin(), free.end(), id);
      if (found != free.end()) free.erase(found);
    } else if (id == last) {
      free.back() = id + 1;
    } else {
      for (int gap = last + 1; gap < id; ++gap) free.push_back(gap);
      free.push_back(id + 1);
    }
  }
  std::size_t i = 0;
  for (Cushion* cushion : cushions) {
    if (cushion->ColliIndex() != -1) continue;
    if (i < free.size()) {
      cushion->colliIndex = free[i];
    } else {
      // The listed ids are used up and back() holds the last one given, so further ids count on
      // from it.
      cushion->colliIndex = free.back() + 1;
      free.back() = cushion->colliIndex;
    }
    ++i;
  }
}

}  // namespace Orvane::PoolPhysics
