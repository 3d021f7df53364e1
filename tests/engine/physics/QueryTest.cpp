/*
 * Tests sphere casts and sphere overlaps against one fixed row of balls and a trigger volume.
 * SetUp builds the row, turns gravity off and takes a step; each test then asks the Physics facade
 * and compares names, distances and contact data worked out from the layout. Tables of cases vary
 * the layer mask and the handling of triggers, and a last table passes bad arguments that must
 * throw. The tests rely on the balls staying where SetUp put them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/physics/PhysicsFixture.h"
#include "fixedmath/Exceptions.h"

namespace {

using Engine::Collider;
using Engine::Physics;
using Engine::QueryTriggers;
using Engine::SceneObject;
using Engine::Vector3;
using PhysicsTest::PhysicsFixture;

class QueryTest : public PhysicsFixture {
 protected:
  // A row of resting balls along +x with no gravity: the cue ball at the
  // origin, then balls at x = 2, 4, 6 on layers 10, 9 and 8, and a trigger
  // volume at x = 1.2 (layer 0).
  void SetUp() override {
    // The order of creation counts: the overlap tests expect Cue, Ball2, Ball4, Ball6 and then
    // Zone.
    cue_ = Ball("Cue", {0.0f, 0.0f, 0.0f});
    const int layers[] = {10, 9, 8};
    for (int i = 0; i < 3; ++i) {
      // The name carries the x position: i = 0 gives Ball2 at x = 2, on layer 10.
      SceneObject* b = Ball("Ball" + std::to_string(2 * (i + 1)), {2.0f * static_cast<float>(i + 1), 0.0f, 0.0f});
      b->SetLayer(layers[i]);
    }
    Box("Zone", {1.2f, 0.0f, 0.0f}, {0.2f, 3.0f, 3.0f}, true);
    // Set before the first step, so the balls never start to fall and the expected distances stay
    // true.
    Physics::SetGravity(Vector3::Zero());
    Step();
  }
  SceneObject* cue_ = nullptr;
};

// The distance is how far the sphere's centre travels, not how far away the contact point is.
struct CastCase {
  const char* name;
  std::uint32_t mask;
  QueryTriggers triggers;
  const char* hit;  // null: nothing
  float distance;
};

class SphereCastTest : public QueryTest, public ::testing::WithParamInterface<CastCase> {};

// Cast from the cue ball's centre with its own radius: the cue ball itself
// is passed over, and each hit is the nearest ball of a layer in the mask,
// the centre stopping one diameter short of the ball's.
TEST_P(SphereCastTest, FindsTheNearestColliderInTheMask) {
  const CastCase& c = GetParam();
  const auto hit = Physics::SphereCast({0.0f, 0.0f, 0.0f}, 0.5f, {1.0f, 0.0f, 0.0f}, 50.0f, c.mask, c.triggers);
  // An expected miss ends here, since there is no hit to look into.
  if (c.hit == nullptr) {
    EXPECT_FALSE(hit.has_value());
    return;
  }
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider->Name(), c.hit);
  EXPECT_NEAR(hit->distance, c.distance, 2e-3f);
  // Zone has no body, so these checks apply to balls only. The contact point lies one radius
  // beyond the stopped centre: for Ball2, 1 + 0.5 = 1.5, its near side.
  if (hit->rigidbody != nullptr) {
    EXPECT_EQ(hit->rigidbody->GetSceneObject(), hit->collider->GetSceneObject());
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(hit->point.x, c.distance + 0.5f, 2e-3f);
  }
}

// 0xB00 holds layers 8, 9 and 11, so the cast passes Ball2 on layer 10 and stops at Ball4: 4 - 2 *
// 0.5 = 3. Zone's near face is at 1.2 - 0.1 = 1.1, which the sphere touches after 0.6, before it
// reaches Ball2. Mask 0x1 leaves only the cue ball and the ignored trigger, so nothing is hit.
INSTANTIATE_TEST_SUITE_P(
    Masks, SphereCastTest,
    ::testing::Values(CastCase{"EveryLayer", 0xFFFFFFFFu, QueryTriggers::Ignore, "Ball2", 1.0f},
                      CastCase{"Mask0xB00", 0xB00u, QueryTriggers::Ignore, "Ball4", 3.0f},
                      CastCase{"Layer8Only", 0x100u, QueryTriggers::Ignore, "Ball6", 5.0f},
                      CastCase{"DefaultOnlyPassesTheCueBall", 0x1u, QueryTriggers::Ignore, nullptr, 0.0f},
                      CastCase{"TriggersWhenAsked", 0xFFFFFFFFu, QueryTriggers::Collide, "Zone", 0.6f},
                      CastCase{"NoLayer", 0u, QueryTriggers::Collide, nullptr, 0.0f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(QueryTest, ACastStopsAtItsDistance) {
  // Ball2 is touched after exactly 1 unit, so 0.9 falls short and 1.1 reaches it.
  EXPECT_FALSE(Physics::SphereCast({0.0f, 0.0f, 0.0f}, 0.5f, {1.0f, 0.0f, 0.0f}, 0.9f).has_value());
  EXPECT_TRUE(Physics::SphereCast({0.0f, 0.0f, 0.0f}, 0.5f, {1.0f, 0.0f, 0.0f}, 1.1f).has_value());
  // Nothing lies on this side, and the cue ball around the start must not count as a hit.
  EXPECT_FALSE(Physics::SphereCast({0.0f, 0.0f, 0.0f}, 0.5f, {-1.0f, 0.0f, 0.0f}).has_value());
  // The direction need not be a unit vector.
  const auto hit = Physics::SphereCast({0.0f, 0.0f, 0.0f}, 0.5f, {7.0f, 0.0f, 0.0f}, 50.0f);
  ASSERT_TRUE(hit.has_value());
  // The distance is in world units, not in multiples of the direction given: 1, not 1/7.
  EXPECT_NEAR(hit->distance, 1.0f, 2e-3f);
}

// Keeps the order of the query's result, so comparing names also compares order.
std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
  std::vector<std::string> names;
  for (Collider* c : colliders) names.push_back(c->Name());
  return names;
}

struct OverlapCase {
  const char* name;
  Vector3 centre;
  float radius;
  std::uint32_t mask;
  QueryTriggers triggers;
  // The complete result in its order; an extra, missing or repeated collider fails the case.
  std::vector<std::string> found;
};

class OverlapSphereTest : public QueryTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlapSphereTest, FindsTheCollidersOfTheMaskInCreationOrder) {
  const OverlapCase& c = GetParam();
  EXPECT_EQ(Names(Physics::OverlapSphere(c.centre, c.radius, c.mask, c.triggers)), c.found);
}

// BallLayers leaves out the cue ball on layer 0 and Ball2 on layer 10. NearOnly reaches 0.6 from x
// = 4, while the neighbouring balls begin 1.5 away. InTheGap reaches down to y = 2.6, above Zone's
// top at 1.5, so it finds nothing even with triggers included.
INSTANTIATE_TEST_SUITE_P(
    Layers, OverlapSphereTest,
    ::testing::Values(
        OverlapCase{"Everything", {3.0f, 0.0f, 0.0f}, 10.0f, 0xFFFFFFFFu, QueryTriggers::Ignore,
                    {"Cue", "Ball2", "Ball4", "Ball6"}},
        OverlapCase{"WithTriggers", {3.0f, 0.0f, 0.0f}, 10.0f, 0xFFFFFFFFu, QueryTriggers::Collide,
                    {"Cue", "Ball2", "Ball4", "Ball6", "Zone"}},
        OverlapCase{"BallLayers", {3.0f, 0.0f, 0.0f}, 10.0f, 0xB00u, QueryTriggers::Ignore, {"Ball4", "Ball6"}},
        OverlapCase{"NearOnly", {4.0f, 0.0f, 0.0f}, 0.6f, 0xFFFFFFFFu, QueryTriggers::Ignore, {"Ball4"}},
        OverlapCase{"InTheGap", {1.0f, 3.0f, 0.0f}, 0.4f, 0xFFFFFFFFu, QueryTriggers::Collide, {}}),
    [](const auto& p) { return std::string(p.param.name); });

// The call is wrapped in a function so that it throws inside the test's check and not while the
// table is being built.
struct BadQuery {
  const char* name;
  std::function<void()> query;
};

class QueryArgumentTest : public QueryTest, public ::testing::WithParamInterface<BadQuery> {};

// Exceptions derived from ArgumentException pass as well.
TEST_P(QueryArgumentTest, IsAnArgumentError) { EXPECT_THROW(GetParam().query(), Orvane::ArgumentException); }

// NaN needs cases of its own: every ordered comparison with it is false, so a check such as radius
// < 0 does not catch it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Each case spoils one argument and keeps the others valid, so the exception can only come from
// the one in its name.
INSTANTIATE_TEST_SUITE_P(
    Arguments, QueryArgumentTest,
    ::testing::Values(
        BadQuery{"CastNegativeRadius", [] { Physics::SphereCast({}, -0.1f, {1.0f, 0.0f, 0.0f}, 5.0f); }},
        BadQuery{"CastNaNRadius", [] { Physics::SphereCast({}, kNaN, {1.0f, 0.0f, 0.0f}, 5.0f); }},
        BadQuery{"CastZeroDirection", [] { Physics::SphereCast({}, 0.5f, {0.0f, 0.0f, 0.0f}, 5.0f); }},
        BadQuery{"CastNaNDirection", [] { Physics::SphereCast({}, 0.5f, {kNaN, 0.0f, 0.0f}, 5.0f); }},
        BadQuery{"CastInfiniteDirection", [] { Physics::SphereCast({}, 0.5f, {kInf, 0.0f, 0.0f}, 5.0f); }},
        BadQuery{"CastNegativeDistance", [] { Physics::SphereCast({}, 0.5f, {1.0f, 0.0f, 0.0f}, -1.0f); }},
        BadQuery{"CastNaNDistance", [] { Physics::SphereCast({}, 0.5f, {1.0f, 0.0f, 0.0f}, kNaN); }},
        BadQuery{"CastNaNOrigin", [] { Physics::SphereCast({kNaN, 0.0f, 0.0f}, 0.5f, {1.0f, 0.0f, 0.0f}, 1.0f); }},
        BadQuery{"OverlapNegativeRadius", [] { Physics::OverlapSphere({}, -1.0f); }},
        BadQuery{"OverlapInfiniteRadius", [] { Physics::OverlapSphere({}, kInf); }},
        BadQuery{"OverlapNaNCentre", [] { Physics::OverlapSphere({0.0f, kNaN, 0.0f}, 1.0f); }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(QueryTest, ACastFromInsideABallHitsTheNextBallAtTheRightDistance) {
  // The stage's aim: from the cue ball's centre toward a ball off the axis.
  SceneObject* target = Ball("Target", {0.0f, 0.0f, 5.0f});
  // The target was added after SetUp had stepped, so the world runs once more with it before the
  // cast.
  Step();
  // The path along z stays clear of the row: Ball2's centre is 2 away from it, and the two radii
  // add up to 1.
  const auto hit = Physics::SphereCast(cue_->GetTransform().Position(), 0.5f, {0.0f, 0.0f, 1.0f}, 50.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider->GetSceneObject(), target);
  EXPECT_EQ(hit->rigidbody, BodyOf(target));
  // The centres are 5 apart, less two radii of 0.5, which gives 4; the contact lies at 4 + 0.5 =
  // 4.5.
  EXPECT_NEAR(hit->distance, 4.0f, 2e-3f);
  EXPECT_NEAR(hit->point.z, 4.5f, 2e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
}

}  // namespace
