// The fixed-point rigid-body layer: colliders on bodies, the dense collider
// ids, the two-sided test and solve, and the recyclable contact record.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/Region3/FixRegion3.h"
#include "poolphysics/ContactPoint.h"
#include "poolphysics/FixCollider.h"
#include "poolphysics/FixRigidbody.h"

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using FixedMath::Region3::FixRegion3;
using FixedMath::Region3::IFixAABB3;
using FixedPhysics::AxisFreeze;
using FixedPhysics::ContactPoint;
using FixedPhysics::FixCollider;
using FixedPhysics::FixRigidbody;

namespace {

// Both step hooks get empty bodies, so a body in these tests changes only through the calls a test
// makes on it.
class Body : public FixRigidbody {
 public:
  void VelocityIntegration(Fix64) override {}
  void SummarizeFrame(Fix64) override {}
};

// A collider that decides (or solves) only when told to, with a fixed answer.
class Collider : public FixCollider {
 public:
  bool decides = false;
  bool answer = false;
  bool solves = false;
  Fix64Vec3 reportNormal = Fix64Vec3(Fix64(0), Fix64(1), Fix64(0));
  Fix64Vec3 solvedWith;

  const IFixAABB3* Bound() const override { return &box; }
  // The return value says whether this collider decides at all, and result says whether the two
  // touch. With decides false the outputs stay untouched, which lets the caller turn to the other
  // collider. With decides true and answer false it is a decided miss, and time and normal are
  // still written.
  bool TryCheckColliding(FixCollider*, Fix64& timeFactor, Fix64Vec3& normal, bool& result) override {
    if (!decides) return false;
    result = answer;
    timeFactor = Fix64(0.5f);
    normal = reportNormal;
    return true;
  }
  // The normal goes in and comes out through the same reference. The incoming value is kept in
  // solvedWith so that a test can check its sign, then (0, 0, 1) replaces it.
  bool TrySolveCollision(FixCollider*, Fix64, Fix64Vec3& normal) override {
    if (!solves) return false;
    solvedWith = normal;
    normal = Fix64Vec3(Fix64(0), Fix64(0), Fix64(1));
    return true;
  }

 private:
  FixRegion3 box;
};

TEST(FixRigidbodyTest, NewBodyDefaults) {
  Body body;
  EXPECT_EQ(body.Mass(), Fix64::One);
  EXPECT_EQ(body.InertiaTensor(), Fix64Vec3::Ones);
  EXPECT_TRUE(body.Enabled());
  EXPECT_EQ(body.Constraint(), AxisFreeze::None);
  EXPECT_EQ(body.TimeFactor(), Fix64::One);
  EXPECT_TRUE(body.IsSleeping());
  EXPECT_TRUE(body.Colliders().empty());
  // Flags combine with a bitwise or, and Rotation covers the single rotation axes, so RotationZ
  // must be found in it while PositionX must not.
  body.SetConstraint(AxisFreeze::PositionY | AxisFreeze::Rotation);
  EXPECT_TRUE(FixedPhysics::HasFlag(body.Constraint(), AxisFreeze::RotationZ));
  EXPECT_FALSE(FixedPhysics::HasFlag(body.Constraint(), AxisFreeze::PositionX));
}

TEST(FixRigidbodyTest, AColliderBelongsToOneBodyAtATime) {
  Body a, b;
  Collider c;
  EXPECT_TRUE(c.Enabled());
  EXPECT_FALSE(c.IsTrigger());
  c.SetAttachedRegidbody(&a);
  EXPECT_EQ(c.AttachedRegidbody(), &a);
  c.SetAttachedRegidbody(&b);
  EXPECT_EQ(c.AttachedRegidbody(), &b);
  // Attaching to b must also take c out of a's list, or two bodies would list the same collider.
  EXPECT_TRUE(a.Colliders().empty());
  ASSERT_EQ(b.Colliders().size(), 1u);
  b.AddCollider(&c);
  b.AddCollider(nullptr);
  EXPECT_EQ(b.Colliders().size(), 1u);
  // Body a no longer owns c, so this removal must leave the link to b alone.
  a.RemoveCollider(&c);
  EXPECT_EQ(c.AttachedRegidbody(), &b);
  c.SetAttachedRegidbody(nullptr);
  EXPECT_EQ(c.AttachedRegidbody(), nullptr);
  EXPECT_TRUE(b.Colliders().empty());
}

// The inner blocks force each side to die first in turn. The side that survives must drop its
// pointer, or it would be left pointing at a dead object.
TEST(FixRigidbodyTest, DestroyingEitherSideDetaches) {
  Collider c;
  {
    Body body;
    body.AddCollider(&c);
  }
  EXPECT_EQ(c.AttachedRegidbody(), nullptr);
  Body body;
  {
    Collider temporary;
    temporary.SetAttachedRegidbody(&body);
    EXPECT_EQ(body.Colliders().size(), 1u);
  }
  EXPECT_TRUE(body.Colliders().empty());
}

// The expected ids start at 0, so the test relies on no collider from an earlier test still
// holding an id.
TEST(FixRigidbodyTest, CollidersHoldDenseIdsInMakingOrder) {
  std::vector<std::unique_ptr<Collider>> colliders;
  for (int i = 0; i < 4; ++i) colliders.push_back(std::make_unique<Collider>());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(colliders[static_cast<std::size_t>(i)]->SortedId(), i);
  // Release takes the collider out of the numbering while the object lives on, so the two made
  // after it move down from 2 and 3 to 1 and 2.
  colliders[1]->Release();
  EXPECT_EQ(colliders[0]->SortedId(), 0);
  EXPECT_EQ(colliders[2]->SortedId(), 1);
  EXPECT_EQ(colliders[3]->SortedId(), 2);
  // A destroyed collider leaves the numbering too.
  colliders.erase(colliders.begin());
  // The erase shifted the vector too: index 0 is now the released collider, and indices 1 and 2
  // are the former third and fourth, whose ids drop to 0 and 1.
  EXPECT_EQ(colliders[1]->SortedId(), 0);
  EXPECT_EQ(colliders[2]->SortedId(), 1);
  EXPECT_EQ(colliders[0]->AsType(), FixCollider::KindKey());
}

TEST(FixRigidbodyTest, TwoSidedTest) {
  Body a, b;
  Collider first, second, sameBody;
  first.SetAttachedRegidbody(&a);
  sameBody.SetAttachedRegidbody(&a);
  second.SetAttachedRegidbody(&b);
  Fix64 t = Fix64::One;
  Fix64Vec3 n = Fix64Vec3::Ones;

  // Both colliders would decide for a hit or a miss if asked, so the refusal below comes from the
  // shared body and not from a lack of an answer.
  first.decides = sameBody.decides = true;
  first.answer = true;
  EXPECT_FALSE(first.IsCollidedWith(&sameBody, t, n, true));
  EXPECT_FALSE(first.IsCollidedWith(nullptr, t, n, true));
  EXPECT_EQ(t, Fix64::One);

  // This side decides.
  EXPECT_TRUE(first.IsCollidedWith(&second, t, n, true));
  EXPECT_EQ(t, Fix64(0.5f));
  EXPECT_EQ(n, first.reportNormal);

  // The other side decides; its normal comes back negated.
  first.decides = false;
  second.decides = true;
  second.answer = false;
  n = Fix64Vec3::Ones;
  // With false as the last argument the other side's normal is not handed back, so n keeps the
  // ones set just before.
  EXPECT_FALSE(first.IsCollidedWith(&second, t, n, false));
  EXPECT_EQ(n, Fix64Vec3::Ones);
  // With true the normal is written even though the answer is a miss: (0, 1, 0) comes back as (0,
  // -1, 0).
  EXPECT_FALSE(first.IsCollidedWith(&second, t, n, true));
  EXPECT_EQ(n, -second.reportNormal);

  // Two colliders on no body count as one body.
  Collider loose1, loose2;
  loose1.decides = loose1.answer = true;
  // Neither collider has a body, so the two null owners compare equal and the pair is refused
  // before loose1's ready hit can count.
  EXPECT_FALSE(loose1.IsCollidedWith(&loose2, t, n, true));
}

TEST(FixRigidbodyTest, TwoSidedSolve) {
  Body a, b;
  Collider first, second;
  first.SetAttachedRegidbody(&a);
  second.SetAttachedRegidbody(&b);
  const Fix64Vec3 start(Fix64(1), Fix64(2), Fix64(3));

  // Neither side solves: the normal stays.
  Fix64Vec3 n = start;
  first.SolveCollision(&second, Fix64::One, n);
  EXPECT_EQ(n, start);

  // The other side solves with the negated normal; its result comes back negated.
  second.solves = true;
  // The start (1, 2, 3) reaches second as (-1, -2, -3). Its answer (0, 0, 1) is then turned round
  // again, so the caller sees (0, 0, -1) in its own direction.
  first.SolveCollision(&second, Fix64::One, n);
  EXPECT_EQ(second.solvedWith, -start);
  EXPECT_EQ(n, Fix64Vec3(Fix64(0), Fix64(0), Fix64(-1)));

  // This side solves first.
  first.solves = true;
  n = start;
  first.SolveCollision(&second, Fix64::One, n);
  EXPECT_EQ(first.solvedWith, start);
  EXPECT_EQ(n, Fix64Vec3(Fix64(0), Fix64(0), Fix64(1)));
  // A null partner must simply return, even though first is set to solve.
  first.SolveCollision(nullptr, Fix64::One, n);
}

TEST(FixRigidbodyTest, ContactPointsAreRecycled) {
  ContactPoint* first = ContactPoint::GetNew();
  first->timeFactor = Fix64(0.25f);
  first->Release();
  EXPECT_EQ(ContactPoint::GetNew(), first);
  // The record was taken out of the pool again just above, so the test owns it here. Deleting it
  // while the pool still held it would leave a dangling pointer there.
  delete first;
}

}  // namespace
