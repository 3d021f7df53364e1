// The table simulator's operations that the play of a match does not use:
// the ball-bed response (with and without the bed friction), the cushion
// elasticity blend, the three root finders, the ball-ball contact test, the
// sphere cast over the registered bodies, the position checksum and the
// clearing of the table outline.
//
// Golden raw values that are not worked out in a comment come from
// tests/simulator/model/operations_model.py.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/Vector3.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/Cushion.h"
#include "poolphysics/PhysicsConstants.h"
#include "poolphysics/Pocket.h"
#include "simulator/Collision.h"
#include "simulator/PhysicsSimulator.h"
#include "simulator/PoolHitFriction.h"

namespace {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::Collision;
using Orvane::PoolPhysics::Cushion;
using Orvane::PoolPhysics::PhysicsConstants;
using Orvane::PoolPhysics::PhysicsSimulator;
using Orvane::PoolPhysics::Pocket;
using Orvane::PoolPhysics::PoolHitFriction;

Fix64 U(uint64_t raw) { return Fix64::FromRaw(static_cast<int64_t>(raw)); }
Fix64 F(float value) { return Fix64(value); }
Fix64Vec3 V(float x, float y, float z) { return Fix64Vec3(x, y, z); }
Fix64Vec3 R3(uint64_t x, uint64_t y, uint64_t z) { return {U(x), U(y), U(z)}; }

constexpr uint64_t kNoTime = 0xDEADBEEF;  // a time that no finder may write on a miss
constexpr uint64_t kHalf = 0x0000000080000000;

// ---- root finders ---------------------------------------------------------------------

struct Circle2DCase {
  const char* name;
  float px, pz, vx, vz, r;
  uint64_t t;  // the time passed in
  bool hit;
  uint64_t expected;  // the time afterwards
};

// P = (-3, 0) moving by (4, 0) against r = 1: vv = 16, pv = -12,
// disc = 144 - 8 x 16 = 16, num = 12 - 4 = 8, t = 8 / 16 = 0.5.
const Circle2DCase kCircle2D[] = {
    {"head-on", -3, 0, 4, 0, 1, 0x100000000, true, kHalf},
    {"diagonal", -2.5f, 1.25f, 3, -0.5f, 1, 0x100000000, true, 0x00000000B0EDDF4C},
    // With (2, 0) the contact is exactly at the end of the frame: not earlier.
    {"contact at the end", -3, 0, 2, 0, 1, 0x100000000, false, 0x100000000},
    {"not earlier than t", -3, 0, 4, 0, 1, 0x40000000, false, 0x40000000},
    {"moving away", -3, 0, -4, 0, 1, kNoTime, false, kNoTime},
    {"out of reach", -10, 0, 4, 0, 1, kNoTime, false, kNoTime},
    // pp = 13, disc = 144 - 12 x 16 < 0.
    {"passing by", -3, 2, 4, 0, 1, kNoTime, false, kNoTime},
    {"no motion", -1, 0, 0, 0, 1, kNoTime, false, kNoTime},
};

TEST(SimulatorOperationsRoots, CircleInThePlane) {
  for (const Circle2DCase& c : kCircle2D) {
    SCOPED_TRACE(c.name);
    Fix64 t = U(c.t);
    EXPECT_EQ(PhysicsSimulator::FindSqrtRoot2D(F(c.px), F(c.pz), F(c.vx), F(c.vz), F(c.r), t), c.hit);
    EXPECT_EQ(t, U(c.expected));
  }
}

struct SphereCase {
  const char* name;
  Fix64Vec3 p, v;
  float r;
  uint64_t t;
  bool hit;
  uint64_t expected;
};

const SphereCase kSphere[] = {
    // As the circle: t = 0.5.
    {"head-on", V(-3, 0, 0), V(4, 0, 0), 1, 0x100000000, true, kHalf},
    {"with height", V(-2, 0.5f, 1), V(3, -0.25f, -1), 1, 0x100000000, true, 0x000000006D4F201E},
    // Straight down: the plane pre-check sees no motion but the point is
    // over the sphere; b = -12, vv = 16, c = 9 x 16 - 144 = 0, q = 16,
    // e = 12 - 4 = 8, t = 0.5.
    {"straight down", V(0, 3, 0), V(0, -4, 0), 1, 0x100000000, true, kHalf},
    {"moving away", V(-3, 0, 0), V(-4, 0, 0), 1, kNoTime, false, kNoTime},
    // c = 13 x 16 - 144 = 64 > q = 16.
    {"passing by", V(-3, 0, 2), V(4, 0, 0), 1, kNoTime, false, kNoTime},
    {"out of reach", V(-10, 0, 0), V(4, 0, 0), 1, kNoTime, false, kNoTime},
    {"no motion", V(-1, 0, 0), V(0, 0, 0), 1, kNoTime, false, kNoTime},
};

TEST(SimulatorOperationsRoots, Sphere) {
  for (const SphereCase& c : kSphere) {
    SCOPED_TRACE(c.name);
    Fix64 t = U(c.t);
    EXPECT_EQ(PhysicsSimulator::FindSqrtRoot(c.p, c.v, F(c.r), t), c.hit);
    EXPECT_EQ(t, U(c.expected));
  }
}

struct AimCase {
  const char* name;
  Fix64Vec3 p, v;
  float r;
  bool hit;
  uint64_t expected;  // 1 on every miss
};

// (0.8, 0, 0.6) normalised in fixed point.
const Fix64Vec3 kDiagonal = R3(0x00000000CCCCCCAF, 0, 0x00000000999999C3);

const AimCase kAim[] = {
    // From 5 before the centre along x with r = 1: a = 24, pv = -5,
    // b = 25 - 24 = 1, t = (5 - 1) / 1 = 4.
    {"straight at it", V(-5, 0, 0), V(1, 0, 0), 1, true, 0x400000000},
    // The time is in units of the direction's length: vv = 4, pv = -10,
    // b = 100 - 96 = 4, t = (10 - 2) / 4 = 2.
    {"long direction", V(-5, 0, 0), V(2, 0, 0), 1, true, 0x200000000},
    {"diagonal", V(-4, 0, -2.5f), kDiagonal, 1, true, 0x00000003C8927706},
    // The height plays no part.
    {"height ignored", V(-5, 7, 0), V(1, -3, 0), 1, true, 0x400000000},
    {"grazing", V(-5, 0, 1), V(1, 0, 0), 1, true, 0x500000000},
    {"line misses", V(-5, 0, 2), V(1, 0, 0), 1, false, 0x100000000},
    {"pointing away", V(5, 0, 0), V(1, 0, 0), 1, false, 0x100000000},
    {"starting inside", V(-0.5f, 0, 0), V(1, 0, 0), 1, false, 0x100000000},
    {"zero direction", V(-5, 0, 0), V(0, 0, 0), 1, false, 0x100000000},
    {"vertical direction", V(-5, 0, 0), V(0, 1, 0), 1, false, 0x100000000},
};

TEST(SimulatorOperationsRoots, RayAgainstACircle) {
  for (const AimCase& c : kAim) {
    SCOPED_TRACE(c.name);
    Fix64 t = U(kNoTime);
    EXPECT_EQ(PhysicsSimulator::FindSqrtRootAim(c.p, c.v, F(c.r), t), c.hit);
    EXPECT_EQ(t, U(c.expected));
  }
}

// A motion whose squared length comes out zero in fixed point (components
// below 2^-16) never meets anything, from any start near the body, and
// never divides by that zero; nor does a direction whose square sum wraps.
TEST(SimulatorOperationsRoots, MotionsWithoutSquaredLengthNeverDivide) {
  const int64_t tiny[] = {0, 1, -1, 65535, -65535, 4096};
  const Fix64Vec3 starts[] = {V(-1, 0, 0), V(-0.75f, 0, 0.5f), V(0, 0.5f, -0.9f), V(0.2f, 0, 0.3f)};
  for (const Fix64Vec3& p : starts) {
    for (int64_t x : tiny) {
      for (int64_t z : tiny) {
        for (int64_t y : {int64_t{0}, int64_t{-3}}) {
          const Fix64Vec3 v(Fix64::FromRaw(x), Fix64::FromRaw(y), Fix64::FromRaw(z));
          SCOPED_TRACE(::testing::Message() << "p " << p << " v raw " << x << ", " << y << ", " << z);
          Fix64 t = Fix64::One;
          EXPECT_NO_THROW(EXPECT_FALSE(PhysicsSimulator::FindSqrtRoot(p, v, Fix64::One, t)));
          EXPECT_EQ(t, Fix64::One);
          Fix64 t2 = Fix64::One;
          EXPECT_NO_THROW(EXPECT_FALSE(PhysicsSimulator::FindSqrtRoot2D(p.x, p.z, v.x, v.z, Fix64::One, t2)));
          EXPECT_EQ(t2, Fix64::One);
          Fix64 t3;
          EXPECT_NO_THROW(EXPECT_FALSE(PhysicsSimulator::FindSqrtRootAim(p, v, Fix64::One, t3)));
          EXPECT_EQ(t3, Fix64::One);
        }
      }
    }
  }
  // 50000^2 wraps below zero.
  Fix64 t;
  EXPECT_NO_THROW(EXPECT_FALSE(PhysicsSimulator::FindSqrtRootAim(V(-5, 0, 0), V(50000, 0, 0), Fix64::One, t)));
  EXPECT_EQ(t, Fix64::One);
}

// ---- with a scene --------------------------------------------------------------------------

class SimulatorOperations : public EngineTest::RuntimeFixture {
 protected:
  void SetUp() override { sim = PhysicsSimulator::Instance(); }
  void TearDown() override { PhysicsSimulator::m_poolHitFriction = PoolHitFriction::None; }

  Ball* MakeBall(int id, const Fix64Vec3& position) {
    Engine::SceneObject* object = Engine::SceneObject::Create("Ball" + std::to_string(id));
    Ball* ball = object->AddComponent<Ball>();
    ball->SetBallID(id);
    ball->SetPosition(position);
    ball->RefreshAABB();
    return ball;
  }
  Cushion* MakeCushion(std::vector<Engine::Vector3> corners, int index) {
    Engine::SceneObject* object = Engine::SceneObject::Create("Cushion" + std::to_string(index));
    return object->AddComponent<Cushion>(std::move(corners), index);
  }
  // A ball in the motion state of a frame: velocity, spin, frame
  // displacement (velocity x the step), impulses as given.
  static void Move(Ball& ball, const Fix64Vec3& p, const Fix64Vec3& v, const Fix64Vec3& w,
                   const Fix64Vec3& impulse = Fix64Vec3::Zeros) {
    ball.SetPosition(p);
    ball.SetLinearVelocity(v);
    ball.SetAngularVelocity(w);
    ball.SetVelocityInOneFrame(v * PhysicsConstants::FIXED_DELTA_TIME);
    ball.SetLinearImpulse(impulse);
    ball.SetAngularImpulse(Fix64Vec3::Zeros);
  }

  PhysicsSimulator* sim = nullptr;
};

// ---- the ball against the bed ----------------------------------------------------------------

struct BedCase {
  const char* name;
  bool real;
  Fix64Vec3 p, v, w, impulse;
  Fix64Vec3 frame;  // the frame displacement; Zeros: v x the step
  Fix64Vec3 expectedImpulse, expectedAngular;
};

const BedCase kBed[] = {
    // vn = 5, jn = 5 + max(0, (5 - 10) - 0.7) = 5: the fall is stopped.
    {"slow fall", false, V(0, 0, 0), V(0, -5, 0), V(0, 0, 0), V(0, 0, 0), {}, V(0, 5, 0), V(0, 0, 0)},
    // vn = 20, jn = 20 + ((20 - 10) - 20 x 0.14): a rebound of about 7.2.
    {"fast fall rebounds", false, V(0, 0, 0), V(0, -20, 0), V(0, 0, 0), V(0, 0, 0), {},
     R3(0, 0x0000001B33333300, 0), V(0, 0, 0)},
    // Slip and spin change nothing without the bed friction.
    {"no friction branch", false, V(0, 0, 0), V(3, -20, 1), V(2, 0.5f, -1), V(0, 0, 0), {},
     R3(0, 0x0000001B33333300, 0), V(0, 0, 0)},
    // Exactly reaching the bed counts.
    {"reaching the bed", false, V(0, 0.25f, 0), V(0, -5, 0), V(0, 0, 0), V(0, 0, 0), V(0, -0.25f, 0), V(0, 5, 0),
     V(0, 0, 0)},
    {"above the bed", false, V(0, 1, 0), V(0, -5, 0), V(0, 0, 0), V(0, 0, 0), {}, V(0, 0, 0), V(0, 0, 0)},
    {"moving up", false, V(0, -0.5f, 0), V(0, 5, 0), V(0, 0, 0), V(0, 0, 0), {}, V(0, 0, 0), V(0, 0, 0)},
    {"resting", false, V(0, 0, 0), V(0, 0, 0), V(0, 0, 0), V(0, 0, 0), {}, V(0, 0, 0), V(0, 0, 0)},
    // Contact point slip c = (3, 0, 1) + (0, 0.5, 0) x (2, 0.5, -1) = (2.5, 0, 0);
    // brake min(0.285714 x 2.5, 0.9 x 27.2) along -x; torque
    // ((F x (0, 0.5, 0)) x 1 / (0.4 x 0.23^2)).
    {"friction, sliding", true, V(0, 0, 0), V(3, -20, 1), V(2, 0.5f, -1), V(0, 0, 0), {},
     R3(0xFFFFFFFF49249E40, 0x0000001B33333300, 0), R3(0, 0, 0xFFFFFFEF1F2EFD0D)},
    // The impulses add to what the ball holds.
    {"friction, adds", true, V(0, 0, 0), V(0.5f, -4, 0), V(0, 0, 0), V(1, 0, 0), {},
     R3(0x00000000DB6DB940, 0x0000000400000000, 0), R3(0, 0, 0xFFFFFFFC9FD6329C)},
    // No slip: no direction for the brake, nothing added.
    {"friction, no slip", true, V(0, 0, 0), V(0, -5, 0), V(0, 0, 0), V(0, 0, 0), {}, V(0, 5, 0), V(0, 0, 0)},
};

TEST_F(SimulatorOperations, BedResponse) {
  for (const BedCase& c : kBed) {
    SCOPED_TRACE(c.name);
    PhysicsSimulator::m_poolHitFriction = c.real ? PoolHitFriction::Real : PoolHitFriction::None;
    Ball ball;
    Move(ball, c.p, c.v, c.w, c.impulse);
    if (c.frame != Fix64Vec3::Zeros) ball.SetVelocityInOneFrame(c.frame);
    sim->SolveBallPoolCollision(ball);
    EXPECT_EQ(ball.LinearImpulse(), c.expectedImpulse);
    EXPECT_EQ(ball.AngularImpulse(), c.expectedAngular);
    EXPECT_EQ(ball.LinearVelocity(), c.v);  // velocities change only at the frame's end
  }
}

TEST_F(SimulatorOperations, BedResponseForARecord) {
  Ball ball;
  Move(ball, V(0, 0, 0), V(0, -5, 0), V(0, 0, 0));
  ball.SetBallState(Ball::State::Sleep);
  Collision record;
  record.SetCollision(&ball, nullptr, F(0.25f), Fix64Vec3::UnitY, true);
  sim->BallPoolCollisionSolver(record);
  EXPECT_TRUE(ball.IsAwake());
  EXPECT_EQ(ball.TimeFactor(), F(0.25f));
  EXPECT_FALSE(record.IsUsed());
  EXPECT_EQ(record.TimeFactor(), F(0.25f));
  EXPECT_EQ(ball.LinearImpulse(), V(0, 5, 0));

  // A record whose moving body is no ball (or missing) is left alone.
  Pocket pocket(Fix64Vec3::Zeros, 1.0f, 0);
  for (IPhysicsObject* first :
       std::initializer_list<IPhysicsObject*>{&pocket, nullptr}) {
    Collision other;
    other.SetCollision(first, &ball, F(0.5f), Fix64Vec3::UnitY, true);
    sim->BallPoolCollisionSolver(other);
    EXPECT_TRUE(other.IsUsed());
  }
  EXPECT_EQ(ball.TimeFactor(), F(0.25f));
  EXPECT_EQ(ball.LinearImpulse(), V(0, 5, 0));
}

TEST_F(SimulatorOperations, BedResponseForAList) {
  Ball falling;
  Ball above;
  Move(falling, V(0, 0, 0), V(0, -20, 0), V(0, 0, 0));
  Move(above, V(0, 2, 0), V(0, -20, 0), V(0, 0, 0));
  const std::vector<Ball*> balls{&falling, nullptr, &above};
  sim->BallPoolCollisionSolver(balls);
  EXPECT_EQ(falling.LinearImpulse(), R3(0, 0x0000001B33333300, 0));
  EXPECT_EQ(above.LinearImpulse(), Fix64Vec3::Zeros);
}

// ---- the cushion elasticity blend ---------------------------------------------------------------

TEST_F(SimulatorOperations, ElasticReduceBlendsFromLowToHigh) {
  const Fix64 low = sim->CushionElasticReduce_1_LowSpeedLimit_VerAdv();    // 0.6
  const Fix64 high = sim->CushionElasticReduce_1_HighSpeedLimit_VerAdv();  // 0.14
  const Fix64 critical = sim->CushionElasticReduce_1_TransformSpeed_VerAdv();  // 7.5
  const struct {
    const char* name;
    Fix64 speed;
    Fix64 expected;
  } cases[] = {
      {"at rest", Fix64::Zero, low},
      {"one", Fix64::One, U(0x0000000089E60F5D)},
      // r = 0.5 exactly: 0.6 x 0.5 + 0.14 x 0.5.
      {"half the critical speed", critical / Fix64(2), U(0x000000005EB85220)},
      {"seven", Fix64(7), U(0x000000002BB0CF90)},
      {"the critical speed", critical, high},
      {"above", Fix64(100), high},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sim->GetElasticReduce_VerAdv(c.speed), c.expected);
  }
}

// ---- the ball-ball contact test ---------------------------------------------------------------------

TEST_F(SimulatorOperations, BallBallInsertTest) {
  Ball a;
  Ball b;
  const struct {
    const char* name;
    Fix64Vec3 pa, fa, pb, fb;
    bool hit;
    uint64_t t;
    Fix64Vec3 normal;
  } cases[] = {
      // P = (3, 0, 0), V = (-3.5, 0, 0), contact distance 1: vv = 12.25,
      // b = -10.5, c = 0, q = 12.25, e = 10.5 - 3.5 = 7, t = 7 / 12.25 = 4/7.
      {"head-on", V(0, 0, 0), V(0, 0, 0), V(3, 0, 0), V(-3.5f, 0, 0), true, 0x0000000092492492, V(1, 0, 0)},
      {"diagonal", V(0, 0, 0), V(1, 0, 0.5f), V(2, 0, 1), V(-1, 0, 0), true, 0x00000000A277D595,
       R3(0x00000000BB1054D7, 0, 0x00000000AEC41536)},
      {"separating", V(0, 0, 0), V(-1, 0, 0), V(1.5f, 0, 0), V(1, 0, 0), false, 0x100000000, V(0, 0, 0)},
      {"too slow", V(0, 0, 0), V(0, 0, 0), V(3, 0, 0), V(-1, 0, 0), false, 0x100000000, V(0, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    a.SetPosition(c.pa);
    a.SetVelocityInOneFrame(c.fa);
    b.SetPosition(c.pb);
    b.SetVelocityInOneFrame(c.fb);
    Fix64 t = Fix64::One;
    Fix64Vec3 normal = Fix64Vec3::Ones;
    EXPECT_EQ(PhysicsSimulator::BallBallInsertTest(&a, &b, t, normal), c.hit);
    EXPECT_EQ(t, U(c.t));
    EXPECT_EQ(normal, c.normal);
  }
  Fix64 t = Fix64::One;
  Fix64Vec3 normal;
  EXPECT_FALSE(PhysicsSimulator::BallBallInsertTest(&a, nullptr, t, normal));
  EXPECT_EQ(t, Fix64::One);
}

// ---- the sphere cast ----------------------------------------------------------------------------------

TEST_F(SimulatorOperations, SphereCastFindsTheNearestBody) {
  // Balls 1 to 4 at (5, 0, 0), (3, 0, 0.5), (8, 0, 0) and (12, 0, 3); a
  // cushion along z at x = 10 from z = -5 to 5, its normal towards -x.
  std::vector<Ball*> balls{MakeBall(1, V(5, 0, 0)), MakeBall(2, V(3, 0, 0.5f)), MakeBall(3, V(8, 0, 0)),
                           MakeBall(4, V(12, 0, 3))};
  for (Ball* ball : balls) ASSERT_TRUE(sim->AddBall(ball));
  Cushion* cushion = MakeCushion({Engine::Vector3(10, 0, -5), Engine::Vector3(10, 0, 5)}, 0);
  ASSERT_TRUE(sim->AddObject(cushion));
  ASSERT_EQ(sim->GetCushions().size(), 1u);
  ASSERT_EQ(cushion->FixedNormals().size(), 1u);
  EXPECT_EQ(cushion->FixedNormals()[0], V(-1, 0, 0));

  IPhysicsObject* const none = nullptr;
  const struct {
    const char* name;
    Fix64Vec3 pos, direction;
    bool onlyBalls;
    IPhysicsObject* expected;
  } cases[] = {
      // Ball 1 at 4, ball 2 at 3 - sqrt(0.75), ball 3 at 7: the middle one of
      // the list is the nearest.
      {"nearest ball", V(0, 0, 0), V(1, 0, 0), false, balls[1]},
      {"nearest ball, long direction", V(0, 0, 0), V(9, 0, 0), false, balls[1]},
      {"only balls", V(0, 0, 0), V(1, 0, 0), true, balls[1]},
      // The segment moved out by one radius is met at 9.5, before ball 4.
      {"edge before a ball", V(0, 0, 3), V(1, 0, 0), false, cushion},
      {"only balls look through the cushion", V(0, 0, 3), V(1, 0, 0), true, balls[3]},
      {"edge, slanting", V(1, 0, -9), V(1, 0, 1), false, cushion},
      // Beyond the ends of the segment only the end circles catch the ball.
      {"corner at the far end", V(0, 0, 5.25f), V(1, 0, 0), false, cushion},
      {"corner at the near end", V(0, 0, -5.25f), V(1, 0, 0), false, cushion},
      {"past the corner", V(0, 0, 5.6f), V(1, 0, 0), false, none},
      {"pointing away", V(0, 0, 0), V(-1, 0, 0), false, none},
      {"zero direction", V(0, 0, 0), V(0, 0, 0), false, none},
      {"straight up", V(0, 0, 0), V(0, 1, 0), false, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IPhysicsObject* aimed = balls[0];
    EXPECT_EQ(sim->CustomSphereCast(c.pos, c.direction, aimed, c.onlyBalls), c.expected != nullptr);
    EXPECT_EQ(aimed, c.expected);
  }
}

// ---- the checksum and the table outline ------------------------------------------------------------------

TEST_F(SimulatorOperations, PositionCheckSumAddsXAndZ) {
  EXPECT_EQ(PhysicsSimulator::GetPositionCheckSum({}), Fix64::Zero);
  Ball a;
  Ball b;
  a.SetPosition(V(1.5f, 0, 2.25f));   // 3.75
  b.SetPosition(V(-3, 7, 0.5f));      // -2.5, the height ignored
  const std::vector<Ball*> balls{&a, nullptr, &b};
  EXPECT_EQ(PhysicsSimulator::GetPositionCheckSum(balls), U(0x0000000140000000));  // 1.25
}

TEST_F(SimulatorOperations, ClearOutLineEmptiesTheListsAndTheEngineLayers) {
  Ball* ball = MakeBall(1, V(0, 0, 0));
  ASSERT_TRUE(sim->AddBall(ball));
  Cushion* cushion = MakeCushion({Engine::Vector3(10, 0, -5), Engine::Vector3(10, 0, 5)}, 0);
  ASSERT_TRUE(sim->AddObject(cushion));
  Engine::SceneObject* pocketObject = Engine::SceneObject::Create("Pocket0");
  Pocket* pocket = pocketObject->AddComponent<Pocket>(V(10, 0, 6), 1.0f, 0);
  ASSERT_TRUE(sim->AddObject(pocket));
  auto count = [](auto view) {
    int n = 0;
    for (auto* item : view) n += item != nullptr ? 1 : 0;
    return n;
  };
  ASSERT_EQ(count(sim->Engine().Cushions()), 1);
  ASSERT_EQ(count(sim->Engine().Pockets()), 1);

  sim->ClearOutLine();
  EXPECT_TRUE(sim->GetCushions().empty());
  EXPECT_TRUE(sim->GetPockets().empty());
  EXPECT_EQ(count(sim->Engine().Cushions()), 0);
  EXPECT_EQ(count(sim->Engine().Pockets()), 0);
  // The balls stay.
  EXPECT_EQ(sim->GetBalls().size(), 1u);
  EXPECT_EQ(count(sim->Engine().Balls()), 1);
  EXPECT_NO_THROW(sim->ClearOutLine());
}

}  // namespace
