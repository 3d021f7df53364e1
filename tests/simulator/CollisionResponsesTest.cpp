// The collision responses on real table balls: the basic ball-ball exchange,
// the whole ball-ball chain with its modifiers, the ball-ball solver's
// normal, the cushion response, the pocket response with its pot and record,
// the dispatch by kind, and the contact record with its adapter. Golden raw
// values come from tests/simulator/model/responses_model.py.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/Pocket.h"
#include "poolphysics/TestBodies.h"
#include "simulator/Collision.h"
#include "simulator/CollisionResponses.h"
#include "simulator/PhysicsSimulator.h"
#include "simulator/ResponseTestSupport.h"

namespace {

using namespace ResponseTest;
using Orvane::PoolPhysics::Collision;
using Orvane::PoolPhysics::CollisionResponses;
using Orvane::PoolPhysics::IBall;
using Orvane::PoolPhysics::IPocket;
using Orvane::PoolPhysics::PhysicsSimulator;
using Orvane::PoolPhysics::Pocket;

// Passed in as the contact normal by the tests that call a response directly, and expected back
// from the solver when the balls sit at x = 0 and x = 1.
const Fix64Vec3 kX = Fix64Vec3::UnitX;
// Raw values carry 32 fractional bits, so this is exactly the float 0.9f; 0.9 at full precision
// would end in 66 rather than 00. The comparisons are exact, so the last byte matters.
const Fix64 kElasticity = R(0xE6666600);

// Gives each test its own simulator, potted map and two table balls. Tests that loop over cases
// build local balls instead, so impulses and hit records from one case cannot leak into the next.
class Responses : public ::testing::Test {
 protected:
  PhysicsSimulator simulator;
  CollisionResponses::PottedBallMap potted;
  // Must stay below simulator and potted: members are constructed in declaration order, and this
  // one is handed both. Tests then change the simulator or read the map directly to see what the
  // responses use and write.
  CollisionResponses responses{simulator, potted};
  Ball ball0;
  Ball ball1;
};

// ---- the basic exchange ---------------------------------------------------------------

struct BasicCase {
  const char* name;
  BallSetup b0;
  BallSetup b1;
  Fix64Vec3 n;
  // Expected totals after the call, not changes: they include any impulse the setup already gave
  // the ball. Cases that exchange nothing leave them empty, and they are not read there.
  Fix64Vec3 imp0, imp1, aimp0, aimp1;
  // Selects what the loop compares with: the golden values when true, the ball's own setup and an
  // elasticity of one when false.
  bool exchanged;
};

// Worked through for the oblique case: the relative velocity (3.5, 0, 1.25) has 3.69 along n,
// giving the vector (3.3, 0, 1.65). Ball 0 goes from 0.125 to 0.125 - 3.3 = -3.175 in x, ball 1
// from 0 to 3.3. The summed spin (1.25, 1, 1.75) less its part along n is (-0.45, 1, 0.9); a tenth
// of that is subtracted from both, so ball 0's angular impulse in y goes from 0.5 to 0.4.
TEST_F(Responses, BasicExchange) {
  const Fix64Vec3 oblique = F3(1, 0, 0.5f).Normalize();
  // Pins the normal's raw value first and stops the test if it differs, so a rounding change in
  // Normalize shows up here and not as a puzzling impulse mismatch.
  ASSERT_EQ(oblique, R3(0xE4F92E2E, 0, 0x727C9717));
  const BasicCase cases[] = {
      // The whole closing speed passes along the normal.
      {"head-on", {{}, F3(4, 0, 0)}, {}, kX, R3(-0x400000000LL, 0, 0), R3(0x400000000, 0, 0), {}, {}, true},
      // Impulses add to what the balls already carry; a tenth of the summed
      // spin, less its part along n, leaves both balls.
      {"oblique with spin",
       {{}, F3(3, 0, 1.5f), F3(1.5f, -2, 0.75f), F3(0.125f, 0, -0.25f), F3(0, 0.5f, 0)},
       {{}, F3(-0.5f, 0, 0.25f), F3(-0.25f, 3, 1)},
       oblique,
       R3(-0x32CCCCCCDLL, 0, -0x1E6666666LL),
       R3(0x34CCCCCCD, 0, 0x1A6666666),
       R3(0xB851EBA, 0x66666660, -0x170A3D77LL),
       R3(0xB851EBA, -0x199999A0LL, -0x170A3D77LL),
       true},
      // Separating, touching with equal velocities, or without a normal:
      // nothing changes, not even the elasticity.
      {"separating", {{}, F3(-1, 0, 0)}, {{}, F3(1, 0, 0)}, kX, {}, {}, {}, {}, false},
      {"equal velocities", {{}, F3(2, 0, 1)}, {{}, F3(2, 0, 1)}, kX, {}, {}, {}, {}, false},
      {"zero normal", {{}, F3(4, 0, 0)}, {}, Fix64Vec3::Zeros, {}, {}, {}, {}, false},
  };
  for (const BasicCase& c : cases) {
    SCOPED_TRACE(c.name);
    Ball a;
    Ball b;
    Place(a, 0, c.b0);
    Place(b, 1, c.b1);
    responses.SolveBallBallCollision_Basic(&a, &b, c.n);
    if (c.exchanged) {
      EXPECT_EQ(a.LinearImpulse(), c.imp0);
      EXPECT_EQ(b.LinearImpulse(), c.imp1);
      EXPECT_EQ(a.AngularImpulse(), c.aimp0);
      EXPECT_EQ(b.AngularImpulse(), c.aimp1);
      EXPECT_EQ(a.BallElasticity(), kElasticity);
      EXPECT_EQ(b.BallElasticity(), kElasticity);
    } else {
      // The setup's own impulses are the reference, so the check also holds for a case that starts
      // with non-zero impulses.
      EXPECT_EQ(a.LinearImpulse(), c.b0.impulse);
      EXPECT_EQ(b.LinearImpulse(), c.b1.impulse);
      EXPECT_EQ(a.AngularImpulse(), c.b0.angularImpulse);
      EXPECT_EQ(b.AngularImpulse(), c.b1.angularImpulse);
      EXPECT_EQ(a.BallElasticity(), Fix64::One);
      EXPECT_EQ(b.BallElasticity(), Fix64::One);
    }
  }
}

// Uses a value other than the default to show that the elasticity stored on the balls is read from
// the simulator at the time of the call; the responses object was built before the setter ran.
TEST_F(Responses, TheElasticityIsTheSimulatorsValue) {
  simulator.SetBallElasticity(Fix64(0.5f));
  Place(ball0, 0, {{}, F3(4, 0, 0)});
  Place(ball1, 1, {});
  responses.SolveBallBallCollision_Basic(&ball0, &ball1, kX);
  EXPECT_EQ(ball0.BallElasticity(), Fix64(0.5f));
  EXPECT_EQ(ball1.BallElasticity(), Fix64(0.5f));
}

// ---- the whole ball-ball chain ------------------------------------------------------------

struct ChainCase {
  const char* name;
  BallSetup b0;
  BallSetup b1;
  // Rolling counts set on the balls before the hit. Left empty they are zero, as in the soft taps.
  Fix64 count0, count1;
  Fix64Vec3 n;
  Fix64Vec3 imp0, imp1;
  // One value for both balls, because the chain leaves them with the same count: 0.25 and 0.75
  // both become 0.75.
  Fix64 count;
};

// In the soft tap the closing speed is 0.02: the resting ball gets 0.02 * 0.05 = 0.001 and the
// moving ball -0.02 * 1.05 = -0.021, which turns it back at 0.001. In the glancing hit 20 along x
// has 3.92 along n, so the fast ball takes (-0.769, 0, -3.846) in full while the resting ball gets
// about 61.5 per cent of it, (0.473, 0, 2.366). The two impulses are therefore not equal and
// opposite here.
TEST_F(Responses, BallBallChainRunsEveryModifierInOrder) {
  const Fix64Vec3 glancing = F3(0.2f, 0, 1).Normalize();
  ASSERT_EQ(glancing, R3(0x3234AACF, 0, 0xFB0755CC));
  const ChainCase cases[] = {
      // A soft tap of a resting ball: it keeps 5 per cent, the moving ball
      // rebounds with 5 per cent more.
      {"soft tap, vice rests", {{}, F3(0.02f, 0, 0)}, {}, {}, {}, kX, R3(-0x5604187LL, 0, 0), R3(0x418937, 0, 0), {}},
      // The same tap with the resting ball as the main ball of the pair.
      {"soft tap, main rests", {}, {{}, F3(-0.02f, 0, 0)}, {}, {}, kX, R3(-0x418938LL, 0, 0), R3(0x5604188, 0, 0), {}},
      // A thin hit of a fast ball: the resting ball's share is cut by the
      // high-speed reducer; both take the larger rolling count.
      {"glancing fast hit",
       {{}, F3(20, 0, 0)},
       {},
       Fix64(0.25f),
       Fix64(0.75f),
       glancing,
       R3(-0xC4EC4F25LL, 0, -0x3D89D8AC6LL),
       R3(0x7924A1DF, 0, 0x25DB728C7),
       R(0xC0000000)},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    Ball a;
    Ball b;
    Place(a, 0, c.b0);
    Place(b, 1, c.b1);
    // Set after Place, so that the placement cannot overwrite the counts the case asks for.
    a.SetSimulationCount(c.count0);
    b.SetSimulationCount(c.count1);
    responses.SolveBallBallCollision(&a, &b, c.n);
    EXPECT_EQ(a.LinearImpulse(), c.imp0);
    EXPECT_EQ(b.LinearImpulse(), c.imp1);
    EXPECT_EQ(a.SimulationCount(), c.count);
    EXPECT_EQ(b.SimulationCount(), c.count);
    // Each ball records the other, whichever of the two was moving.
    EXPECT_EQ(a.LastHitObject(), &b);
    EXPECT_EQ(b.LastHitObject(), &a);
  }
}

// The balls move apart at 3 along the normal, so the basic exchange does nothing, yet the chain
// still runs its recording step. A shortcut that returned early for separating balls would break
// this.
TEST_F(Responses, LateralCorrectionRecordsEvenWhenTheBallsSeparate) {
  Place(ball0, 0, {{}, F3(-1, 0, 0)});
  Place(ball1, 1, {{}, F3(2, 0, 0)});
  responses.SolveBallBallCollision(&ball0, &ball1, kX);
  EXPECT_EQ(ball0.LinearImpulse(), Fix64Vec3::Zeros);
  EXPECT_EQ(ball0.LastHitObject(), &ball1);
  EXPECT_EQ(ball1.LastHitObject(), &ball0);
  // With no impulse given, the recorded lateral velocity is simply the ball's own velocity.
  EXPECT_EQ(ball0.LateralVelocity(), F3(-1, 0, 0));
  EXPECT_FALSE(ball0.IsLateralCorrectRequired());
  // A second hit of the same pair sets both balls' pending correction.
  responses.SolveBallBallCollision(&ball0, &ball1, kX);
  EXPECT_TRUE(ball0.IsLateralCorrectRequired());
  EXPECT_TRUE(ball1.IsLateralCorrectRequired());
}

// ---- the ball-ball solver --------------------------------------------------------------------

TEST_F(Responses, BallBallSolverUsesTheLineOfCentresAtTheContact) {
  // At t = 0.25 the centres are at (0.05, 0, 0.0125) and (1.075, 0, 0.3), so the line between them
  // is (1.025, 0, 0.2875), which normalizes to about (0.963, 0, 0.270). Using the start positions
  // instead would give a slightly different normal and fail the raw comparison.
  Place(ball0, 0, {{}, F3(12, 0, 3), F3(0, 1, 0)});
  Place(ball1, 1, {F3(1.1f, 0, 0.3f), F3(-6, 0, 0)});
  ball0.SetVelocityInOneFrame(F3(0.2f, 0, 0.05f));
  ball1.SetVelocityInOneFrame(F3(-0.1f, 0, 0));
  ball0.SetSimulationCount(Fix64(0.5f));
  ball1.SetSimulationCount(Fix64(0.125f));
  Fix64 t = Fix64(0.25f);
  // Deliberately not a unit vector along the line of centres: the solver has to replace it, and a
  // solver that trusted the incoming value would be caught.
  Fix64Vec3 n = Fix64Vec3::Ones;  // as the engine hands it over
  responses.BallBallCollisionSolver(&ball0, &ball1, t, n);

  EXPECT_EQ(n, R3(0xF67CCFB8, 0, 0x45230227));  // written back for the later hooks
  EXPECT_EQ(ball0.TimeFactor(), Fix64(0.25f));
  EXPECT_EQ(ball1.TimeFactor(), Fix64(0.25f));
  // The relative velocity (18, 0, 3) has about 18.14 along the normal, which gives (17.47, 0,
  // 4.90): subtracted from ball 0, added to ball 1.
  EXPECT_EQ(ball0.LinearImpulse(), R3(-0x11779E0475LL, 0, -0x4E63BF00FLL));
  EXPECT_EQ(ball1.LinearImpulse(), R3(0x11779E0475, 0, 0x4E63BF00F));
  EXPECT_EQ(ball0.AngularImpulse(), R3(0, -0x199999A0LL, 0));
  EXPECT_EQ(ball1.AngularImpulse(), R3(0, -0x199999A0LL, 0));
  // These match each ball's velocity plus half its new impulse. For ball 1, x is -6 + 17.467 / 2 =
  // 2.733 and z is 0 + 4.899 / 2 = 2.450.
  EXPECT_EQ(ball0.LateralVelocity(), R3(0x34430FDC5, 0, 0x8CE207F8));
  EXPECT_EQ(ball1.LateralVelocity(), R3(0x2BBCF023B, 0, 0x2731DF808));
  EXPECT_EQ(ball0.SimulationCount(), Fix64(0.5f));
  EXPECT_EQ(ball1.SimulationCount(), Fix64(0.5f));
}

// The sleeping ball must be woken fully, with its rolling flag cleared, even by a tap so soft that
// it receives just 0.001. The cushion solver treats that flag differently.
TEST_F(Responses, BallBallSolverWakesBothBalls) {
  Place(ball0, 0, {{}, F3(0.02f, 0, 0)});
  Place(ball1, 1, {F3(1, 0, 0)});
  ball1.SetIsAwake(false);  // asleep, only rolling
  ASSERT_TRUE(ball1.IsOnlyRolling());
  Fix64 t = Fix64::One;
  Fix64Vec3 n = Fix64Vec3::Ones;
  responses.BallBallCollisionSolver(&ball0, &ball1, t, n);
  EXPECT_EQ(n, kX);
  EXPECT_TRUE(ball1.IsAwake());
  EXPECT_FALSE(ball1.IsOnlyRolling());
  EXPECT_EQ(ball1.LinearImpulse(), R3(0x418937, 0, 0));
}

// ---- the cushion -------------------------------------------------------------------------------

struct CushionCase {
  const char* name;
  BallSetup ball;
  Fix64Vec3 n;
  Fix64Vec3 imp, aimp;
};

// For the sliding case w x n is (2, -0.5, 0); times 0.071 that is (0.142, -0.0355, 0). The x
// impulse is then -3 * 0.14 + 0.142 = -0.278. Head-on impulses must cancel the incoming speed as
// well as return part of it: 7.5 * 1.86 = 13.95 and 10 * 1.86 = 18.6, but 0.01 * 1.4 = 0.014 for
// the very soft hit.
TEST_F(Responses, CushionResponse) {
  const Fix64Vec3 oblique = F3(0.3f, 0, 1).Normalize();
  ASSERT_EQ(oblique, R3(0x498FA1B8, 0, 0xF5341A6D));
  const Fix64Vec3 z = Fix64Vec3::UnitZ;
  const CushionCase cases[] = {
      // Along the cushion: no normal velocity, 14 per cent of the velocity
      // along it taken, (w x n) * 0.071 added, half the spin taken.
      {"sliding along", {{}, F3(3, 0, 0), F3(0.5f, 2, -1)}, z, R3(-0x472B0200LL, -0x9168730LL, 0),
       R3(-0x40000000LL, -0x100000000LL, 0x80000000)},
      // Head-on at 7.5 and above: 86 per cent of the normal speed comes back.
      {"head-on 7.5", {{}, F3(0, 0, -7.5f)}, z, R3(0, 0, 0xDF3333320), {}},
      {"head-on 10", {{}, F3(0, 0, -10)}, z, R3(0, 0, 0x1299999980), {}},
      // Very soft: about 40 per cent comes back.
      {"head-on 0.01", {{}, F3(0, 0, -0.01f)}, z, R3(0, 0, 0x395E7EA), {}},
      {"oblique with spin", {{}, F3(2, 0, -3), F3(1, -4, 2), F3(0.5f, 0, 0.25f)}, oblique,
       R3(0xDF975B2D, -0x6F6BA4ALL, 0x3D61BAD1F), R3(-0x80000000LL, 0x200000000, -0x100000000LL)},
  };
  for (const CushionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Ball ball;
    Place(ball, 0, c.ball);
    // The cushion argument may be null here: this response works from the ball and the normal
    // alone.
    responses.SolveBallCushionCollision(&ball, nullptr, c.n);
    EXPECT_EQ(ball.LinearImpulse(), c.imp);
    EXPECT_EQ(ball.AngularImpulse(), c.aimp);
  }
}

TEST_F(Responses, CushionSolverWakesTheBallKeepingItsRollingFlag) {
  PoolTest::TestWall wall(0, Fix64(5));
  Place(ball0, 0, {{}, F3(0, 0, -7.5f)});
  Place(ball1, 1, {});
  ball0.RecordHitObject(&ball1, Fix64Vec3::Zeros);
  // The repeated hit on the same ball is what raises the pending lateral correction; a single
  // record would leave nothing for the cushion to clear.
  ball0.RecordHitObject(&ball1, Fix64Vec3::Zeros);
  ASSERT_TRUE(ball0.IsLateralCorrectRequired());
  ball0.SetIsAwake(false);
  ASSERT_TRUE(ball0.IsOnlyRolling());

  Fix64 t = Fix64(0.75f);
  Fix64Vec3 n = Fix64Vec3::UnitZ;
  responses.BallCushionCollisionSolver(&ball0, &wall, t, n);
  EXPECT_TRUE(ball0.IsAwake());
  EXPECT_TRUE(ball0.IsOnlyRolling());  // set awake directly, not woken
  EXPECT_EQ(ball0.TimeFactor(), Fix64(0.75f));
  // Unlike the ball-ball solver, this one uses the normal it is given and leaves it as it was.
  EXPECT_EQ(n, Fix64Vec3::UnitZ);
  EXPECT_EQ(ball0.LinearImpulse(), R3(0, 0, 0xDF3333320));
  // A cushion contact ends the run of hits between the same two balls: the pending correction is
  // dropped and the last hit object forgotten.
  EXPECT_FALSE(ball0.IsLateralCorrectRequired());
  EXPECT_EQ(ball0.LastHitObject(), nullptr);
}

// ---- the pocket ----------------------------------------------------------------------------------

struct PotRecord {
  // The arguments of one pot event, kept in order of arrival so that the test can check both the
  // count and the pocket that raised it.
  IBall* ball;
  IPocket* pocket;
};

TEST_F(Responses, PocketResponsePotsAndRecordsTheBall) {
  Pocket first(F3(10, 0, 0), 1.0f, 0);
  Pocket second(F3(-10, 0, 0), 1.0f, 1);
  std::vector<PotRecord> pots;
  const auto record = [&pots](IBall* b, IPocket* p) { pots.push_back({b, p}); };
  first.EventOnPot().Add(&pots, record);
  second.EventOnPot().Add(&pots, record);

  Place(ball0, 3, {F3(1, 0, 2), F3(30, 0, -15)});
  ball0.SetVelocityInOneFrame(F3(0.5f, 0, -0.25f));
  ball0.SetIsAwake(false);
  Fix64 t = Fix64(0.5f);
  Fix64Vec3 n = Fix64Vec3::Ones;
  // The ball is moved along its motion for the frame, not its velocity: (1, 0, 2) + 0.5 * (0.5, 0,
  // -0.25) = (1.25, 0, 1.875).
  responses.BallPocketCollisionSolver(&ball0, &first, t, n);

  EXPECT_EQ(ball0.Position(), F3(1.25f, 0, 1.875f));  // where it meets the pocket
  EXPECT_TRUE(ball0.IsPotted());
  ASSERT_EQ(pots.size(), 1u);
  EXPECT_EQ(pots[0].ball, &ball0);
  EXPECT_EQ(pots[0].pocket, &first);
  ASSERT_EQ(potted.Count(), 1);
  EXPECT_EQ(potted.At(&ball0), &first);

  // Potted again elsewhere: one entry, the later pocket.
  responses.PotTheBall(&ball0, &second);
  // The second pot still raises its event although the ball is already potted; the map, keyed by
  // ball, replaces the pocket instead of adding an entry.
  ASSERT_EQ(pots.size(), 2u);
  EXPECT_EQ(pots[1].pocket, &second);
  ASSERT_EQ(potted.Count(), 1);
  EXPECT_EQ(potted.At(&ball0), &second);
}

TEST_F(Responses, PotWithoutBallOrPocketChangesNothing) {
  Pocket pocket(F3(10, 0, 0), 1.0f, 0);
  int events = 0;
  pocket.EventOnPot().Add(&events, [&events](IBall*, IPocket*) { ++events; });
  // A null ball or a null pocket is accepted and ignored: no event, no map entry, no potted flag.
  responses.PotTheBall(nullptr, &pocket);
  responses.PotTheBall(&ball0, nullptr);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(potted.Count(), 0);
  EXPECT_FALSE(ball0.IsPotted());

  // A pocket that is not a table pocket is not potted into.
  PoolTest::TestPocket other(0, F3(10, 0, 0), Fix64::One);
  Place(ball0, 0, {F3(1, 0, 2)});
  ball0.SetVelocityInOneFrame(F3(0.5f, 0, 0));
  Fix64 t = Fix64::One;
  Fix64Vec3 n = Fix64Vec3::Ones;
  // The kind is checked before the ball is moved; otherwise it would end at (1.5, 0, 2) without
  // being potted.
  responses.BallPocketCollisionSolver(&ball0, &other, t, n);
  EXPECT_EQ(ball0.Position(), F3(1, 0, 2));
  EXPECT_FALSE(ball0.IsPotted());
}

// Same members as the plain fixture, but on top of the engine runtime, which the test needs to
// create scene objects and destroy one.
class ResponsesInScene : public EngineTest::RuntimeFixture {
 protected:
  PhysicsSimulator simulator;
  CollisionResponses::PottedBallMap potted;
  CollisionResponses responses{simulator, potted};
};

TEST_F(ResponsesInScene, ABallBeingDestroyedIsPottedButNotRecorded) {
  Pocket pocket(F3(10, 0, 0), 1.0f, 0);
  int events = 0;
  pocket.EventOnPot().Add(&events, [&events](IBall*, IPocket*) { ++events; });
  Engine::SceneObject* going = Engine::SceneObject::Create("Going");
  Ball* leaving = going->AddComponent<Ball>();
  Engine::SceneObject* staying = Engine::SceneObject::Create("Staying");
  Ball* kept = staying->AddComponent<Ball>();
  // The component is still readable after this call, so the test can pot a ball whose object is
  // already on its way out.
  going->Destroy();

  responses.PotTheBall(leaving, &pocket);
  responses.PotTheBall(kept, &pocket);
  EXPECT_EQ(events, 2);
  EXPECT_TRUE(leaving->IsPotted());
  // Both pots raise the event and set the flag, but the map takes just the surviving ball, so it
  // does not hold a pointer to a ball about to go away.
  ASSERT_EQ(potted.Count(), 1);
  EXPECT_TRUE(potted.ContainsKey(kept));
  // Comes last because the leaving ball must not be read once the frame has run.
  Frame();
}

// ---- the dispatch ----------------------------------------------------------------------------------

// A body of no kind the responses know.
class PlainBody : public PhysicsObject {
 public:
  int ColliIndex() const override { return 0; }
  bool IsKinematic() const override { return true; }
  void SetIsKinematic(bool) override {}
  Fix64Vec3 Position() const override { return {}; }
  void SetPosition(const Fix64Vec3&) override {}
  const FixedMath::Region3::IFixAABB3* GetBound() const override { return &box_; }
  bool TryCheckColliding(IPhysicsObject*, Fix64&, Fix64Vec3&, bool& result) override {
    result = false;
    return true;
  }

 private:
  FixedMath::Region3::FixRegion3 box_;
};

TEST_F(Responses, SingleCollisionSolveGoesByTheKindOfTheOtherBody) {
  PoolTest::TestWall wall(0, Fix64(5));
  Pocket pocket(F3(10, 0, 0), 1.0f, 0);
  PlainBody plain;
  // Serves in both roles: as the other body in one step and as the main body in another. It is a
  // ball by interface but not the table ball type the responses work on.
  PoolTest::TestBall foreign(2, F3(3, 0, 0), F3(-4, 0, 0));

  enum class Effect { None, Exchange, Cushion, Pot };
  struct Step {
    const char* name;
    bool mainIsTableBall;
    IPhysicsObject* vice;  // the other body; ball1 stands for a fresh table ball
    Effect effect;
  };
  const Step steps[] = {
      {"no other body", true, nullptr, Effect::None},
      {"a body of another kind", true, &plain, Effect::None},
      {"a ball that is not a table ball", true, &foreign, Effect::None},
      {"a main body that is not a table ball", false, &ball1, Effect::None},
      {"a table ball", true, &ball1, Effect::Exchange},
      {"a cushion", true, &wall, Effect::Cushion},
      {"a pocket", true, &pocket, Effect::Pot},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    Ball a;
    Ball b;
    // The exchange needs motion along x towards the second ball at x = 1; the remaining steps use
    // the head-on cushion speed, whose answer 13.95 is known from the cushion cases.
    Place(a, 0, {{}, s.effect == Effect::Exchange ? F3(4, 0, 0) : F3(0, 0, -7.5f)});
    Place(b, 1, {F3(1, 0, 0)});
    IPhysicsObject* main = s.mainIsTableBall ? static_cast<IPhysicsObject*>(&a) : &foreign;
    // The address of ball1 is just a marker in the table; it is swapped for this pass's own ball,
    // which carries no impulse from earlier steps.
    IPhysicsObject* vice = s.vice == &ball1 ? &b : s.vice;
    Fix64 t = Fix64(0.5f);
    // Passed straight to the cushion response, while the ball-ball solver has to overwrite it with
    // the line of centres along x.
    Fix64Vec3 n = Fix64Vec3::UnitZ;
    responses.SingleCollisionSolve(main, vice, t, n);
    switch (s.effect) {
      case Effect::None:
        EXPECT_EQ(a.LinearImpulse(), Fix64Vec3::Zeros);
        EXPECT_EQ(b.LinearImpulse(), Fix64Vec3::Zeros);
        // A contact time of one is the untouched value; since 0.5 was handed in, a solver that ran
        // by mistake would show here.
        EXPECT_EQ(a.TimeFactor(), Fix64::One);
        EXPECT_EQ(b.TimeFactor(), Fix64::One);
        break;
      case Effect::Exchange:
        EXPECT_EQ(n, kX);
        EXPECT_EQ(a.LinearImpulse(), R3(-0x400000000LL, 0, 0));
        EXPECT_EQ(b.LinearImpulse(), R3(0x400000000, 0, 0));
        break;
      case Effect::Cushion:
        EXPECT_EQ(a.LinearImpulse(), R3(0, 0, 0xDF3333320));
        break;
      case Effect::Pot:
        EXPECT_TRUE(a.IsPotted());
        EXPECT_EQ(potted.At(&a), &pocket);
        break;
    }
    // The ball and cushion responses set the contact time; the pocket
    // response moves the ball to the contact point instead.
    if (s.effect == Effect::Exchange || s.effect == Effect::Cushion) {
      EXPECT_EQ(a.TimeFactor(), Fix64(0.5f));
    }
    if (s.effect != Effect::Pot) {
      EXPECT_FALSE(a.IsPotted());
    }
    // The map is keyed by the address of a ball that dies at the end of this pass, so the entry
    // must go before the next pass builds new balls.
    potted.Clear();
  }
}

// ---- the contact record ------------------------------------------------------------------------------

TEST(CollisionRecord, ValuesAndRelease) {
  Ball a;
  Ball b;
  // Records come from a shared pool and are handed back with Release, so each GetNew in this test
  // is paired with one.
  Collision* record = Collision::GetNew();
  record->SetCollision(&a, &b, Fix64(0.25f), Fix64Vec3::Ones, true);
  EXPECT_TRUE(record->IsUsed());
  EXPECT_EQ(record->Object1(), &a);
  EXPECT_EQ(record->object2(), static_cast<PhysicsObject*>(&b));
  EXPECT_EQ(record->t(), Fix64(0.25f));
  EXPECT_EQ(record->normal(), Fix64Vec3::Ones);
  // Leaving out the last argument keeps the flag as it was, while the objects, time and normal are
  // replaced.
  record->SetCollision(&b, &a, Fix64::One, Fix64Vec3::UnitX);  // the used flag stays
  EXPECT_TRUE(record->IsUsed());
  EXPECT_EQ(record->Object1(), &b);

  Collision* copy = Collision::GetNew();
  copy->SetCollision(*record);
  // Copying takes the objects, time and normal but not the used flag, which is still set on the
  // source.
  EXPECT_FALSE(copy->IsUsed());
  EXPECT_EQ(copy->Object2(), &a);
  EXPECT_EQ(copy->TimeFactor(), Fix64::One);
  EXPECT_EQ(copy->Normal(), Fix64Vec3::UnitX);
  // Released before the other record on purpose: the pool hands back the latest release first, and
  // the check on the reused record below depends on this order.
  copy->Release();

  record->Release();
  EXPECT_FALSE(record->IsUsed());
  EXPECT_EQ(record->Object1(), nullptr);
  EXPECT_EQ(record->Object2(), nullptr);
  Collision* again = Collision::GetNew();
  EXPECT_EQ(again, record);  // the most recently released record
  EXPECT_EQ(again->ToString(), "Orvane.PoolPhysics.PhysicsSimulator+Collision");
  again->Release();
}

// The adapter takes the record by reference, but the solver's changes to time and normal stay in
// copies. What does change is the used flag, set to true above and false after the call, and the
// balls themselves.
TEST_F(Responses, AdapterRunsAResponseOnCopiesOfTheRecord) {
  Place(ball0, 0, {{}, F3(4, 0, 0)});
  Place(ball1, 1, {F3(1, 0, 0)});
  Collision* record = Collision::GetNew();
  record->SetCollision(&ball0, &ball1, Fix64(0.25f), Fix64Vec3::Ones, true);
  responses.CollisionSolverAdapter(*record, &CollisionResponses::BallBallCollisionSolver);
  EXPECT_FALSE(record->IsUsed());
  EXPECT_EQ(record->Normal(), Fix64Vec3::Ones);  // the solver wrote its copy only
  EXPECT_EQ(record->TimeFactor(), Fix64(0.25f));
  EXPECT_EQ(ball0.TimeFactor(), Fix64(0.25f));
  EXPECT_EQ(ball0.LinearImpulse(), R3(-0x400000000LL, 0, 0));
  record->Release();
}

}  // namespace
