#pragma once
// Cushion: a static rail body of the pool table, built from a polyline of
// points laid out in the scene.
//
// The polyline (single-precision points in table coordinates) becomes
// fixed-point points and one outward normal per segment, and a chain of wall
// edges: a HeadOfWall at the first point and one LineEdge per following
// point. The cushion gives the broad phase the box of all its edges and finds
// the earliest time at which a moving ball touches any edge, with the contact
// normal pointing from the cushion towards the ball.
//
// A segment's normal is the single-precision (d.z, 0, -d.x) normalised by the
// engine's vector normalisation, with d = point i - point i+1, converted to
// fixed point and normalised again (FixedNormals). A line edge computes its
// own normal from its fixed-point ends, (L.z - R.z, 0, R.x - L.x) normalised,
// which points the same way: a line edge catches a ball only when the ball
// moves against that normal, that is, from the side to which it points.
// Walking the polyline with the table on the left of the direction of travel
// (x to the right, z up) makes every normal point into the table.
//
// Contact times are fractions of the step; a ball's displacement over the
// step is its VelocityInOneFrame. The earliest edge wins; on equal times the
// earlier edge in the list wins. A ball already overlapping a wall line gets a
// negative time, which the cushion drops.
//
// Main thread only. The detection allocates nothing; building does.

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Vector3.h"
#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/Region3/FixRegion3.h"
#include "poolphysics/IBall.h"
#include "poolphysics/ICushion.h"
#include "poolphysics/PhysicsObject.h"

namespace Orvane::PoolPhysics {

class Cushion : public PhysicsObject, public ICushion {
 public:
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec3 = FixedMath::Fix64Vec3;
  using FixRegion3 = FixedMath::Region3::FixRegion3;
  using IFixAABB3 = FixedMath::Region3::IFixAABB3;

  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolPhysics.Cushion";

  enum class YWallType : int32_t {
    None = 0,
    Head = 1,
    Line = 2,
    Circle = 3,
    AutoCircle = 4,
  };

  // The edge chain of one cushion, in polyline order (the head first).
  class CushionCollider {
   public:
    class Edge {
     public:
      Edge(const Edge&) = delete;
      Edge& operator=(const Edge&) = delete;
      virtual ~Edge() = default;

      virtual YWallType Type() const = 0;
      // Links pre before this edge (both ways); false for a null pre.
      virtual bool SetPre(Edge* pre);
      // Clears the link to the next edge; false when there was none.
      virtual bool RemoveNext();
      // Recomputes the edge's box (and a line edge's normal).
      virtual void Update() = 0;
      // Whether the ball touches this edge earlier than timeFactor; then
      // timeFactor holds the time and normal the contact normal.
      virtual bool DetectCollisionBall(const IBall& ball, Fix64& timeFactor, Fix64Vec3& normal) const = 0;
      virtual std::string ToString() const = 0;

      Fix64Vec3 LastPoint() const { return m_lastPoint; }
      const FixRegion3& Aabb() const { return m_aabb; }
      Edge* PreEdge() const { return m_preEdge; }
      Edge* NextEdge() const { return m_nextEdge; }

     protected:
      explicit Edge(const Fix64Vec3& lastPoint) : m_lastPoint(lastPoint) {}
      // A circle of the ball's radius around corner in the table plane; the
      // normal runs from the corner to the ball's centre at the contact.
      static bool CornerTest(const Fix64Vec3& corner, const IBall& ball, Fix64& timeFactor, Fix64Vec3& normal);

      Edge* m_preEdge = nullptr;
      Edge* m_nextEdge = nullptr;
      Fix64Vec3 m_lastPoint;
      FixRegion3 m_aabb;
      Fix64 rootHeight = Fix64::Zero;
      Fix64 topHeight = Fix64::One;
    };

    // The first point of the chain: a corner without a predecessor.
    class HeadOfWall final : public Edge {
     public:
      explicit HeadOfWall(const Fix64Vec3& point) : Edge(point) { Update(); }
      YWallType Type() const override { return YWallType::Head; }
      // A head has no predecessor: always false.
      bool SetPre(Edge* pre) override { return false; }
      // Box centred on the point, extent (0, 1, 0).
      void Update() override;
      // The corner test at the point, for a ball moving in the table plane.
      bool DetectCollisionBall(const IBall& ball, Fix64& timeFactor, Fix64Vec3& normal) const override;
      // "[Wall Head] Position = " and the point.
      std::string ToString() const override;
    };

    // A wall from its predecessor's end point (left) to its own (right).
    class LineEdge final : public Edge {
     public:
      explicit LineEdge(const Fix64Vec3& rightPoint) : Edge(rightPoint) {}
      YWallType Type() const override { return YWallType::Line; }
      // Links pre and runs Update.
      bool SetPre(Edge* pre) override;
      // Nothing while there is no predecessor; else the box of the segment
      // (y from rootHeight to topHeight) and the normal.
      void Update() override;
      bool DetectCollisionBall(const IBall& ball, Fix64& timeFactor, Fix64Vec3& normal) const override;
      // "[Line Wall] Left-point:" L ", Right-point: " R.
      std::string ToString() const override;

      Fix64Vec3 LeftPoint() const { return m_preEdge != nullptr ? m_preEdge->LastPoint() : Fix64Vec3::Zeros; }
      Fix64Vec3 RightPoint() const { return m_lastPoint; }
      // Stores the end point and updates this edge and the next one.
      void SetRightPoint(const Fix64Vec3& value);
      Fix64Vec3 Normal() const { return m_normal; }
      void NormalForceSet(const Fix64Vec3& value) { m_normal = value; }

     private:
      Fix64Vec3 m_normal = Fix64Vec3::Ones;
    };

    CushionCollider() = default;
    CushionCollider(const CushionCollider&) = delete;
    CushionCollider& operator=(const CushionCollider&) = delete;

    void ClearEdge() { m_walls.clear(); }
    // Only on an empty chain: appends a head at point.
    bool AddHead(const Fix64Vec3& point);
    // Only on a non-empty chain: appends a line edge after the last edge.
    bool AddLineWall(const Fix64Vec3& rightPoint);
    // AddLineWall, then the new edge's normal is set to normal.
    bool AddLineWallForceSet(const Fix64Vec3& rightPoint, const Fix64Vec3& normal);
    // Updates every edge in order and takes the box containing them all.
    void Update();
    // The earliest contact of the ball with any edge, at a time from 0 up to
    // (not including) tFactor; false for a ball without frame motion.
    bool DetectingWithBall(const IBall& ball, Fix64& tFactor, Fix64Vec3& normal) const;

    // An index outside the chain raises ArgumentOutOfRangeException.
    YWallType GetWallTypeAt(int index) const;
    const FixRegion3& GetWallAabbAt(int index) const;
    // True and the point when the edge at index is a head; else false and zero.
    bool GetHeadDataAt(int index, Fix64Vec3& point) const;
    // True and the points and normal when the edge at index is a line edge;
    // else false, zero points and the normal (1, 1, 1).
    bool GetLineDataAt(int index, Fix64Vec3& rightPoint, Fix64Vec3& leftPoint, Fix64Vec3& normal) const;

    int Count() const { return static_cast<int>(m_walls.size()); }
    const Edge& At(int index) const { return *m_walls[CheckedIndex(index)]; }
    Fix64 TopY() const { return m_topY; }
    void SetTopY(Fix64 value) { m_topY = value; }
    Fix64 RootY() const { return m_rootY; }
    void SetRootY(Fix64 value) { m_rootY = value; }
    bool IsInfiniteHight() const { return isInfiniteHight; }
    void SetIsInfiniteHight(bool value) { isInfiniteHight = value; }
    const FixRegion3& Aabb() const { return m_aabb; }

   private:
    std::size_t CheckedIndex(int index) const;

    std::vector<std::unique_ptr<Edge>> m_walls;
    Fix64 m_topY = Fix64::One;
    Fix64 m_rootY = Fix64::Zero;
    FixRegion3 m_aabb;
    bool isInfiniteHight = false;
  };

  Cushion() = default;
  // A cushion with its scene data: the polyline and the collision id.
  Cushion(std::vector<Engine::Vector3> corners, int colliIndex);
  ~Cushion() override;

  // ---- body base -----------------------------------------------------------
  // The collision id (colliIndex). The inherited SetColliIndex writes the
  // base index instead, which this does not read.
  int ColliIndex() const override { return colliIndex; }
  bool IsKinematic() const override { return true; }
  void SetIsKinematic(bool) override {}
  // The collider's box.
  const IFixAABB3* GetBound() const override { return &m_collider.Aabb(); }
  // Decides ball pairs: an awake ball is tested against the edges and the
  // normal negated (the engine, which asked the ball first, negates it back).
  bool TryCheckColliding(IPhysicsObject* vice, Fix64& timeFactor, Fix64Vec3& normal, bool& result) override;
  Fix64Vec3 Position() const override { return position; }
  void SetPosition(const Fix64Vec3& value) override { position = value; }

  // ---- ICushionPhysics -----------------------------------------------------
  std::span<const Fix64Vec3> FixedPoints() const override { return m_fixedPoints; }
  std::span<const Fix64Vec3> FixedNormals() const override { return m_fixedNormals; }

  // ---- the cushion's own ---------------------------------------------------
  const std::vector<Engine::Vector3>& Corners() const { return points; }
  void SetCorners(std::vector<Engine::Vector3> value) { points = std::move(value); }
  std::span<const Engine::Vector3> Normals() const { return m_normals; }
  Fix64 Height() const { return m_height; }
  void SetHeight(Fix64 value) { m_height = value; }
  const CushionCollider& Collider() const { return m_collider; }

  // Rebuilds the fixed points, normals and edges from the polyline; false
  // for an empty polyline, which leaves the cushion without edges (and with
  // its old box).
  virtual bool ObjectUpdate();
  // Rebuilds the edge chain from the fixed points; false without points.
  bool ColliderUpdate();

  // Gives every cushion whose id is -1 a free id (the gaps between the ids in
  // use first, in order, then ids above them all) and sorts the list by id.
  // Cushions that already share an id go on sharing it. A null entry raises
  // ArgumentNullException before anything changes.
  template <class T>
  static void ArrangeIds(std::vector<T*>& cushionList);

 protected:
  void OnCreate() override;
  // Being destroyed: the scene's table simulator forgets the cushion.
  void OnDestroy() override;

  std::vector<Engine::Vector3> points;
  int colliIndex = -1;
  Fix64Vec3 position;
  std::vector<Engine::Vector3> m_normals;
  std::vector<Fix64Vec3> m_fixedPoints;
  std::vector<Fix64Vec3> m_fixedNormals;
  Fix64 m_height = Fix64::Zero;
  CushionCollider m_collider;

 private:
  static void ArrangeIdsCore(std::span<Cushion* const> cushions);
};

template <class T>
void Cushion::ArrangeIds(std::vector<T*>& cushionList) {
  std::vector<Cushion*> cushions;
  cushions.reserve(cushionList.size());
  for (T* item : cushionList) {
    if (item == nullptr) throw Orvane::ArgumentNullException("cushionList");
    cushions.push_back(static_cast<Cushion*>(item));
  }
  ArrangeIdsCore(cushions);
  std::stable_sort(cushionList.begin(), cushionList.end(),
                   [](const T* a, const T* b) { return a->ColliIndex() < b->ColliIndex(); });
}

}  // namespace Orvane::PoolPhysics
