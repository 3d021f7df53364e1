// Cushions: the build from a polyline (fixed points, normals, the edge
// chain and its box), the contact test of the edges, the collider's
// operations, the id arrangement and the creation in a scene.
//
// Golden raw values come from tests/poolphysics/model/table_model.py, an
// independent model of the single-precision and fixed-point arithmetic
// (cushion_goldens).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "fixedmath/Exceptions.h"
#include "poolphysics/Ball.h"
#include "poolphysics/Cushion.h"
#include "poolphysics/CustomCushion.h"
#include "poolphysics/FakeTableServices.h"

namespace {

using namespace PoolTest;
using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::Cushion;
using Orvane::PoolPhysics::CustomCushion;
using YWallType = Cushion::YWallType;

// Runs ObjectUpdate by hand, since no scene does it here; that call derives the fixed points, the
// normals, the edge chain and the box. Its result is dropped.
std::unique_ptr<Cushion> Built(std::vector<Engine::Vector3> points, int id = 0) {
  auto cushion = std::make_unique<Cushion>(std::move(points), id);
  cushion->ObjectUpdate();
  return cushion;
}

// An awake ball at position whose displacement over the step is frame.
std::unique_ptr<Ball> Mover(const Fix64Vec3& position, const Fix64Vec3& frame) {
  auto ball = std::make_unique<Ball>();
  ball->SetPosition(position);
  // The displacement is set directly, so no time step enters the tests and contact times are
  // fractions of this vector.
  ball->SetVelocityInOneFrame(frame);
  return ball;
}

// For (1, 0, 1) to (4, 0, 5), d is (-3, 0, -4), so the normal is (-4, 0, 3) / 5 = (-0.8, 0, 0.6).
// The second segment runs along z and gives exactly (-1, 0, 0).
TEST(CushionBuild, PointsAndNormalsFromThePolyline) {
  auto cushion = Built({{1, 0, 1}, {4, 0, 5}, {4, 0, 9}});
  ASSERT_EQ(cushion->FixedPoints().size(), 3u);
  EXPECT_EQ(cushion->FixedPoints()[1], F3(4, 0, 5));
  ASSERT_EQ(cushion->FixedNormals().size(), 2u);
  ASSERT_EQ(cushion->Normals().size(), 2u);
  // Single precision (d.z, 0, -d.x) normalised, d = point i - point i+1.
  EXPECT_EQ(cushion->Normals()[0].x, -0x1.99999ap-1f);
  EXPECT_EQ(cushion->Normals()[0].z, 0x1.333334p-1f);
  EXPECT_EQ(cushion->Normals()[1], Engine::Vector3(-1.0f, 0.0f, 0.0f));
  // Its fixed-point conversion normalised again ...
  EXPECT_EQ(cushion->FixedNormals()[0], URaw3(0xFFFFFFFF33333351, 0, 0x999999C3));
  EXPECT_EQ(cushion->FixedNormals()[1], URaw3(0xFFFFFFFF00000000, 0, 0));
  // ... while the line edges compute theirs from the fixed points.
  const Cushion::CushionCollider& collider = cushion->Collider();
  // Three points make one head at the first point and a line edge for each of the two segments, so
  // line i runs from point i - 1 to point i.
  ASSERT_EQ(collider.Count(), 3);
  EXPECT_EQ(collider.GetWallTypeAt(0), YWallType::Head);
  EXPECT_EQ(collider.GetWallTypeAt(1), YWallType::Line);
  Fix64Vec3 right;
  Fix64Vec3 left;
  Fix64Vec3 normal;
  ASSERT_TRUE(collider.GetLineDataAt(1, right, left, normal));
  EXPECT_EQ(left, F3(1, 0, 1));
  EXPECT_EQ(right, F3(4, 0, 5));
  // Also (-0.8, 0, 0.6), but 30 and 41 raw units away from FixedNormals()[0], so the two are not
  // interchangeable in an exact comparison.
  EXPECT_EQ(normal, URaw3(0xFFFFFFFF33333333, 0, 0x9999999A));
  ASSERT_TRUE(collider.GetLineDataAt(2, right, left, normal));
  EXPECT_EQ(normal, URaw3(0xFFFFFFFF00000000, 0, 0));
}

TEST(CushionBuild, BoxHoldsEveryEdge) {
  auto cushion = Built({{-5, 0, 0}, {5, 0, 0}});
  // The head is a box of zero width from one unit below to one unit above
  // its point; a line edge spans its ends from height 0 to 1.
  EXPECT_EQ(cushion->Collider().GetWallAabbAt(0).Min(), F3(-5, -1, 0));
  EXPECT_EQ(cushion->Collider().GetWallAabbAt(1).Min(), F3(-5, 0, 0));
  EXPECT_EQ(cushion->Collider().GetWallAabbAt(1).Max(), F3(5, 1, 0));
  // The union of the edge boxes: the -1 comes from the head alone, as the line starts at height 0.
  EXPECT_EQ(cushion->GetBound()->Min(), F3(-5, -1, 0));
  EXPECT_EQ(cushion->GetBound()->Max(), F3(5, 1, 0));
  EXPECT_TRUE(cushion->IsKinematic());
  EXPECT_EQ(cushion->ColliIndex(), 0);
}

// Without corners both updates report false and the points and edges are emptied, yet the bound
// keeps its previous extent. The contact test therefore has to answer no from the empty chain, not
// from the box.
TEST(CushionBuild, AnEmptyPolylineLeavesNoEdgesAndTheOldBox) {
  auto cushion = Built({{-5, 0, 0}, {5, 0, 0}});
  cushion->SetCorners({});
  EXPECT_FALSE(cushion->ObjectUpdate());
  EXPECT_FALSE(cushion->ColliderUpdate());
  EXPECT_EQ(cushion->Collider().Count(), 0);
  EXPECT_TRUE(cushion->FixedPoints().empty());
  EXPECT_EQ(cushion->GetBound()->Max(), F3(5, 1, 0));
  auto ball = Mover(F3(0, 0, 2), F3(0, 0, -3));
  Fix64 t = Fix64::One;
  Fix64Vec3 n = Fix64Vec3::Ones;
  bool result = true;
  // The return value says that the cushion decided the pair, while result says whether there is a
  // contact; starting it at true shows that it is overwritten.
  EXPECT_TRUE(cushion->TryCheckColliding(ball.get(), t, n, result));
  EXPECT_FALSE(result);

  Cushion never;
  EXPECT_FALSE(never.ObjectUpdate());
}

TEST(CushionBuild, SetCollisionIndexWritesTheBaseIndexOnly) {
  auto cushion = Built({{-5, 0, 0}, {5, 0, 0}}, 3);
  // ColliIndex() keeps returning the constructor's id after this setter, while SetCollidingId on a
  // custom cushion does change it.
  cushion->SetColliIndex(9);
  EXPECT_EQ(cushion->ColliIndex(), 3);
  CustomCushion custom({{-5, 0, 0}, {5, 0, 0}}, 3);
  custom.SetCollidingId(9);
  EXPECT_EQ(custom.ColliIndex(), 9);
}

// ---- contacts -------------------------------------------------------------------------

struct ContactCase {
  const char* name;
  std::vector<Engine::Vector3> polyline;
  Fix64Vec3 position;
  Fix64Vec3 frame;
  bool hit;
  // Raw fraction of the step with 32 fractional bits, so 0x80000000 is 0.5; read only when hit is
  // true.
  uint64_t time;
  Fix64Vec3 normal;
};

// A line's time is (distance along the normal - radius 0.5) / approach per step. Interior: (2 -
// 0.5) / 3 = 0.5. Sloped: the normal (-0.8, 0, 0.6) gives distance 2 and approach 2.1, so 1.5 /
// 2.1 = 0.714. Out of reach: 4.5 / 3 = 1.5, beyond the step.
TEST(CushionContact, EarliestEdgeTimeAndNormal) {
  const std::vector<Engine::Vector3> wall = {{-5, 0, 0}, {5, 0, 0}};
  const Fix64Vec3 up = F3(0, 0, 1);
  // The two corner rows meet an end point, not the line: 0.3 sideways leaves sqrt(0.25 - 0.09) =
  // 0.4 along z, so the time is (2 - 0.4) / 3 = 0.533 and the normal has x of -0.6 or 0.6 and z of
  // 0.8. In the equal-times row the positive x of the normal marks the left edge, which comes
  // first in the chain.
  const ContactCase cases[] = {
      {"interior", wall, F3(0, 0, 2), F3(0, 0, -3), true, 0x80000000, up},
      // dist 0 while approaching: time 0 counts as a hit.
      {"touching", wall, F3(0, 0, 0.5f), F3(0, 0, -1), true, 0, up},
      // Already overlapping: a negative time, which the cushion drops.
      {"overlapping", wall, F3(0, 0, 0.4f), F3(0, 0, -1), false, 0, {}},
      {"corner left", wall, F3(-5.3f, 0, 2), F3(0, 0, -3), true, 0x88888955,
       URaw3(0xFFFFFFFF66666000, 0, 0xCCCCC802)},
      {"corner right", wall, F3(5.3f, 0, 2), F3(0, 0, -3), true, 0x88888955, URaw3(0x9999A000, 0, 0xCCCCC802)},
      // Crossing the wall line exactly at L (s1 = 0) or at R (s1 = s2).
      {"exactly at left", wall, F3(-5, 0, 2), F3(0, 0, -3), true, 0x80000000, up},
      {"exactly at right", wall, F3(5, 0, 2), F3(0, 0, -3), true, 0x80000000, up},
      {"moving away", wall, F3(0, 0, 2), F3(0, 0, 3), false, 0, {}},
      {"parallel", wall, F3(0, 0, 2), F3(3, 0, 0), false, 0, {}},
      {"out of reach", wall, F3(0, 0, 5), F3(0, 0, -3), false, 0, {}},
      // From behind the wall along an axis: the head catches it.
      {"head along x", {{0, 0, 0}, {0, 0, 5}}, F3(2, 0, 0), F3(-3, 0, 0), true, 0x80000000, F3(1, 0, 0)},
      {"head along z", {{0, 0, 0}, {5, 0, 0}}, F3(0, 0, -2), F3(0, 0, 3), true, 0x80000000, F3(0, 0, -1)},
      {"sloped", {{1, 0, 1}, {4, 0, 5}, {4, 0, 9}}, F3(0.9f, 0, 4.2f), F3(1.5f, 0, -1.5f), true, 0xB6DB6CF4,
       URaw3(0xFFFFFFFF33333333, 0, 0x9999999A)},
      // Two edges at the same time: the first in the list wins.
      {"equal times", {{-2, 0, 1}, {0, 0, 0}, {2, 0, 1}}, F3(0, 0, 3), F3(0, 0, -4), true, 0x9C3910C9,
       URaw3(0x727C9717, 0, 0xE4F92E2E)},
  };
  for (const ContactCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto cushion = Built(c.polyline);
    auto ball = Mover(c.position, c.frame);
    // As the engine asks: the ball first, which hands the pair to the cushion.
    Fix64 t = Fix64::One;
    Fix64Vec3 n = Fix64Vec3::Ones;
    EXPECT_EQ(ball->IsCollidedWith(cushion.get(), t, n, true), c.hit);
    if (c.hit) {
      EXPECT_EQ(t, URaw(c.time));
      EXPECT_EQ(n, c.normal);
    } else {
      EXPECT_EQ(t, Fix64::One);
    }
    // The cushion's own half reports the normal negated.
    t = Fix64::One;
    // Both go back to their starting values: a hit left t at the contact time, and an edge has to
    // be strictly earlier than t to count.
    n = Fix64Vec3::Ones;
    bool result = false;
    EXPECT_TRUE(cushion->TryCheckColliding(ball.get(), t, n, result));
    EXPECT_EQ(result, c.hit);
    if (c.hit) {
      EXPECT_EQ(n, -c.normal);
    }
  }
}

// The contact lies at exactly (2 - 0.5) / 3 = 0.5. A limit of 0.5 refuses it; one raw unit more
// accepts it and t drops to 0.5. The same strictness lets the first of two equal edges win.
TEST(CushionContact, OnlyEarlierThanTheGivenTime) {
  auto cushion = Built({{-5, 0, 0}, {5, 0, 0}});
  auto ball = Mover(F3(0, 0, 2), F3(0, 0, -3));
  Fix64 t = Fix64(0.5f);
  Fix64Vec3 n = Fix64Vec3::Ones;
  EXPECT_FALSE(cushion->Collider().DetectingWithBall(*ball, t, n));
  t = Fix64(0.5f) + Fix64::FromRaw(1);
  EXPECT_TRUE(cushion->Collider().DetectingWithBall(*ball, t, n));
  EXPECT_EQ(t, Fix64(0.5f));
}

TEST(CushionContact, ASleepingOrStillBallNeverHits) {
  auto cushion = Built({{-5, 0, 0}, {5, 0, 0}});
  auto sleeping = Mover(F3(0, 0, 0.6f), F3(0, 0, -1));
  // Awake, this ball would touch at (0.6 - 0.5) / 1 = 0.1, so the sleep state alone makes it a
  // miss.
  sleeping->SetBallState(Ball::State::Sleep);
  auto still = Mover(F3(0, 0, 0.25f), Fix64Vec3::Zeros);  // overlapping, but not moving
  for (Ball* ball : {sleeping.get(), still.get()}) {
    Fix64 t = Fix64::One;
    Fix64Vec3 n = Fix64Vec3::Ones;
    EXPECT_FALSE(ball->IsCollidedWith(cushion.get(), t, n, true));
    EXPECT_EQ(t, Fix64::One);
  }
}

// Against another cushion the return value is false, meaning undecided, and result is still reset,
// so the true set here does not survive.
TEST(CushionContact, LeavesOtherBodiesToDecide) {
  auto cushion = Built({{-5, 0, 0}, {5, 0, 0}});
  auto other = Built({{-5, 0, 1}, {5, 0, 1}});
  Fix64 t = Fix64::One;
  Fix64Vec3 n = Fix64Vec3::Ones;
  bool result = true;
  EXPECT_FALSE(cushion->TryCheckColliding(other.get(), t, n, result));
  EXPECT_FALSE(result);
  EXPECT_FALSE(cushion->IsCollidedWith(other.get(), t, n, true));
}

// ---- collider and edges ----------------------------------------------------------------

TEST(CushionCollider, Operations) {
  Cushion::CushionCollider collider;
  // A line takes its left point from the edge before it, so both ways of adding one are refused
  // until a head exists.
  EXPECT_FALSE(collider.AddLineWall(F3(1, 0, 0)));
  EXPECT_FALSE(collider.AddLineWallForceSet(F3(1, 0, 0), F3(0, 0, 1)));
  EXPECT_TRUE(collider.AddHead(F3(0, 0, 0)));
  EXPECT_FALSE(collider.AddHead(F3(0, 0, 0)));
  EXPECT_TRUE(collider.AddLineWallForceSet(F3(3, 0, 0), F3(7, 7, 7)));
  Fix64Vec3 right;
  Fix64Vec3 left;
  Fix64Vec3 normal;
  ASSERT_TRUE(collider.GetLineDataAt(1, right, left, normal));
  EXPECT_EQ(normal, F3(7, 7, 7));  // forced until the next update
  // Update derives the normal from the ends again: from (0, 0, 0) to (3, 0, 0), d is (-3, 0, 0),
  // which gives (0, 0, 1).
  collider.Update();
  collider.GetLineDataAt(1, right, left, normal);
  EXPECT_EQ(normal, F3(0, 0, 1));

  Fix64Vec3 head;
  EXPECT_TRUE(collider.GetHeadDataAt(0, head));
  EXPECT_EQ(head, Fix64Vec3::Zeros);
  EXPECT_FALSE(collider.GetHeadDataAt(1, head));
  EXPECT_EQ(head, Fix64Vec3::Zeros);
  EXPECT_FALSE(collider.GetLineDataAt(0, right, left, normal));
  // The failed call replaced the earlier (0, 0, 1) and (3, 0, 0) with defaults, so the outputs
  // mean something only after a true return.
  EXPECT_EQ(normal, Fix64Vec3::Ones);
  EXPECT_EQ(right, Fix64Vec3::Zeros);
  // Two edges make 0 and 1 the valid indices; outside them these accessors throw.
  EXPECT_THROW(collider.GetWallTypeAt(2), Orvane::ArgumentOutOfRangeException);
  EXPECT_THROW(collider.GetWallAabbAt(-1), Orvane::ArgumentOutOfRangeException);

  EXPECT_EQ(collider.At(0).ToString(), "[Wall Head] Position = (0, 0, 0)");
  EXPECT_EQ(collider.At(1).ToString(), "[Line Wall] Left-point:(0, 0, 0), Right-point: (3, 0, 0)");
  EXPECT_EQ(collider.TopY(), Fix64::One);
  EXPECT_EQ(collider.RootY(), Fix64::Zero);
  collider.ClearEdge();
  EXPECT_EQ(collider.Count(), 0);
}

TEST(CushionCollider, EdgeLinks) {
  Cushion::CushionCollider::HeadOfWall head(F3(0, 0, 0));
  Cushion::CushionCollider::LineEdge line(F3(2, 0, 0));
  Cushion::CushionCollider::LineEdge next(F3(2, 0, 2));
  EXPECT_FALSE(head.SetPre(&line));
  EXPECT_FALSE(line.SetPre(nullptr));
  EXPECT_EQ(line.Normal(), Fix64Vec3::Ones);  // no predecessor: never updated
  // Linking sets both directions at once and gives the line its left point, from which its normal
  // is computed.
  EXPECT_TRUE(line.SetPre(&head));
  EXPECT_EQ(head.NextEdge(), &line);
  EXPECT_EQ(line.PreEdge(), &head);
  EXPECT_EQ(line.Normal(), F3(0, 0, 1));
  EXPECT_TRUE(next.SetPre(&line));
  EXPECT_EQ(next.Normal(), F3(-1, 0, 0));
  // Moving the end point updates this edge and the next one.
  line.SetRightPoint(F3(0, 0, -2));
  // The line now runs from (0, 0, 0) to (0, 0, -2), so d is (0, 0, 2) and the normal turns to (1,
  // 0, 0).
  EXPECT_EQ(line.Normal(), F3(1, 0, 0));
  EXPECT_EQ(next.LeftPoint(), F3(0, 0, -2));
  EXPECT_EQ(next.Aabb().Min(), F3(0, 0, -2));
  EXPECT_TRUE(line.RemoveNext());
  EXPECT_FALSE(line.RemoveNext());
}

// ---- id arrangement -------------------------------------------------------------------------

TEST(CushionIds, ArrangeFillsTheGapsThenGoesAbove) {
  struct Case {
    const char* name;
    // An id of -1 asks for a new one. With 3 and five new cushions, 0, 1 and 2 fill the gaps, then
    // 4 and 5 follow; ids already given are kept, duplicates included.
    std::vector<int> ids;
    std::vector<int> sorted;
  } cases[] = {
      {"gaps first", {0, 2, -1, -1}, {0, 1, 2, 3}},
      {"more new than gaps", {3, -1, -1, -1, -1, -1}, {0, 1, 2, 3, 4, 5}},
      {"all new", {-1, -1, -1}, {0, 1, 2}},
      {"shared ids stay shared", {1, 1, -1}, {0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<Cushion>> owned;
    std::vector<Cushion*> list;
    for (int id : c.ids) {
      owned.push_back(std::make_unique<Cushion>(std::vector<Engine::Vector3>{}, id));
      list.push_back(owned.back().get());
    }
    // Reorders the list itself by id, while owned keeps the creation order; the check of who got
    // which id below relies on that.
    Cushion::ArrangeIds(list);
    std::vector<int> got;
    for (const Cushion* cushion : list) got.push_back(cushion->ColliIndex());
    EXPECT_EQ(got, c.sorted);
  }
  // The two new cushions of 0, 2, -1, -1 take 1 and 3, in list order.
  std::vector<std::unique_ptr<CustomCushion>> owned;
  // A vector of CustomCushion pointers does not convert to one of Cushion pointers, so this also
  // covers a derived element type.
  std::vector<CustomCushion*> list;
  for (int id : {0, 2, -1, -1}) {
    owned.push_back(std::make_unique<CustomCushion>(std::vector<Engine::Vector3>{}, id));
    list.push_back(owned.back().get());
  }
  Cushion::ArrangeIds(list);
  EXPECT_EQ(owned[2]->ColliIndex(), 1);
  EXPECT_EQ(owned[3]->ColliIndex(), 3);

  std::vector<Cushion*> withNull = {owned[0].get(), nullptr};
  EXPECT_THROW(Cushion::ArrangeIds(withNull), Orvane::ArgumentNullException);
}

// ---- scene ----------------------------------------------------------------------------------

class CushionScene : public EngineTest::RuntimeFixture {};

TEST_F(CushionScene, BuiltAtCreationAndACustomCushionAgainAtStart) {
  Engine::SceneObject* object = Engine::SceneObject::Create("Rail");
  // Placed before the component is added, because the cushion takes its position at creation.
  object->GetTransform().SetPosition({1.0f, 0.0f, 2.0f});
  Cushion* cushion = object->AddComponent<Cushion>(std::vector<Engine::Vector3>{{-5, 0, 0}, {5, 0, 0}}, 4);
  EXPECT_EQ(cushion->Position(), F3(1, 0, 2));
  EXPECT_EQ(cushion->Collider().Count(), 2);

  Engine::SceneObject* customObject = Engine::SceneObject::Create("Custom");
  CustomCushion* custom =
      customObject->AddComponent<CustomCushion>(std::vector<Engine::Vector3>{{-5, 0, 0}, {5, 0, 0}}, 5);
  // New corners alone rebuild nothing: the chain keeps its head and one line until the frame
  // starts the component, which then builds a head and two lines.
  custom->SetCorners({{-5, 0, 0}, {0, 0, 0}, {5, 0, 0}});
  EXPECT_EQ(custom->Collider().Count(), 2);
  Frame();
  EXPECT_EQ(custom->Collider().Count(), 3);
}

// A cushion being destroyed has the table simulator forget it once, when its
// frame ends.
TEST_F(CushionScene, ADestroyedCushionIsForgottenByTheSimulator) {
  FakeSimulator simulator;
  Engine::SceneObject* object = Engine::SceneObject::Create("Rail");
  Cushion* cushion = object->AddComponent<CustomCushion>(std::vector<Engine::Vector3>{{-5, 0, 0}, {5, 0, 0}}, 4);
  object->Destroy();
  EXPECT_TRUE(simulator.forgotten.empty());
  Frame();
  // Comparing the whole list also catches a second notice, because the fake appends without
  // looking for duplicates.
  EXPECT_EQ(simulator.forgotten, (std::vector<PhysicsObject*>{cushion}));
}

}  // namespace
