// The geometry of the cast lines and the Real line: the split at a contact,
// the share-to-length mappings, the length split of the Real line, the slab
// clamp, the straight cast of one ball, the recycled casts, the tracer's
// value array, and the sphere cast against cushions and pockets. Display
// points must always be finite.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "collections/RecycleCan.h"
#include "engine/Vector3.h"
#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/FixRay.h"
#include "poolphysics/Ball.h"
#include "poolphysics/Cushion.h"
#include "poolphysics/Pocket.h"
#include "simulator/aimlines/AimLineAdvance.h"
#include "simulator/aimlines/AimLineDefault.h"
#include "simulator/aimlines/AimLineSimpleAntagonize.h"
#include "simulator/aimlines/AimLineSimpleAntagonizeWithMinLength.h"
#include "simulator/aimlines/AimLineSimpleAntagonizeWithNodeFunc.h"
#include "simulator/aimlines/BallCast.h"
#include "simulator/aimlines/TableSphereCast.h"

namespace {

using Engine::Vector3;
using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using FixedMath::FixRay;
using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::Cushion;
using Orvane::PoolPhysics::Pocket;
using Orvane::PoolPhysics::AimLines::AimLineAdvance;
using Orvane::PoolPhysics::AimLines::AimLineDefault;
using Orvane::PoolPhysics::AimLines::AimLineSimpleAntagonize;
using Orvane::PoolPhysics::AimLines::AimLineSimpleAntagonizeWithMinLength;
using Orvane::PoolPhysics::AimLines::AimLineSimpleAntagonizeWithNodeFunc;
using Orvane::PoolPhysics::AimLines::BallCast;
using Orvane::PoolPhysics::AimLines::TableSphereCast;
using Split = AimLineSimpleAntagonize::Vec2Component;

// NaN and infinity are fed to the setters, the length split and the sphere cast, to show that
// neither comes out again as a length or a distance.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
  // The tolerance holds for each component by itself, not for the distance between the two points.
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---- the split at a contact ---------------------------------------------------------

TEST(Vec2Component, SplitsAlongTheNormalAndAcrossIt) {
  struct Case {
    const char* name;
    Vector3 source;
    Vector3 dir;
    float m1;
    float m2;
    Vector3 vec1;
    Vector3 vec2;
  };
  // M1 is the source's part along the unit direction, and M2 is the length of what is left across
  // it. In the first row (0, 0, 1) along (0.8, 0, 0.6) gives 0.6; the rest is (0, 0, 1) - (0.48,
  // 0, 0.36) = (-0.48, 0, 0.64), of length 0.8 and unit vector (-0.6, 0, 0.8). A zero direction
  // takes nothing, so the whole source, of length 2 in that row, stays across.
  const Case cases[] = {
      {"cut with cosine 0.6", {0, 0, 1}, {0.8f, 0, 0.6f}, 0.6f, 0.8f, {0.8f, 0, 0.6f}, {-0.6f, 0, 0.8f}},
      {"direction not normalised", {0, 0, 1}, {0, 0, 5}, 1.0f, 0.0f, {0, 0, 1}, {0, 0, 0}},
      {"head-on: no part across", {1, 0, 0}, {1, 0, 0}, 1.0f, 0.0f, {1, 0, 0}, {0, 0, 0}},
      {"opposite normal", {0, 0, 1}, {0, 0, -1}, -1.0f, 0.0f, {0, 0, -1}, {0, 0, 0}},
      {"zero direction", {0, 0, 2}, {0, 0, 0}, 0.0f, 2.0f, {0, 0, 0}, {0, 0, 1}},
      {"zero source", {0, 0, 0}, {1, 0, 0}, 0.0f, 0.0f, {1, 0, 0}, {0, 0, 0}},
      {"right angle", {0, 0, 1}, {1, 0, 0}, 0.0f, 1.0f, {1, 0, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Split split;
    // The call changes the object and also returns a copy of it, so both are checked.
    const Split copy = split.SourceToComponent(c.source, c.dir);
    EXPECT_EQ(split.Source(), c.source);
    EXPECT_NEAR(split.M1(), c.m1, 1e-6f);
    EXPECT_NEAR(split.M2(), c.m2, 1e-6f);
    ExpectNear(split.Vec1(), c.vec1, 1e-6f);
    ExpectNear(split.Vec2(), c.vec2, 1e-6f);
    // The rows with a zero direction or nothing left across are the ones at risk here: a plain
    // division by a zero length would give NaN.
    EXPECT_TRUE(Finite(split.Comp1()));
    EXPECT_TRUE(Finite(split.Comp2()));
    EXPECT_EQ(copy.Vec2(), split.Vec2());
  }
}

TEST(Vec2Component, ComponentToSourceKeepsZeroVectorsZero) {
  Split split;
  // The source is set to a value of its own to show that this call leaves it alone. Only the two
  // parts are taken apart into length and unit vector: (3, 0, 4) becomes 5 and (0.6, 0, 0.8), and
  // the zero vector stays zero.
  split.source = {7, 7, 7};
  const Split out = split.ComponentToSource({3, 0, 4}, {0, 0, 0});
  EXPECT_FLOAT_EQ(out.M1(), 5.0f);
  EXPECT_FLOAT_EQ(out.M2(), 0.0f);
  ExpectNear(out.Vec1(), {0.6f, 0, 0.8f}, 1e-6f);
  EXPECT_EQ(out.Vec2(), Vector3(0, 0, 0));
  EXPECT_EQ(out.Source(), Vector3(7, 7, 7));
}

// ---- share to length --------------------------------------------------------------------

TEST(PowerFactor2LengthFactor, PlainLinePassesTheShareOrAppliesItsFunction) {
  AimLineSimpleAntagonize line;
  // Without a function the share comes back untouched, so exact equality holds and no tolerance is
  // needed.
  for (float p : {0.0f, 0.25f, 0.6f, 1.0f}) EXPECT_EQ(line.PowerFactor2LengthFactor(p), p);
  line.SetPower2Length([](float p) { return p * 2.0f; });
  EXPECT_EQ(line.PowerFactor2LengthFactor(0.25f), 0.5f);
  // Release drops the function as well as the info, so 0.25 maps to itself again instead of to
  // 0.5.
  line.Release();
  EXPECT_EQ(line.PowerFactor2LengthFactor(0.25f), 0.25f);
  EXPECT_EQ(line.GetAimInfo(), nullptr);
}

TEST(PowerFactor2LengthFactor, NodeFunctionIsABrokenLineThroughTheNode) {
  struct Case {
    const char* name;
    float power;
    float length;
    float share;
    float expected;
  };
  // Up to the node the line runs from (0, 0) to (power, length), and beyond it from there to (1,
  // 1). A node at (0.5, 0.5) lies on the diagonal, so shares pass unchanged. The rows with power 0
  // and 1 are those where one of the two pieces has no width and its slope would divide by zero;
  // the results must still be 0 and 1.
  const Case cases[] = {
      {"identity at creation, low", 0.5f, 0.5f, 0.1f, 0.1f},
      {"identity at creation, high", 0.5f, 0.5f, 0.9f, 0.9f},
      {"below the node", 0.2f, 0.6f, 0.1f, 0.6f * 0.1f / 0.2f},
      {"at the node", 0.2f, 0.6f, 0.2f, 0.6f},
      {"above the node", 0.2f, 0.6f, 0.6f, 0.6f + (0.6f - 0.2f) * (1.0f - 0.6f) / (1.0f - 0.2f)},
      {"node at power 0", 0.0f, 0.6f, -0.5f, 0.0f},
      {"node at power 1, above", 1.0f, 0.6f, 1.5f, 1.0f},
      {"node at power 1, at", 1.0f, 0.6f, 1.0f, 0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AimLineSimpleAntagonizeWithNodeFunc line;
    line.SetNodePower(c.power);
    line.SetNodeLength(c.length);
    // The comparison is exact, which is why the table spells its expected values as float formulas
    // and not as rounded decimals.
    EXPECT_EQ(line.PowerFactor2LengthFactor(c.share), c.expected);
  }
  // The Part's figures, to display accuracy.
  AimLineSimpleAntagonizeWithNodeFunc line;
  line.SetNodePower(0.2f);
  line.SetNodeLength(0.6f);
  // Below the node 0.6 * 0.1 / 0.2 gives 0.3; above it 0.6 + 0.4 * 0.4 / 0.8 gives 0.8.
  EXPECT_NEAR(line.PowerFactor2LengthFactor(0.1f), 0.3f, 1e-6f);
  EXPECT_NEAR(line.PowerFactor2LengthFactor(0.6f), 0.8f, 1e-6f);
}

TEST(PowerFactor2LengthFactor, NodeAndMinimumSettersClampToTheUnitRange) {
  struct Case {
    float given;
    float stored;
  };
  // NaN needs its own row: each ordered comparison with it is false, so a clamp built from plain
  // comparisons could let it through. It is stored as 0, and the infinities go to the nearer end
  // of the range.
  const Case cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}, {2.0f, 1.0f}, {kNaN, 0.0f},
                        {kInf, 1.0f}, {-kInf, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    AimLineSimpleAntagonizeWithNodeFunc node;
    node.SetNodePower(c.given);
    node.SetNodeLength(c.given);
    EXPECT_EQ(node.NodePower(), c.stored);
    EXPECT_EQ(node.NodeLength(), c.stored);
    AimLineSimpleAntagonizeWithMinLength min;
    min.SetMinLength(c.given);
    EXPECT_EQ(min.MinLength(), c.stored);
  }
}

TEST(PowerFactor2LengthFactor, MinimumLengthVariantNeverGoesBelowItsMinimum) {
  struct Case {
    float minLength;
    float share;
    float expected;
  };
  // The length is (share - 0.2) * 1.25, raised to the minimum where it falls below. A share of 0.6
  // gives 0.5 and a share of 0.2 gives 0, which becomes 0.3 in the second row. With a minimum of 0
  // a share of 0.1 would give -0.125, and 0 comes out instead.
  const Case cases[] = {
      {0.3f, 1.0f, (1.0f - 0.2f) * 1.25f},  // 1.0
      {0.3f, 0.2f, 0.3f},
      {0.3f, 0.0f, 0.3f},
      {0.0f, 0.6f, (0.6f - 0.2f) * 1.25f},
      {0.0f, 0.1f, 0.0f},
  };
  for (const Case& c : cases) {
    AimLineSimpleAntagonizeWithMinLength line;
    line.SetMinLength(c.minLength);
    EXPECT_EQ(line.PowerFactor2LengthFactor(c.share), c.expected) << c.minLength << " " << c.share;
  }
  AimLineSimpleAntagonizeWithMinLength line;
  line.SetMinLength(0.3f);
  EXPECT_NEAR(line.PowerFactor2LengthFactor(1.0f), 1.0f, 1e-6f);
}

// ---- the Real line's split of its length -------------------------------------------------

TEST(AimLineDefaultSplit, SharesTheLengthByTheCosineAndStaysFinite) {
  struct Case {
    const char* name;
    float length;
    float c;
    float cue;
    float object;
  };
  // The cue ball gets length * c and the object ball length * sqrt(1 - c * c): for length 2 and c
  // = 0.6 that is 1.2 and 1.6. Above 1 the root would be of a negative number, so the object ball
  // gets 0, while the cue ball's part is not clamped and stays 1.5. A negative c keeps its sign in
  // the cue ball's part. A NaN cosine or an infinite length makes both parts 0.
  const Case cases[] = {
      {"cosine 0.6", 2.0f, 0.6f, 1.2f, 1.6f},
      {"thin cut", 1.0f, 1.0f, 1.0f, 0.0f},
      {"full hit", 1.0f, 0.0f, 0.0f, 1.0f},
      {"cosine a little above 1", 1.0f, 1.0000001f, 1.0000001f, 0.0f},
      {"cosine well above 1", 1.0f, 1.5f, 1.5f, 0.0f},
      {"cue ball turned back", 1.0f, -0.6f, -0.6f, 0.8f},
      {"cosine not a number", 1.0f, kNaN, 0.0f, 0.0f},
      {"infinite length", kInf, 0.5f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No row expects -1, so an output that the call leaves unwritten fails the comparison.
    float cue = -1.0f;
    float object = -1.0f;
    AimLineDefault::SplitLengths(c.length, c.c, cue, object);
    EXPECT_NEAR(cue, c.cue, 1e-6f);
    EXPECT_NEAR(object, c.object, 1e-6f);
    EXPECT_TRUE(std::isfinite(cue));
    EXPECT_TRUE(std::isfinite(object));
  }
}

// ---- the slab clamp ------------------------------------------------------------------------

TEST(RayClamp, ClampsInXAndZOnly) {
  const Fix64 max = Fix64::MaxValue;
  struct Case {
    const char* name;
    Fix64Vec3 origin;
    Fix64Vec3 direction;
    Fix64 t1;
    Fix64 t2;
  };
  // The box runs from -2 to 4 in x and from -3 to 5 in z. Its y bounds of -1 and 1 are there to be
  // ignored, as the row that starts at y = 50 shows.
  const Fix64Vec3 min(Fix64(-2), Fix64(-1), Fix64(-3));
  const Fix64Vec3 top(Fix64(4), Fix64(1), Fix64(5));
  // The first value is where the ray enters the box, never below 0, and the second is where it
  // leaves. From x = -10 along +x that is 8 and 14. From x = 10 the box lies behind: the exit is 4
  // - 10 = -6, below the entry of 0, so the range is empty. With no limit on either axis the exit
  // stays at the largest Fix64.
  const Case cases[] = {
      {"inside along +x", Fix64Vec3::Zeros, Fix64Vec3::UnitX, Fix64::Zero, Fix64(4)},
      {"inside along -z", Fix64Vec3::Zeros, -Fix64Vec3::UnitZ, Fix64::Zero, Fix64(3)},
      {"outside, moving away", Fix64Vec3(Fix64(10), Fix64::Zero, Fix64::Zero), Fix64Vec3::UnitX, Fix64::Zero,
       Fix64(-6)},
      {"outside, moving in", Fix64Vec3(Fix64(-10), Fix64::Zero, Fix64::Zero), Fix64Vec3::UnitX, Fix64(8), Fix64(14)},
      {"y ignored", Fix64Vec3(Fix64::Zero, Fix64(50), Fix64::Zero), Fix64Vec3::UnitY, Fix64::Zero, max},
      // A zero component puts no limit on its axis even outside its bounds.
      {"outside in z, moving in x", Fix64Vec3(Fix64::Zero, Fix64::Zero, Fix64(20)), Fix64Vec3::UnitX, Fix64::Zero,
       Fix64(4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixRay ray(c.origin, c.direction);
    Fix64 t1;
    Fix64 t2;
    AimLineSimpleAntagonize::RayClamp(ray, min, top, t1, t2);
    // Raw fixed-point values are compared, so the results must agree to the last bit.
    EXPECT_EQ(t1.RawValue(), c.t1.RawValue());
    EXPECT_EQ(t2.RawValue(), c.t2.RawValue());
  }
}

TEST(RayClamp, SortSwapsOnlyWhenTheFirstIsGreater) {
  Fix64 a(3);
  Fix64 b(1);
  AimLineSimpleAntagonize::Sort(a, b);
  EXPECT_EQ(a, Fix64(1));
  EXPECT_EQ(b, Fix64(3));
  // The second call gets a pair already in order and must leave it as it is.
  AimLineSimpleAntagonize::Sort(a, b);
  EXPECT_EQ(a, Fix64(1));
  EXPECT_EQ(b, Fix64(3));
}

// ---- the straight cast of one ball -----------------------------------------------------------

// Standalone bodies: a ball at rest and straight walls across z.
class StraightCast : public ::testing::Test {
 protected:
  Ball* MakeBall(const Fix64Vec3& at) {
    balls.push_back(std::make_unique<Ball>());
    // The vector owns the ball through a unique_ptr, so this raw pointer stays valid when later
    // balls make the vector grow. The ids follow the order of creation, starting at 0.
    Ball* ball = balls.back().get();
    ball->SetBallID(static_cast<int>(balls.size()) - 1);
    ball->SetPosition(at);
    return ball;
  }
  Cushion* MakeWall(float z, int index) {
    cushions.push_back(std::make_unique<Cushion>(std::vector<Vector3>{{10, 0, z}, {-10, 0, z}}, index));
    cushions.back()->ObjectUpdate();
    return cushions.back().get();
  }
  // These vectors own the bodies. The item lists in the tests and the target of a cast only point
  // at them.
  std::vector<std::unique_ptr<Ball>> balls;
  std::vector<std::unique_ptr<Cushion>> cushions;
  AimLineSimpleAntagonize line;
};

TEST_F(StraightCast, TheFirstOfTwoEqualContactsIsTheTarget) {
  Ball* ball = MakeBall(Fix64Vec3::Zeros);
  ball->ForceStop();
  // Both walls lie at the same z, so the two contacts come at the same moment and only the order
  // in the item list can decide. Swapping the list below must swap the target.
  Cushion* first = MakeWall(5, 0);
  Cushion* second = MakeWall(5, 1);
  std::vector<IPhysicsObject*> items{first, second};
  std::unique_ptr<BallCast> cast;
  ASSERT_TRUE(line.TraceSingleBall(ball, Fix64Vec3(Fix64::Zero, Fix64::Zero, Fix64(10)), items, cast));
  ASSERT_NE(cast, nullptr);
  EXPECT_EQ(cast->Target(), first);
  EXPECT_EQ(line.Target(), first);
  std::vector<IPhysicsObject*> reversed{second, first};
  // The first cast left the ball at its contact, so it goes back to the start. Otherwise the
  // second cast would begin already touching both walls.
  ball->SetPosition(Fix64Vec3::Zeros);
  ASSERT_TRUE(line.TraceSingleBall(ball, Fix64Vec3(Fix64::Zero, Fix64::Zero, Fix64(10)), reversed, cast));
  EXPECT_EQ(cast->Target(), second);
  // The ball stands stopped at the contact.
  EXPECT_EQ(ball->Position(), cast->Final());
  EXPECT_TRUE(ball->IsSleep());
  // The cast goes back to the can for reuse, and the moved pointer must not be used after this.
  BallCast::Release(std::move(cast));
}

TEST_F(StraightCast, EarliestContactWinsAndEndsTheCast) {
  Ball* ball = MakeBall(Fix64Vec3::Zeros);
  ball->ForceStop();
  Cushion* far = MakeWall(8, 0);
  Cushion* near = MakeWall(3, 1);
  // The far wall is listed first, so taking the first contact found would give the wrong target.
  // Only comparing the contacts gives the near one.
  std::vector<IPhysicsObject*> items{far, near};
  std::unique_ptr<BallCast> cast;
  ASSERT_TRUE(line.TraceSingleBall(ball, Fix64Vec3(Fix64::Zero, Fix64::Zero, Fix64(10)), items, cast));
  EXPECT_EQ(cast->Target(), near);
  // A straight cast with a contact holds two points, the start and the place of contact.
  ASSERT_EQ(cast->Trace().size(), 2u);
  EXPECT_EQ(cast->Origin(), Fix64Vec3::Zeros);
  // The centre stops one radius before the wall, with the wall's normal.
  EXPECT_NEAR(static_cast<double>(cast->Final().z), 2.5, 1e-6);
  // The wall's normal points back towards the ball, against its movement along +z.
  EXPECT_NEAR(static_cast<double>(cast->Normal().z), -1.0, 1e-6);
  BallCast::Release(std::move(cast));
}

TEST_F(StraightCast, WithoutContactTheWholeDisplacementAndTheOnesNormal) {
  Ball* ball = MakeBall(Fix64Vec3::Zeros);
  ball->ForceStop();
  std::vector<IPhysicsObject*> none;
  std::unique_ptr<BallCast> cast;
  const Fix64Vec3 displacement(Fix64(2), Fix64::Zero, Fix64(-3));
  ASSERT_TRUE(line.TraceSingleBall(ball, displacement, none, cast));
  EXPECT_EQ(cast->Target(), nullptr);
  EXPECT_EQ(cast->Final(), displacement);
  // With no target the normal is only a filler, the unit vector of (1, 1, 1), and says nothing
  // about a surface. Look at Target before using it.
  EXPECT_EQ(cast->Normal(), Fix64Vec3::Ones.Normalize());
  BallCast::Release(std::move(cast));
}

TEST_F(StraightCast, ABallTargetGivesTheNormalFromTheTargetToTheContact) {
  Ball* ball = MakeBall(Fix64Vec3::Zeros);
  ball->ForceStop();
  Ball* other = MakeBall(Fix64Vec3(Fix64::Zero, Fix64::Zero, Fix64(4)));
  other->ForceStop();
  std::vector<IPhysicsObject*> items{other};
  std::unique_ptr<BallCast> cast;
  ASSERT_TRUE(line.TraceSingleBall(ball, Fix64Vec3(Fix64::Zero, Fix64::Zero, Fix64(10)), items, cast));
  EXPECT_EQ(cast->Target(), other);
  // The centres are two radii apart at the contact: 4 - 2 * 0.5 = 3. The normal runs from the
  // target at z = 4 to the contact at z = 3, so it is -z.
  EXPECT_NEAR(static_cast<double>(cast->Final().z), 3.0, 1e-6);
  EXPECT_EQ(cast->Normal(), -Fix64Vec3::UnitZ);
  BallCast::Release(std::move(cast));
}

TEST_F(StraightCast, ZeroDisplacementHoldsTheStartAloneAndIsFalse) {
  Ball* ball = MakeBall(Fix64Vec3(Fix64(1), Fix64::Zero, Fix64(1)));
  std::vector<IPhysicsObject*> none;
  std::unique_ptr<BallCast> cast;
  // False does not mean that there is no cast: here one is still handed out, holding the start as
  // its only point. Callers have to tell this apart from the null ball below.
  EXPECT_FALSE(line.TraceSingleBall(ball, Fix64Vec3::Zeros, none, cast));
  ASSERT_NE(cast, nullptr);
  ASSERT_EQ(cast->Trace().size(), 1u);
  EXPECT_EQ(cast->Origin(), ball->Position());
  EXPECT_EQ(cast->Target(), nullptr);
  EXPECT_FALSE(line.TraceSingleBall(nullptr, Fix64Vec3::UnitX, none, cast));
  // The pointer still held the cast from the call before. A null ball must clear it, so that no
  // old path is taken for the answer.
  EXPECT_EQ(cast, nullptr);
}

// A ball whose position is not marked as the start of its step (a fresh one)
// is still cast by its whole displacement, not by its last move.
TEST_F(StraightCast, ABallNotMarkedAtItsStepStartIsCastByTheDisplacement) {
  Ball* ball = MakeBall(Fix64Vec3::Zeros);
  // This guards the test itself: if a fresh ball were already marked, the cast below would not
  // reach the case in question.
  ASSERT_FALSE(ball->IsPositionAtNow());
  Cushion* wall = MakeWall(5, 0);
  std::vector<IPhysicsObject*> items{wall};
  std::unique_ptr<BallCast> cast;
  ASSERT_TRUE(line.TraceSingleBall(ball, Fix64Vec3(Fix64::Zero, Fix64::Zero, Fix64(10)), items, cast));
  EXPECT_EQ(cast->Target(), wall);
  BallCast::Release(std::move(cast));
}

// ---- recycled casts ------------------------------------------------------------------------------

TEST(BallCast, ReleaseClearsPathAndTargetAndTheCanHandsItOutAgain) {
  // The can is shared by the whole process, and the tests above put casts into it. Emptying it
  // first makes the counts below exact.
  VornTool::Collections::RecycleCan<BallCast>::ClearCan();
  std::unique_ptr<BallCast> cast = BallCast::GetNew();
  ASSERT_NE(cast, nullptr);
  // A cast without points answers zero vectors for its ends instead of reading outside an empty
  // path.
  EXPECT_EQ(cast->Origin(), Fix64Vec3::Zeros);
  EXPECT_EQ(cast->Final(), Fix64Vec3::Zeros);
  EXPECT_EQ(cast->Normal(), Fix64Vec3::Zeros);
  const Fix64Vec3 a(Fix64(1), Fix64::Zero, Fix64::Zero);
  const Fix64Vec3 b(Fix64(2), Fix64::Zero, Fix64::Zero);
  cast->AddTrace(a);
  cast->AddTrace(std::vector<Fix64Vec3>{b, b});
  cast->AddTrace(std::span<const Fix64Vec3>());
  // One point, then two, then none from the empty span. Equal neighbours are kept, so the two
  // copies of b both count.
  EXPECT_EQ(cast->Trace().size(), 3u);
  // Setting the trace replaces the three points, where AddTrace would have appended to them.
  cast->SetTrace(std::vector<Fix64Vec3>{b, a});
  EXPECT_EQ(cast->Origin(), b);
  EXPECT_EQ(cast->Final(), a);
  std::vector<Vector3> shown;
  for (Vector3 p : cast->GetTraceAsVector3()) shown.push_back(p);
  EXPECT_EQ(shown, (std::vector<Vector3>{{2, 0, 0}, {1, 0, 0}}));
  cast->SetNormal(Fix64Vec3(Fix64(3), Fix64::Zero, Fix64::Zero));
  // The normal is stored at unit length, so (3, 0, 0) reads back as (1, 0, 0).
  EXPECT_EQ(cast->Normal(), Fix64Vec3::UnitX);
  Ball ball;
  cast->SetTarget(&ball);
  // The raw address is kept only to recognise the object later. Ownership passes to the can in the
  // next call.
  BallCast* raw = cast.get();
  BallCast::Release(std::move(cast));
  EXPECT_EQ(VornTool::Collections::RecycleCan<BallCast>::Count(), 1);
  std::unique_ptr<BallCast> again = BallCast::GetNew();
  EXPECT_EQ(again.get(), raw);
  EXPECT_TRUE(again->Trace().empty());
  EXPECT_EQ(again->Target(), nullptr);
  // The normal is not reset.
  EXPECT_EQ(again->Normal(), Fix64Vec3::UnitX);
  BallCast::Release(std::move(again));
  BallCast::Release(nullptr);
  // Null is ignored, so only the cast released just before it is in the can.
  EXPECT_EQ(VornTool::Collections::RecycleCan<BallCast>::Count(), 1);
}

// ---- the tracer's value array -----------------------------------------------------------------------

TEST(BinaryValues, CapacityKeepsValuesAndRefusesToDropCountedOnes) {
  AimLineAdvance::BinaryValues<int> values;
  EXPECT_EQ(values.Capacity(), 0);
  EXPECT_EQ(values.Count(), 0);
  EXPECT_THROW(values[0], Orvane::IndexOutOfRangeException);
  values.SetCapacity(4);
  // Writing goes through this interface, while the tests read the values through the object
  // itself.
  AimLineAdvance::IProtectedList<int>& writable = values;
  // The count is still 0 here, so an index is checked against the capacity and not against the
  // count.
  for (int i = 0; i < 4; ++i) writable.Set(i, 10 + i);
  // The fourth value, 13, now lies in the array beyond the count. The next two capacity changes
  // differ in what they do to it: the same capacity keeps it, and growing loses it, so index 3
  // reads 0.
  values.SetCount(3);
  EXPECT_EQ(values[2], 12);
  EXPECT_EQ(writable.Get(3), 13);
  // The same capacity: nothing changes.
  values.SetCapacity(4);
  EXPECT_EQ(values[3], 13);
  // Growing keeps the counted values only.
  values.SetCapacity(6);
  EXPECT_EQ(values.Capacity(), 6);
  EXPECT_EQ(values[0], 10);
  EXPECT_EQ(values[2], 12);
  EXPECT_EQ(values[3], 0);
  // Below the count it fails and changes nothing.
  try {
    // Three values are counted and only two would fit. The checks after the catch show that the
    // refusal comes before anything is changed.
    values.SetCapacity(2);
    FAIL() << "no error";
  } catch (const Orvane::ArgumentOutOfRangeException& e) {
    EXPECT_STREQ(e.what(), "Capacity should larger than the number of current elements.");
  }
  EXPECT_EQ(values.Capacity(), 6);
  EXPECT_EQ(values[1], 11);
  // With a capacity of 6 the last valid index is 5, so 6 is the first one refused.
  EXPECT_THROW(values[6], Orvane::IndexOutOfRangeException);
  EXPECT_THROW(writable.Set(-1, 0), Orvane::IndexOutOfRangeException);
  // Shrinking to the count is allowed; a count above the capacity copies
  // only what the array holds.
  values.SetCapacity(3);
  EXPECT_EQ(values[2], 12);
  // A count above the capacity is accepted as it is. Growing afterwards copies 3 values, the old
  // capacity, and not 10, which would read past the end of the old array.
  values.SetCount(10);
  values.SetCapacity(12);
  EXPECT_EQ(values[2], 12);
  AimLineAdvance::BinaryValues<int> empty;
  EXPECT_THROW(empty.SetCapacity(-1), Orvane::ArgumentOutOfRangeException);
}

// ---- the sphere cast -------------------------------------------------------------------------------

class SphereCast : public ::testing::Test {
 protected:
  SphereCast() {
    // A wall across z = 10 from x = -5 to 5, and a pocket at (0, 0, 30).
    cushions.push_back(std::make_unique<Cushion>(std::vector<Vector3>{{5, 0, 10}, {-5, 0, 10}}, 0));
    cushions.back()->ObjectUpdate();
    pockets.push_back(std::make_unique<Pocket>(Fix64Vec3(Fix64::Zero, Fix64::Zero, Fix64(30)), 1.0f, 0));
    // The cast takes lists of plain pointers. They borrow from the vectors above, which own the
    // bodies and must live as long as the lists are used.
    for (auto& c : cushions) cushionList.push_back(c.get());
    for (auto& p : pockets) pocketList.push_back(p.get());
  }
  // The radius is read from the pocket itself, so the expected distances hold whatever it makes of
  // the 1.0 it was given.
  float CupRadius() const { return static_cast<float>(pockets[0]->Radius()); }

  std::vector<std::unique_ptr<Cushion>> cushions;
  std::vector<std::unique_ptr<Pocket>> pockets;
  std::vector<Cushion*> cushionList;
  std::vector<Pocket*> pocketList;
};

TEST_F(SphereCast, MeetsWallsEndsAndCupsAndNothingElse) {
  const float r = 0.5f;
  struct Case {
    const char* name;
    Vector3 origin;
    Vector3 direction;
    float radius;
    bool hits;
    double distance;  // expected, when it hits
    bool wall;        // the wall (else the pocket)
  };
  // The ball meets the cup from inside, at its far side, where its centre is the cup's radius less
  // its own 0.5 away from the cup's centre.
  const double cup = static_cast<double>(CupRadius()) - 0.5;
  // Distances are those the centre travels. The wall at z = 10 stops a ball of radius 0.5 after
  // 9.5; along (0, 1, 1) that becomes 9.5 * sqrt(2). At x = 5.3 the path runs 0.3 beside the end
  // point, and sqrt(0.25 - 0.09) = 0.4, so contact comes at 9.6. From z = 9.7 the ball already
  // overlaps the wall, which is then passed over, and the cup answers at 30 - 9.7 = 20.3 plus the
  // way to its far side.
  const Case cases[] = {
      {"straight at the wall", {0, 0, 0}, {0, 0, 1}, r, true, 9.5, true},
      {"direction length does not matter", {0, 0, 0}, {0, 0, 7}, r, true, 9.5, true},
      {"rising direction: measured along it", {0, 0, 0}, {0, 1, 1}, r, true, 9.5 * std::sqrt(2.0), true},
      {"a zero radius", {0, 0, 0}, {0, 0, 1}, 0.0f, true, 10.0, true},
      {"past the wall's end, meets its end point", {5.3f, 0, 0}, {0, 0, 1}, r, true, 10.0 - 0.4, true},
      {"well past the end", {6, 0, 0}, {0, 0, 1}, r, false, 0, true},
      {"moving away", {0, 0, 0}, {0, 0, -1}, r, false, 0, true},
      {"zero direction", {0, 0, 0}, {0, 0, 0}, r, false, 0, true},
      {"straight up", {0, 0, 0}, {0, 1, 0}, r, false, 0, true},
      {"overlapping the wall at the start", {0, 0, 9.7f}, {0, 0, 1}, r, true, 20.3 + cup, false},
      {"from the cup's centre", {0, 0, 30}, {1, 0, 0}, r, true, cup, false},
      {"into the cup from outside, to its far side", {0, 0, 20}, {0, 0, 1}, r, true, 10.0 + cup, false},
      {"beside the cup", {10, 0, 20}, {0, 0, 1}, r, false, 0, false},
      {"a negative radius", {0, 0, 0}, {0, 0, 1}, -0.5f, false, 0, true},
      {"a NaN radius", {0, 0, 0}, {0, 0, 1}, kNaN, false, 0, true},
      {"a NaN origin", {kNaN, 0, 0}, {0, 0, 1}, r, false, 0, true},
      {"an infinite direction", {0, 0, 0}, {0, 0, kInf}, r, false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableSphereCast::Hit hit;
    const bool hits = TableSphereCast::Cast(cushionList, pocketList, c.origin, c.direction, c.radius, hit);
    // The run stops for this row if the answer is wrong, since the distance and collider below
    // mean something only when the hit is as expected.
    ASSERT_EQ(hits, c.hits);
    // The distance must be finite after a miss too, including the rows with NaN or infinite input.
    EXPECT_TRUE(std::isfinite(hit.distance));
    if (!c.hits) {
      EXPECT_EQ(hit.collider, nullptr);
      continue;
    }
    EXPECT_NEAR(hit.distance, c.distance, 1e-4);
    if (c.wall) {
      EXPECT_EQ(hit.collider, cushions[0].get());
    } else {
      EXPECT_EQ(hit.collider, pockets[0].get());
    }
  }
}

TEST_F(SphereCast, ACupNoWiderThanTheBallIsLeftOut) {
  TableSphereCast::Hit hit;
  // The ball is 0.1 wider than the cup, so the cup's radius less the ball's is negative and there
  // is no inner contact to find, even from the centre.
  EXPECT_FALSE(TableSphereCast::Cast({}, pocketList, {0, 0, 30}, {1, 0, 0}, CupRadius() + 0.1f, hit));
  // This fixture makes loose bodies and no table, so the cast on the table finds nothing, although
  // the same ray hits the wall in the lists above.
  EXPECT_FALSE(TableSphereCast::CastOnTable({0, 0, 0}, {0, 0, 1}, 0.5f, hit));
}

}  // namespace
