// What a mirror answers by moving one ball alone: casts (the first object a
// ball would touch sliding straight), single-ball traces (the path until the
// first contact or rest) and distance traces (a path cut or stretched to a
// length).

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "SimulatorTableFixture.h"
#include "engine/Vector3.h"
#include "poolphysics/IPocket.h"
#include "poolphysics/TestBodies.h"
#include "simulator/MirrorPool.h"

namespace {

using namespace SimTest;
using Orvane::PoolPhysics::BallHitResult;
using Orvane::PoolPhysics::GhostBall;
using Orvane::PoolPhysics::IBall;
using Orvane::PoolPhysics::IPocket;
using Orvane::PoolPhysics::MirrorPool;
using Orvane::PoolPhysics::PhysicsConstants;
using Positions = std::vector<std::pair<int, Fix64Vec3>>;

// A miss has to clear all three fields, not just the target, so that no centre or normal from an
// earlier cast survives in a reused result.
bool IsNoHit(const BallHitResult& hit) {
  return hit.target == nullptr && hit.hitCentre == Fix64Vec3::Zeros && hit.normal == Fix64Vec3::Zeros;
}

// The state a cast must leave as it found it.
struct BallState {
  // These six vectors share one type, so swapping two of them in Of would still compile. Keep the
  // order here and in Of the same.
  Fix64Vec3 position, velocity, spin, linearImpulse, angularImpulse, frame;
  Fix64 simulationCount;
  Orvane::PoolPhysics::BallState state;
  static BallState Of(const IBall* b) {
    // Aggregate initialisation fills the members in the order they are declared.
    return {b->Position(),       b->LinearVelocity(),      b->AngularVelocity(), b->LinearImpulse(),
            b->AngularImpulse(), b->VelocityInOneFrame(), b->SimulationCount(), b->DynamicState()};
  }
  // Compares every member exactly. The vectors and the count are fixed-point, so a cast has to
  // restore the very same values and no tolerance is needed.
  bool operator==(const BallState&) const = default;
};

// Shared setup for the mirror queries: each test places its own ghosts and then asks the mirror
// directly, without playing a shot on the table.
class Queries : public SimulatorTable {
 protected:
  void SetUp() override {
    LoadStandard();
    // The table is loaded first, then the mirror is taken from its simulator. The fixture just
    // keeps the pointer and does not delete it.
    mirror = Sim().GetMirror();
  }
  // Only the placed ghosts take part, at rest.
  void Place(const Positions& positions) { mirror->SetBallsByPositions(positions); }
  // The ghost rolling (no slip) with the velocity, after one friction step.
  GhostBall* Rolling(int id, const Fix64Vec3& velocity) {
    GhostBall* g = mirror->GhostOf(id);
    g->SetLinearVelocity(velocity);
    const Fix64 k = PhysicsConstants::DEFAULT_INVERSE_RADIUS;
    // Rolling without slip ties the spin to the velocity: the axis is horizontal and at right
    // angles to the motion. A velocity of (0, 0, 4) gives a spin of (4k, 0, 0), while motion along
    // +x gives a spin about -z.
    g->SetAngularVelocity(Fix64Vec3(velocity.z * k, Fix64::Zero, -velocity.x * k));
    g->Wake();
    g->VelocityIntegration(PhysicsConstants::FIXED_DELTA_TIME);
    // Checks the precondition of the callers. It is an EXPECT, so a failure is reported but the
    // ghost is still returned.
    EXPECT_TRUE(g->IsOnlyRolling());
    return g;
  }

  MirrorPool* mirror = nullptr;
};

// ---- casts ---------------------------------------------------------------------------------

TEST_F(Queries, ACastStopsAtTheBallAheadWithTheNormalFromItsCentre) {
  const int distances[] = {3, 6, 11};
  for (int d : distances) {
    // The cue starts at z = -9, so the three distances put the target at z = -6, -3 and 2.
    Place({{0, V(0, 0, -9)}, {1, Fix64Vec3(Fix64::Zero, Fix64::Zero, Fix64(-9 + d))}});
    GhostBall* cue = mirror->GhostOf(0);
    const BallState before = BallState::Of(cue);
    BallHitResult hit;
    ASSERT_TRUE(mirror->TryToGetHitObject(cue, Fix64Vec3::UnitZ, hit, Fix64(100))) << d;
    EXPECT_EQ(hit.target, mirror->GhostOf(1)) << d;
    // Contact comes when the centres are 1 apart. For d = 3 the target is at -6 and the cue's
    // centre stops at -7, after a slide of 2.
    EXPECT_EQ(hit.hitCentre, Fix64Vec3(Fix64::Zero, Fix64::Zero, Fix64(-9 + d - 1))) << d;
    // The normal points from the struck ball back to the cast ball, against the direction of the
    // cast.
    EXPECT_EQ(hit.normal, -Fix64Vec3::UnitZ) << d;
    EXPECT_EQ(BallState::Of(cue), before) << d;  // the cast put it back
  }
}

TEST_F(Queries, OfTwoCandidatesReachedAtOnceTheFirstInOrderIsReported) {
  // Balls 1 and 2 mirror each other across the line of the cast. With 0.8 sideways and centres 1
  // apart at contact, both are reached 0.6 before z = 3, at z = 2.4, so distance cannot decide
  // between them.
  Place({{0, V(0, 0, -3)}, {1, V(0.8f, 0, 3)}, {2, V(-0.8f, 0, 3)}});
  GhostBall* cue = mirror->GhostOf(0);
  IPhysicsObject* one = mirror->GhostOf(1);
  IPhysicsObject* two = mirror->GhostOf(2);
  // Running both orders shows that the tie is settled by the place in the list and not by the ball
  // id.
  for (const auto& order : {std::vector<IPhysicsObject*>{one, two}, std::vector<IPhysicsObject*>{two, one}}) {
    BallHitResult hit;
    ASSERT_TRUE(mirror->TryToCastBall(cue, order, Fix64Vec3::UnitZ, hit, Fix64(50)));
    EXPECT_EQ(hit.target, order.front());
  }
  // Nothing in the way, a zero direction, no distance, no ball: no hit.
  BallHitResult hit;
  // A stale target is planted so that the miss below has to clear it.
  hit.target = one;
  EXPECT_FALSE(mirror->TryToCastBall(cue, std::vector<IPhysicsObject*>{one}, -Fix64Vec3::UnitZ, hit, Fix64(5)));
  EXPECT_TRUE(IsNoHit(hit));
  EXPECT_FALSE(mirror->TryToCastBall(cue, std::vector<IPhysicsObject*>{one}, Fix64Vec3::Zeros, hit, Fix64(5)));
  EXPECT_FALSE(mirror->TryToCastBall(cue, std::vector<IPhysicsObject*>{one}, Fix64Vec3::UnitZ, hit, Fix64::Zero));
  EXPECT_FALSE(mirror->TryToCastBall(nullptr, std::vector<IPhysicsObject*>{one}, Fix64Vec3::UnitZ, hit, Fix64(5)));
  EXPECT_FALSE(mirror->TryToCastBall(cue, {}, Fix64Vec3::UnitZ, hit, Fix64(5)));
  EXPECT_TRUE(IsNoHit(hit));
}

TEST_F(Queries, TheComputerPlayersCastSearchesTheWholeDisplacementFromTheStart) {
  Place({{0, V(0, 0, -9)}, {4, V(2, 0, 4)}});
  Pocket* side = Sim().GetPockets()[1];  // the right side pocket
  // This start differs from where ball 4 was placed, (2, 0, 4), so the result shows that the cast
  // begins at the given point.
  const Fix64Vec3 start = V(6, 0, 0);
  const Fix64Vec3 toPocket = side->Position() - start;
  mirror->GhostOf(4)->SetLinearVelocity(V(3, 0, 3));  // moving: the cast stops it
  BallHitResult hit;
  // 1.2 times the way to the pocket centre, counted as one (distance 1).
  ASSERT_TRUE(mirror->TryToGetHitObject(4, start, toPocket * Fix64(1.2f), Fix64::One, hit));
  EXPECT_EQ(hit.target, side);
  // A pocket is hit when the ball's centre reaches the pocket's circle, so the distance to the
  // pocket centre equals its radius. The small tolerance covers the rounding of the magnitude.
  const Fix64Vec3 fromPocket = hit.hitCentre - side->Position();
  EXPECT_NEAR(static_cast<double>(fromPocket.GetMagnitude()), static_cast<double>(side->Radius()), 1e-6);
  EXPECT_EQ(hit.normal, fromPocket.Normalize());
  GhostBall* four = mirror->GhostOf(4);
  // Unlike the cast that takes a ghost, this one does not put the ball back: it stays at the start
  // point, awake, with its velocity cleared. Callers that need the earlier state must save it
  // themselves.
  EXPECT_EQ(four->Position(), start);
  EXPECT_TRUE(four->IsAwake());
  EXPECT_EQ(four->LinearVelocity(), Fix64Vec3::Zeros);

  // Only what the conditions accept.
  EXPECT_FALSE(mirror->TryToGetHitObject(4, start, toPocket * Fix64(1.2f), Fix64::One, hit,
                                         [](IPhysicsObject* o) { return dynamic_cast<IPocket*>(o) == nullptr; }));
  // The result still held the pocket from the cast above, so the rejected cast has to reset it.
  EXPECT_TRUE(IsNoHit(hit));
  // An id without a ghost.
  EXPECT_FALSE(mirror->TryToGetHitObject(9, start, toPocket, Fix64::One, hit));
  EXPECT_TRUE(IsNoHit(hit));
}

TEST_F(Queries, ACastAlongAPolylineFindsTheFirstHitSegmentBySegment) {
  Place({{0, V(0, 0, -9)}, {1, V(5, 0, 0)}});
  GhostBall* cue = mirror->GhostOf(0);
  const BallState before = BallState::Of(cue);
  // The repeated first point makes a segment of length zero, which must be passed over without
  // ending the search. The first real leg stops at the origin, still 5 from ball 1, so the hit
  // belongs to the second leg.
  const std::vector<Engine::Vector3> bend = {{0, 0, -9}, {0, 0, -9}, {0, 0, 0}, {10, 0, 0}};
  BallHitResult hit;
  ASSERT_TRUE(mirror->TryToCastBallAlongTrace(0, bend, hit));
  EXPECT_EQ(hit.target, mirror->GhostOf(1));
  // Ball 1 is at x = 5 and contact is 1 before it, at x = 4.
  EXPECT_EQ(hit.hitCentre, V(4, 0, 0));
  EXPECT_EQ(BallState::Of(cue), before);
  // A single point forms no segment, so there is nothing to cast along.
  const std::vector<Engine::Vector3> one = {{0, 0, 0}};
  EXPECT_FALSE(mirror->TryToCastBallAlongTrace(0, one, hit));
  EXPECT_TRUE(IsNoHit(hit));
  const std::vector<Engine::Vector3> away = {{0, 0, -9}, {-5, 0, -9}};
  // The condition accepts balls alone, so a cushion or pocket near this path cannot turn the
  // expected miss into a hit.
  EXPECT_FALSE(mirror->TryToCastBallAlongTrace(0, away, hit, [](IPhysicsObject* o) { return dynamic_cast<IBall*>(o) != nullptr; }));
  EXPECT_EQ(BallState::Of(cue), before);
}

TEST_F(Queries, ABallIsHitableDirectlyOnlyWithNoOtherBallInTheWay) {
  // Ball 1 stands on the line from the cue to ball 2, while ball 3 lies off to the side with a
  // clear line.
  Place({{0, V(0, 0, -9)}, {1, V(0, 0, 0)}, {2, V(0, 0, 6)}, {3, V(5, 0, -9)}});
  GhostBall* cue = mirror->GhostOf(0);
  EXPECT_TRUE(mirror->IsBallHitableDirectly(cue, mirror->GhostOf(1), Fix64Vec3::Zeros));
  EXPECT_FALSE(mirror->IsBallHitableDirectly(cue, mirror->GhostOf(2), Fix64Vec3::Zeros));
  EXPECT_TRUE(mirror->IsBallHitableDirectly(cue, mirror->GhostOf(3), Fix64Vec3::Zeros));
  EXPECT_FALSE(mirror->IsBallHitableDirectly(cue, cue, Fix64Vec3::Zeros));
  // The type is spelled out because nullptr carries no ball type to deduce.
  EXPECT_FALSE(mirror->IsBallHitableDirectly<GhostBall>(cue, nullptr, Fix64Vec3::Zeros));
}

// ---- single-ball traces ------------------------------------------------------------------------

TEST_F(Queries, ASingleBallTraceOfABallThatStopsAloneHoldsStartAndEnd) {
  Place({{0, V(0, 0, -9)}});
  GhostBall* cue = mirror->GhostOf(0);
  cue->SetLinearVelocity(V(0, 0, 0.1f));  // below the stop threshold
  MirrorPool::Path path;
  // Preset to a real object, so that the null expected below has to be written by the trace.
  IPhysicsObject* hit = cue;
  ASSERT_TRUE(mirror->GetCueAimTraceAfterShootBeforeCollision(&path, hit));
  EXPECT_EQ(hit, nullptr);
  ASSERT_EQ(path.size(), 2u);
  EXPECT_EQ(path[0], Engine::Vector3(V(0, 0, -9)));
  // The trace moves the ghost itself: its end point is where the ball now lies, and nothing is
  // restored as it is after a cast.
  EXPECT_EQ(path[1], Engine::Vector3(cue->Position()));
  EXPECT_TRUE(cue->IsSleep());
  // Without a path or a ghost: false, nothing touched.
  EXPECT_FALSE(mirror->TryToGetSingleBallTraceBeforeCollision(0, nullptr, hit));
  EXPECT_FALSE(mirror->TryToGetSingleBallTraceBeforeCollision(7, &path, hit));
  EXPECT_EQ(path.size(), 2u);
}

TEST_F(Queries, ARollingBallIsTracedOneFrameThenFastForwardedToTheEndOfItsRoll) {
  Place({{0, V(0, 0, -15)}});
  GhostBall* cue = Rolling(0, V(0, 0, 4));
  // Read after Rolling has done its friction step, so that it matches the state the trace starts
  // from.
  const Fix64Vec3 start = cue->Position();
  MirrorPool::Path path;
  IPhysicsObject* hit = nullptr;
  ASSERT_TRUE(mirror->TryToGetSingleBallTraceBeforeCollision(0, &path, hit));
  EXPECT_EQ(hit, nullptr);
  // The points are the start, the position after the one traced frame, and the end of the roll,
  // which is reached in a single jump.
  ASSERT_EQ(path.size(), 3u);
  EXPECT_EQ(path[0], Engine::Vector3(start));
  EXPECT_EQ(path[2], Engine::Vector3(cue->Position()));
  EXPECT_EQ(cue->LinearVelocity(), Fix64Vec3::Zeros);
  EXPECT_EQ(cue->AngularVelocity(), Fix64Vec3::Zeros);
  // The ball must travel more than 4 units. As no object was hit, the path ended because the ball
  // came to rest.
  EXPECT_GT(cue->Position().z, start.z + Fix64(4));
}

TEST_F(Queries, ASingleBallTraceSolvesItsFirstContactAndMovesTheBallItHit) {
  Place({{0, V(0, 0, -9)}, {1, V(0, 0, -4)}});
  GhostBall* cue = mirror->GhostOf(0);
  GhostBall* one = mirror->GhostOf(1);
  cue->SetLinearVelocity(V(0, 0, 30));  // sliding all the way
  MirrorPool::Path path;
  IPhysicsObject* hit = nullptr;
  ASSERT_TRUE(mirror->TryToGetSingleBallTraceBeforeCollision(0, &path, hit));
  EXPECT_EQ(hit, one);
  // A sliding ball is followed frame by frame, which gives more points than the three of a
  // fast-forwarded roll.
  EXPECT_GT(path.size(), 3u);
  EXPECT_TRUE(one->IsAwake());
  EXPECT_GT(one->LinearVelocity().z, Fix64::Zero);  // the contact's impulse, already taken
  // The pending impulse is zero because it has already been turned into the velocity checked
  // above. Applying it again would count the contact twice.
  EXPECT_EQ(one->LinearImpulse(), Fix64Vec3::Zeros);
  // Consecutive points on the line toward the ball, never past the contact.
  for (std::size_t i = 1; i < path.size(); ++i) EXPECT_GE(path[i].z, path[i - 1].z) << i;
  // Ball 1 starts at z = -4, so contact is near z = -5. The limit leaves 0.1 of slack for the last
  // point.
  EXPECT_LT(path.back().z, -4.9f);
}

// ---- distance traces -------------------------------------------------------------------------

using PoolTest::TestBall;

// A test ball that comes to rest after a number of friction steps.
class StoppingBall : public TestBall {
 public:
  StoppingBall(Fix64Vec3 position, Fix64Vec3 velocity, int steps) : TestBall(0, position, velocity), steps_(steps) {}
  void VelocityIntegration(Fix64 dt) override {
    TestBall::VelocityIntegration(dt);
    // Checked after the base step, so with steps_ = 2 the ball sleeps as soon as the count of
    // integrations reads 2.
    if (integrations >= steps_) SetState(Orvane::PoolPhysics::BallState::Sleep);
  }

 private:
  int steps_;
};

// Gives the velocity along x that covers the displacement in one fixed time step.
Fix64Vec3 PerFrame(float displacement) {
  return Fix64Vec3(Fix64(displacement) / PhysicsConstants::FIXED_DELTA_TIME, Fix64::Zero, Fix64::Zero);
}

TEST_F(Queries, ADistanceTraceIsCutToItsLength) {
  TestBall ball(0, Fix64Vec3::Zeros, PerFrame(0.3f));
  MirrorPool::Path path;
  ASSERT_TRUE(mirror->DistanceTraceSingleBallWith(&ball, 1.0f, &path));
  // Steps of 0.3 reach 0.9 after three frames. The fourth would reach 1.2, so its point is pulled
  // back to 1.0.
  const float expected[] = {0.0f, 0.3f, 0.6f, 0.9f, 1.0f};
  ASSERT_EQ(path.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(path[i].x, expected[i], 1e-5f) << i;
    EXPECT_EQ(path[i].z, 0.0f) << i;
  }
  // The cast gives the null pointer the type of a path.
  EXPECT_FALSE(mirror->DistanceTraceSingleBallWith(&ball, 1.0f, static_cast<MirrorPool::Path*>(nullptr)));
  EXPECT_FALSE(mirror->DistanceTraceSingleBallWith(nullptr, 1.0f, &path));
}

TEST_F(Queries, ADistanceTraceOfAShortRunIsStretchedToItsLength) {
  struct Case {
    const char* name;
    int stopAfter;      // friction steps before it rests
    bool interact;      // the variant with interaction objects
    std::size_t points;
  };
  // The common variant records the start and one point per step, so 2 steps give 3 points, and a
  // ball that keeps moving ends at 25. The variant with objects gives 3 points for 3 steps, one
  // fewer than that rule.
  const Case cases[] = {{"common, rests after 2 steps", 2, false, 3},
                        {"common, runs out of points", 100, false, 25},
                        {"with interaction objects, rests after 3 steps", 3, true, 3}};
  // The list is empty: passing its address selects the variant, and there is nothing in it to hit.
  const std::vector<IPhysicsObject*> objects;
  for (const Case& c : cases) {
    StoppingBall ball(Fix64Vec3::Zeros, PerFrame(0.01f), c.stopAfter);
    MirrorPool::Path path;
    ASSERT_TRUE(c.interact ? mirror->DistanceTraceSingleBallWith(&ball, 2.0f, &path, &objects)
                           : mirror->DistanceTraceSingleBallWith(&ball, 2.0f, &path))
        << c.name;
    ASSERT_EQ(path.size(), c.points) << c.name;
    // At 0.01 per frame even 24 frames cover just 0.24, so the last point has to be moved out to
    // 2.0.
    EXPECT_NEAR(path.back().x, 2.0f, 1e-4f) << c.name;
  }
}

// A last segment of length zero (a ball that did not move in its last
// frame) has no direction to stretch along: its point stays where it is,
// never NaN or infinite.
TEST_F(Queries, ADistanceTraceWithAZeroLastSegmentKeepsItsPoint) {
  struct Case {
    const char* name;
    float maxPath;
    bool interact;
  };
  // The ball covers no distance, so a length of 1 asks for a stretch and a length of -1 for a cut.
  // Both would divide by the zero length of the last segment.
  const Case cases[] = {{"common, stretched", 1.0f, false},
                        {"common, cut (a negative length)", -1.0f, false},
                        {"with interaction objects", 1.0f, true}};
  const std::vector<IPhysicsObject*> objects;
  for (const Case& c : cases) {
    StoppingBall ball(V(2, 0, 3), Fix64Vec3::Zeros, 4);
    MirrorPool::Path path;
    ASSERT_TRUE(c.interact ? mirror->DistanceTraceSingleBallWith(&ball, c.maxPath, &path, &objects)
                           : mirror->DistanceTraceSingleBallWith(&ball, c.maxPath, &path))
        << c.name;
    // Makes sure that the loop below has a point to check.
    ASSERT_GE(path.size(), 1u) << c.name;
    for (const Engine::Vector3& p : path) {
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << c.name;
      EXPECT_EQ(p, Engine::Vector3(2, 0, 3)) << c.name;
    }
  }
}

TEST_F(Queries, ADistanceTraceWithInteractionObjectsStopsWhenTheBallOnlyRolls) {
  Place({{0, V(0, 0, -15)}});
  GhostBall* cue = Rolling(0, V(0, 0, 4));
  MirrorPool::Path path;
  const std::vector<IPhysicsObject*> objects;
  // The length of 3 is not reached: a lone start point has no segment to stretch.
  ASSERT_TRUE(mirror->DistanceTraceSingleBallWith(cue, 3.0f, &path, &objects));
  ASSERT_EQ(path.size(), 1u);  // rolling from the start: the start point alone
}

}  // namespace
