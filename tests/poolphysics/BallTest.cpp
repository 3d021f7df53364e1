// The ball body: friction steps, the stop test, the end-of-step summary, the
// swept ball-ball test, states, the lateral-correction record, the exchange
// with other balls, registration with the simulator and the return to the
// rules, and its scene behaviour.
//
// Golden raw values come from tests/poolphysics/model/table_model.py, an
// independent model of the fixed-point arithmetic (ball_goldens).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "fixedmath/Region3/FixRegion3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/FakeTableServices.h"
#include "poolphysics/PhysicsConstants.h"

namespace {

using namespace PoolTest;
using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::BallConstraint;
using Orvane::PoolPhysics::IBall;
using PC = Orvane::PoolPhysics::PhysicsConstants;
using State = Ball::State;

const Fix64 DT = PC::FIXED_DELTA_TIME;

// Builds a ball through its public setters; state the arguments do not cover, such as the time
// factor and the constraint, keeps its constructed value. A nonzero velocity or spin also wakes a
// ball that is asleep.
std::unique_ptr<Ball> MovingBall(const Fix64Vec3& position, const Fix64Vec3& velocity, const Fix64Vec3& spin) {
  auto ball = std::make_unique<Ball>();
  ball->SetPosition(position);
  ball->SetLinearVelocity(velocity);
  ball->SetAngularVelocity(spin);
  return ball;
}

// ---- one friction step ----------------------------------------------------------

struct FrictionCase {
  const char* name;
  Fix64Vec3 velocity;
  Fix64Vec3 spin;
  // Held as raw bits, like countAfter, and turned into a Fix64 with URaw, so that a change in the
  // last bit of the count shows up.
  uint64_t count;
  bool rolling;
  Fix64Vec3 velocityAfter;
  Fix64Vec3 spinAfter;
  // The displacement over the whole step, taken from the velocity after friction: in the slide row
  // about 2.939 in x becomes 0.049.
  Fix64Vec3 frame;
  uint64_t countAfter;
};

TEST(BallFriction, OneStepMatchesTheModel) {
  // As a signed raw value this is a spin of -1.54. With a radius of 0.5 it takes 0.77 off the
  // ball's speed of 1 at the contact point, leaving 0.23. Adding 4 raw units to the spin raises
  // the contact speed by 2 raw units, enough to make the ball slide.
  const uint64_t atMinimum = 0xFFFFFFFE75C28F80;  // contact speed exactly MIN_CONTACT_VELOCITY
  // Rolling without slip towards +x at speed 1 needs a spin of -2 about z, as 1 - 2 * 0.5 = 0 at
  // the contact point; the 0.75 about the vertical axis does not count towards it. With a count of
  // 0.5 the step first adds about 0.00009, then scales speed and spin by exp(-0.50009), about
  // 0.6065. A sliding row leaves the count at 0.
  const FrictionCase cases[] = {
      {"slide", F3(3, 0, 4), F3(0, 0, 0), 0, false, URaw3(0x2F0512A84, 0, 0x3EB16E35B),
       URaw3(0x4C649336, 0, 0xFFFFFFFFC6B49196), URaw3(0x0C8A872D, 0, 0x10B8B43C), 0},
      {"backspin", F3(2, 0, 0), F3(0, 0, 8), 0, false, URaw3(0x1E6442109, 0, 0), URaw3(0, 0, 0x782258B2D),
       URaw3(0x081B2681, 0, 0), 0},
      {"roll", F3(1, 0, 0), F3(0, 0.75f, -2), 0, true, URaw3(0xFFFA1A1E, 0, 0),
       URaw3(0, 0xBFFB9396, 0xFFFFFFFE000BCBC4), URaw3(0x04446304, 0, 0), 0x5E5F3},
      {"roll with count 0.5", F3(1, 0, 0), F3(0, 0.75f, -2), 0x80000000, true, URaw3(0x9B420411, 0, 0),
       URaw3(0, 0x7471830C, 0xFFFFFFFEC97BF7DE), URaw3(0x029690EA, 0, 0), 0x8005E5F3},
      // A contact speed whose square equals MIN_CONTACT_VELOCITY_SQUARED rolls.
      {"contact at minimum", F3(1, 0, 0), URaw3(0, 0, atMinimum), 0, true, URaw3(0xFFFA1A1E, 0, 0),
       URaw3(0, 0, 0xFFFFFFFE000BCBC4), URaw3(0x04446304, 0, 0), 0x5E5F3},
      {"contact above minimum", F3(1, 0, 0), URaw3(0, 0, atMinimum + 4), 0, false, URaw3(0xFDB6A670, 0, 0),
       URaw3(0, 0, 0xFFFFFFFE73892636), URaw3(0x043ABA32, 0, 0), 0},
  };
  for (const FrictionCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto ball = MovingBall(Fix64Vec3::Zeros, c.velocity, c.spin);
    // The count is seeded before the step because rolling raises it first and then uses the raised
    // value for the decay of the same step.
    ball->SetSimulationCount(URaw(c.count));
    ball->VelocityIntegration(DT);
    EXPECT_TRUE(ball->IsAwake());
    EXPECT_EQ(ball->IsOnlyRolling(), c.rolling);
    EXPECT_EQ(ball->LinearVelocity(), c.velocityAfter);
    EXPECT_EQ(ball->AngularVelocity(), c.spinAfter);
    EXPECT_EQ(ball->VelocityInOneFrame(), c.frame);
    EXPECT_EQ(ball->SimulationCount(), URaw(c.countAfter));
    EXPECT_EQ(ball->StepCount(), 1);
    // A factor of one means that no contact has shortened the step yet, so the summary would move
    // the ball by its whole displacement.
    EXPECT_EQ(ball->TimeFactor(), Fix64::One);
    // The bounds run from the position to the end of the step.
    const auto* bound = ball->GetBound();
    // The ball starts at the origin and none of the displacements has a negative component, so the
    // lower corner depends on the radius alone and the upper one takes up the whole move.
    EXPECT_EQ(bound->Min(), Fix64Vec3::Ones * -PC::DEFAULT_RADIUS);
    EXPECT_EQ(bound->Max(), c.frame + Fix64Vec3::Ones * PC::DEFAULT_RADIUS);
  }
}

TEST(BallFriction, TuningValuesComeFromTheSimulator) {
  // The fake has to be in scope before the ball integrates: while it is, the ball takes friction
  // and drag from it instead of from the constants.
  FakeSimulator simulator;
  simulator.rollingDrag = Fix64::One;
  simulator.slidingFriction = Fix64::Zero;
  // No friction and no drag: a sliding ball keeps its motion.
  auto ball = MovingBall(Fix64Vec3::Zeros, F3(3, 0, 4), Fix64Vec3::Zeros);
  ball->VelocityIntegration(DT);
  EXPECT_EQ(ball->LinearVelocity(), F3(3, 0, 4));
  // The contact speed is 5, far above the rolling limit of 0.23, so the step took the sliding path
  // and zero friction is what kept the velocity unchanged.
  EXPECT_FALSE(ball->IsOnlyRolling());
}

TEST(BallFriction, OffTheTableOnlyGravityActs) {
  auto ball = MovingBall(Fix64Vec3::Zeros, F3(1, 2, 0), F3(0, 0, 8));
  ball->SetConstraintState(BallConstraint::None);
  ball->VelocityIntegration(DT);
  // Gravity takes about 1.667 off the vertical speed in one step, so 2 becomes about 0.333. The
  // horizontal speed and the spin of 8 pass through untouched, although on the table this ball
  // would be sliding.
  EXPECT_EQ(ball->LinearVelocity(), Fix64Vec3(Fix64::One, Fix64(2) + URaw(0xFFFFFFFE553F7D40), Fix64::Zero));
  EXPECT_EQ(ball->AngularVelocity(), F3(0, 0, 8));
  EXPECT_EQ(ball->SimulationCount(), Fix64::Zero);
}

TEST(BallFriction, RollingDecayGrowsWithTheCount) {
  // Each rolling step adds the drag factor k to the count and scales the
  // speed by exp(-count): after n steps the speed has been scaled by
  // exp(-k (1 + ... + n)), and the spin follows the speed (rolling without
  // slip). Raw values from the model, one row per step.
  struct Step {
    const char* name;
    uint64_t speedX;
    uint64_t spinZ;
  };
  const Step steps[] = {
      {"after 1 step: exp(-k)", 0x00000000FFFA1A1E, 0xFFFFFFFE000BCBC4},
      {"after 2 steps: exp(-3k)", 0x00000000FFEE4EC2, 0xFFFFFFFE0023627C},
      {"after 3 steps: exp(-6k)", 0x00000000FFDC9EBE, 0xFFFFFFFE0046C284},
  };
  auto ball = MovingBall(Fix64Vec3::Zeros, F3(1, 0, 0), F3(0, 0, -2));
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    ++n;
    ball->VelocityIntegration(DT);
    ball->SummarizeFrame(DT);
    EXPECT_TRUE(ball->IsOnlyRolling());
    // The count grows by the same k at every step while the exponents add up: after three steps
    // the count is 3k, but the speed has been scaled by exp(-k), exp(-2k) and exp(-3k), which
    // makes exp(-6k), about 0.99946.
    EXPECT_EQ(ball->SimulationCount(), PC::BALL_DRAG_FACTOR * Fix64(n));
    EXPECT_EQ(ball->LinearVelocity(), URaw3(s.speedX, 0, 0));
    // The spin decays by the same factor as the speed and so stays at minus twice the speed. If
    // the two drifted apart, the contact point would begin to slip.
    EXPECT_EQ(ball->AngularVelocity(), URaw3(0, 0, s.spinZ));
  }
  EXPECT_EQ(ball->StepCount(), 3);
}

// ---- the stop test -------------------------------------------------------------------

TEST(BallStop, BelowBothThresholdsStopsBeforeFriction) {
  const Fix64 under = URaw(0x3D70A3BF);  // one raw unit under 0.24: its square is under 0.0576
  const Fix64 at = URaw(0x3D70A3C0);
  struct Case {
    const char* name;
    Fix64Vec3 velocity;
    Fix64Vec3 spin;
    // With 0.5 a speed of 0.3 becomes 0.15, which is under the threshold of 0.24. Tested before
    // the factor, the ball would have kept moving.
    Fix64 elasticity;
    bool stops;
  } cases[] = {
      {"both under", {under, Fix64::Zero, Fix64::Zero}, {Fix64::Zero, under, Fix64::Zero}, Fix64::One, true},
      {"speed at the threshold", {at, Fix64::Zero, Fix64::Zero}, {Fix64::Zero, under, Fix64::Zero}, Fix64::One, false},
      {"spin at the threshold", {under, Fix64::Zero, Fix64::Zero}, {Fix64::Zero, at, Fix64::Zero}, Fix64::One, false},
      // The elasticity factor is applied before the test.
      {"slowed by elasticity", F3(0.3f, 0, 0), Fix64Vec3::Zeros, Fix64(0.5f), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto ball = MovingBall(F3(1, 0, 1), c.velocity, c.spin);
    ball->SetBallElasticity(c.elasticity);
    // A nonzero count makes its return to zero visible when the ball stops.
    ball->SetSimulationCount(Fix64::One);
    ball->VelocityIntegration(DT);
    // Both comparisons are strict and both have to hold: a speed or a spin of exactly 0.24 keeps
    // the ball going even when the other one is below.
    EXPECT_EQ(ball->IsSleep(), c.stops);
    if (c.stops) {
      EXPECT_EQ(ball->LinearVelocity(), Fix64Vec3::Zeros);
      EXPECT_EQ(ball->AngularVelocity(), Fix64Vec3::Zeros);
      EXPECT_EQ(ball->VelocityInOneFrame(), Fix64Vec3::Zeros);
      EXPECT_EQ(ball->SimulationCount(), Fix64::Zero);
      // The stop comes before the step is counted, so a ball halted here shows 0 steps rather than
      // 1.
      EXPECT_EQ(ball->StepCount(), 0);
      EXPECT_FALSE(ball->IsOnlyRolling());
      EXPECT_TRUE(ball->IsPositionAtNow());
    } else {
      EXPECT_EQ(ball->StepCount(), 1);
    }
  }
}

TEST(BallStop, AThousandStepsOfMotionEndAtTheNextStep) {
  // Without drag the rolling ball never slows down; the step limit stops it.
  FakeSimulator simulator;
  // With k at zero the count stays zero and the decay factor is exp(0) = 1, so the speed remains
  // exactly 1 and cannot trigger the threshold test.
  simulator.dragFactor = Fix64::Zero;
  auto ball = MovingBall(Fix64Vec3::Zeros, F3(1, 0, 0), F3(0, 0, -2));
  // The limit is checked at the start of a step. The 1000th step therefore still runs in full, and
  // the call after the loop finds the count at 1000 and stops the ball.
  for (int step = 0; step < PC::BALL_FORCE_STOP_STEP_COUNT; ++step) {
    ball->VelocityIntegration(DT);
    ball->SummarizeFrame(DT);
  }
  EXPECT_TRUE(ball->IsAwake());
  EXPECT_EQ(ball->StepCount(), 1000);
  EXPECT_EQ(ball->LinearVelocity(), F3(1, 0, 0));
  ball->VelocityIntegration(DT);
  EXPECT_TRUE(ball->IsSleep());
  EXPECT_EQ(ball->StepCount(), 0);
  EXPECT_EQ(ball->LinearVelocity(), Fix64Vec3::Zeros);
}

TEST(BallStop, OnlyAnAwakeEnabledBallIntegrates) {
  auto asleep = MovingBall(Fix64Vec3::Zeros, Fix64Vec3::Zeros, Fix64Vec3::Zeros);
  asleep->ForceStop();
  // Setting an impulse does not wake the ball, unlike setting a nonzero velocity, so it is still
  // asleep when the integration is asked for.
  asleep->SetLinearImpulse(F3(1, 0, 0));
  asleep->VelocityIntegration(DT);
  EXPECT_EQ(asleep->LinearImpulse(), F3(1, 0, 0));  // untouched: no integration at all
  EXPECT_EQ(asleep->StepCount(), 0);

  auto disabled = MovingBall(Fix64Vec3::Zeros, F3(3, 0, 4), Fix64Vec3::Zeros);
  // The velocity makes this ball awake, so the disabled flag alone is what holds the integration
  // back.
  disabled->SetEnabled(false);
  disabled->VelocityIntegration(DT);
  EXPECT_EQ(disabled->LinearVelocity(), F3(3, 0, 4));
  EXPECT_EQ(disabled->StepCount(), 0);
}

// ---- the end of the step -------------------------------------------------------------

TEST(BallSummary, MovesToTheContactTimeAndThenTakesTheImpulses) {
  auto ball = MovingBall(F3(1, 0, 2), F3(4, 0, 0), Fix64Vec3::Zeros);
  ball->VelocityIntegration(DT);
  // Friction has already taken the speed from 4 to about 3.918. The expected values below build on
  // this number, so the test ends here if it is wrong.
  ASSERT_EQ(ball->LinearVelocity(), URaw3(0x3EB16E35B, 0, 0));
  // Pretends a contact at a quarter of the step: the displacement of about 0.0653 is cut to
  // 0.0163, which puts the ball at x = 1.0163.
  ball->SetTimeFactor(Fix64(0.25f));
  ball->SetLinearImpulse(F3(-8, 0, 0));
  ball->SetAngularImpulse(F3(0, 1, 0));
  ball->SummarizeFrame(DT);
  EXPECT_EQ(ball->Position(), URaw3(0x1042E2D0F, 0, 0x200000000));
  // The impulse of -8 is added after the move, giving 3.918 - 8 = -4.082. Taken before the move,
  // it would have carried the ball backwards, away from the contact point.
  EXPECT_EQ(ball->LinearVelocity(), URaw3(0xFFFFFFFBEB16E35B, 0, 0));
  EXPECT_EQ(ball->AngularVelocity(), URaw3(0, 0x100000000, 0xFFFFFFFFB39B6CC9));
  EXPECT_EQ(ball->LinearImpulse(), Fix64Vec3::Zeros);
  EXPECT_EQ(ball->AngularImpulse(), Fix64Vec3::Zeros);
  // The factor has to return to one, or the next step would be cut short by a contact that is
  // already over.
  EXPECT_EQ(ball->TimeFactor(), Fix64::One);
  // The frame displacement is still the whole step's; the position before the
  // step's move is now the new position.
  EXPECT_EQ(ball->VelocityInOneFrame(), URaw3(0x10B8B43C, 0, 0));
  EXPECT_EQ(ball->PrevPosition(), ball->Position());
  // The position now stands at the end of the step instead of its start, which decides how a later
  // refresh of the bounds reads it.
  EXPECT_FALSE(ball->IsPositionAtNow());
}

TEST(BallSummary, KeepsABallOnTheTablePlane) {
  auto ball = MovingBall(F3(1, 0.25f, 2), F3(4, 3, 0), Fix64Vec3::Zeros);
  // A factor of zero removes the move along the table, so any change of position comes from the
  // rule that holds the ball at y = 0. The same rule discards the vertical speed of 3 together
  // with the impulse of 5.
  ball->SetTimeFactor(Fix64::Zero);
  ball->SetLinearImpulse(F3(0, 5, 0));
  ball->SummarizeFrame(DT);
  EXPECT_EQ(ball->Position(), F3(1, 0, 2));
  EXPECT_EQ(ball->LinearVelocity(), F3(4, 0, 0));
}

TEST(BallSummary, ASleepingBallTakesItsImpulsesAndStaysAtItsPosition) {
  auto ball = MovingBall(F3(1, 0, 2), Fix64Vec3::Zeros, Fix64Vec3::Zeros);
  ball->ForceStop();
  ball->SetLinearImpulse(F3(2, 0, 0));
  ball->SummarizeFrame(DT);
  // The impulse goes into the velocity without passing through the waking setter: the ball ends up
  // with a speed of 2 and is still asleep.
  EXPECT_TRUE(ball->IsSleep());
  EXPECT_TRUE(ball->IsPositionAtNow());
  EXPECT_EQ(ball->LinearVelocity(), F3(2, 0, 0));
  EXPECT_EQ(ball->Position(), F3(1, 0, 2));
}

TEST(BallSummary, APottedBallIsNotSummarised) {
  auto ball = MovingBall(F3(1, 0, 2), F3(4, 0, 0), Fix64Vec3::Zeros);
  ball->Potted(true);
  ball->SummarizeFrame(DT);
  EXPECT_EQ(ball->Position(), F3(1, 0, 2));
}

TEST(BallSummary, APendingLateralCorrectionUsesTheRestOfTheStep) {
  auto ball = MovingBall(Fix64Vec3::Zeros, Fix64Vec3::Zeros, Fix64Vec3::Zeros);
  Ball other;
  const Fix64Vec3 lateral = F3(0, 0, 3);
  // The first contact is just remembered. A second one in a row with the same ball makes the
  // correction pending, so both calls are needed here.
  ball->RecordHitObject(&other, lateral);
  EXPECT_TRUE(ball->RecordHitObject(&other, lateral));  // the same ball twice: correction pending
  // Half of the step is left after the contact. The ball has no speed of its own, so its whole
  // move is the lateral speed of 3 over half a step.
  ball->SetTimeFactor(Fix64(0.5f));
  ball->SummarizeFrame(DT);
  // The summary uses the request up, so the same correction is not applied again in the next step.
  EXPECT_FALSE(ball->IsLateralCorrectRequired());
  EXPECT_EQ(ball->Position(), lateral * (DT * (Fix64::One - Fix64(0.5f))));
  // The end box follows the corrected position.
  EXPECT_EQ(ball->VelocityInOneFrame(), ball->Position());
}

TEST(BallSummary, ShownSpinStaysBelowTheLimit) {
  Ball ball;
  EXPECT_EQ(ball.SightAngularVelocityLimit(), URaw(0xBC7536F49B));
  // The limit is about 188.46, and the results fit speed * limit / (speed + limit): 100 becomes
  // about 65.33, while 5 becomes about 4.87 and keeps its 3:4 direction. Speeds under the limit
  // are therefore reduced as well, and the result approaches the limit without reaching it. A zero
  // spin has no direction and has to come back as zero.
  EXPECT_EQ(ball.LimitedAngularVelocity(F3(100, 0, 0)), URaw3(0x4155387050, 0, 0));
  EXPECT_EQ(ball.LimitedAngularVelocity(F3(3, 0, 4)), URaw3(0x2EC269564, 0, 0x3E588C730));
  EXPECT_EQ(ball.LimitedAngularVelocity(Fix64Vec3::Zeros), Fix64Vec3::Zeros);
}

TEST(BallSummary, TheDisplayRotationTurnsWithTheSpin) {
  auto ball = MovingBall(Fix64Vec3::Zeros, F3(1, 0, 0), F3(0, 0, -2));
  ball->VelocityIntegration(DT);
  ball->SummarizeFrame(DT);
  const Engine::Quaternion q = ball->Rotation();
  // Rolling towards +x turns the ball about -z.
  EXPECT_LT(q.z, 0.0f);
  // The spin has a z component alone, so x and y must stay exactly zero; a wrong axis or
  // multiplication order could leak into them.
  EXPECT_EQ(q.x, 0.0f);
  EXPECT_EQ(q.y, 0.0f);
  // The rotation has to remain a unit quaternion after the step, within float rounding, to be
  // usable as a display rotation.
  EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-6f);
}

// ---- bounds -------------------------------------------------------------------------

TEST(BallBounds, RefreshFollowsWhereThePositionStands) {
  auto ball = MovingBall(F3(1, 0, 1), Fix64Vec3::Zeros, Fix64Vec3::Zeros);
  ball->SetVelocityInOneFrame(F3(2, 0, 0));
  // The position is taken as the start of the step, so the bounds have to reach ahead: from 1 -
  // 0.5 = 0.5 to 1 + 2 + 0.5 = 3.5 in x.
  ball->SetIsPositionAtNow(true);
  ball->RefreshAABB();
  EXPECT_EQ(ball->GetBound()->Min(), F3(0.5f, -0.5f, 0.5f));
  EXPECT_EQ(ball->GetBound()->Max(), F3(3.5f, 0.5f, 1.5f));
  // The position has moved on: the end box follows it and the frame
  // displacement becomes the distance from the start box.
  ball->SetPosition(F3(2, 0, 1));
  // This second mode relies on the start box left by the refresh above. The start at x = 1 and the
  // end at x = 2 give a displacement of 1, which replaces the 2 set earlier, and the upper edge
  // becomes 2.5.
  ball->SetIsPositionAtNow(false);
  ball->RefreshAABB();
  EXPECT_EQ(ball->VelocityInOneFrame(), F3(1, 0, 0));
  EXPECT_EQ(ball->GetBound()->Max(), F3(2.5f, 0.5f, 1.5f));
}

// ---- the ball-ball test ---------------------------------------------------------------

TEST(BallPair, SweptSphereTestOverTheRelativeDisplacement) {
  Ball a;
  Ball b;
  a.SetPosition(Fix64Vec3::Zeros);
  b.SetPosition(F3(2, 0, 0));
  // The centres are 2 apart and the radii add up to 1, which leaves a gap of 1. Closing it at 2
  // per step takes half of the step.
  a.SetVelocityInOneFrame(F3(2, 0, 0));

  Fix64 t = Fix64::One;
  // A recognisable starting value, so that a write to the normal would be noticed.
  Fix64Vec3 n = Fix64Vec3::Ones;
  bool result = false;
  EXPECT_TRUE(a.TryCheckColliding(&b, t, n, result));
  EXPECT_TRUE(result);
  EXPECT_EQ(t, Fix64(0.5f));
  EXPECT_EQ(n, Fix64Vec3::Ones);  // not written

  // Through the pair test of the body base, and from the other side.
  t = Fix64::One;
  EXPECT_TRUE(b.IsCollidedWith(&a, t, n, true));
  EXPECT_EQ(t, Fix64(0.5f));

  // Equal frame displacements never meet.
  b.SetVelocityInOneFrame(F3(2, 0, 0));
  t = Fix64::One;
  // The return value says that the pair was decided here; the result says whether the balls meet.
  // Two equal displacements leave a relative one of zero, and the answer is a decided "no".
  EXPECT_TRUE(a.TryCheckColliding(&b, t, n, result));
  EXPECT_FALSE(result);
}

TEST(BallPair, LeavesOtherBodiesToDecide) {
  Ball a;
  // A minimal body that is not a ball. Its bounds are null, so the test under way has to turn it
  // down without relying on them.
  struct NotABall : PhysicsObject {
    int ColliIndex() const override { return 0; }
    bool IsKinematic() const override { return true; }
    void SetIsKinematic(bool) override {}
    Fix64Vec3 Position() const override { return {}; }
    void SetPosition(const Fix64Vec3&) override {}
    const FixedMath::Region3::IFixAABB3* GetBound() const override { return nullptr; }
    bool TryCheckColliding(IPhysicsObject*, Fix64&, Fix64Vec3&, bool& result) override {
      result = false;
      return false;
    }
  } other;
  Fix64 t = Fix64::One;
  Fix64Vec3 n = Fix64Vec3::Ones;
  // Starts as true so that the reset to false is visible. The false return tells the caller that
  // this pair is still undecided.
  bool result = true;
  EXPECT_FALSE(a.TryCheckColliding(&other, t, n, result));
  EXPECT_FALSE(result);
}

// ---- states -----------------------------------------------------------------------

TEST(BallStates, Transitions) {
  using Op = void (*)(Ball&);
  struct Case {
    const char* name;
    // A lambda without captures converts to this plain function pointer, so every row can carry
    // its own call.
    Op op;
    State from;
    State to;
  } cases[] = {
      {"wake a sleeping ball", [](Ball& b) { b.Wake(); }, State::Sleep, State::Awake},
      {"wake a potted ball", [](Ball& b) { b.Wake(); }, State::Potted, State::Potted},
      {"shut an awake ball down", [](Ball& b) { b.Shutdown(); }, State::Awake, State::Sleep},
      {"shut a removed ball down", [](Ball& b) { b.Shutdown(); }, State::Removed, State::Removed},
      {"pot", [](Ball& b) { b.Potted(true); }, State::Awake, State::Potted},
      {"unpot with false", [](Ball& b) { b.Potted(false); }, State::Potted, State::Sleep},
      {"false leaves an awake ball", [](Ball& b) { b.Potted(false); }, State::Awake, State::Awake},
      {"unpotted", [](Ball& b) { b.Unpotted(); }, State::Potted, State::Sleep},
      {"unpotted leaves a removed ball", [](Ball& b) { b.Unpotted(); }, State::Removed, State::Removed},
      {"remove", [](Ball& b) { b.RemoveFromPool(); }, State::Sleep, State::Removed},
      {"add a removed ball", [](Ball& b) { b.AddIntoPool(); }, State::Removed, State::Sleep},
      {"add a potted ball", [](Ball& b) { b.AddIntoPool(); }, State::Potted, State::Sleep},
      {"add a ball in game", [](Ball& b) { b.AddIntoPool(); }, State::Awake, State::Awake},
      {"set awake", [](Ball& b) { b.SetIsAwake(true); }, State::Potted, State::Awake},
      {"set asleep", [](Ball& b) { b.SetIsAwake(false); }, State::Awake, State::Sleep},
      {"set asleep leaves a potted ball", [](Ball& b) { b.SetIsAwake(false); }, State::Potted, State::Potted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ball ball;
    // The velocity has to come before the state: set afterwards, it would wake the ball in the
    // rows that start asleep.
    ball.SetLinearVelocity(F3(1, 0, 0));
    ball.SetBallState(c.from);
    c.op(ball);
    EXPECT_EQ(ball.DynamicState(), c.to);
    // Awake and asleep both count as in game; potted and removed do not.
    EXPECT_EQ(ball.IsInGame(), c.to == State::Awake || c.to == State::Sleep);
  }
}

TEST(BallStates, AddingAPottedBallStopsIt) {
  Ball ball;
  ball.SetLinearVelocity(F3(1, 0, 0));
  ball.SetAngularImpulse(F3(0, 1, 0));
  ball.Potted(true);
  // Potting leaves speed and impulses in place. It is the return to the pool that clears them, as
  // otherwise the ball would come back with its old motion.
  ball.AddIntoPool();
  EXPECT_TRUE(ball.IsSleep());
  EXPECT_EQ(ball.LinearVelocity(), Fix64Vec3::Zeros);
  EXPECT_EQ(ball.AngularImpulse(), Fix64Vec3::Zeros);
}

TEST(BallStates, OnlyANonZeroVelocityWakesASleepingBall) {
  Ball ball;
  ball.ForceStop();
  // Writing zeros must not wake the ball, or clearing the motion of a resting ball would start it
  // again.
  ball.SetLinearVelocity(Fix64Vec3::Zeros);
  ball.SetAngularVelocity(Fix64Vec3::Zeros);
  EXPECT_TRUE(ball.IsSleep());
  ball.SetAngularVelocity(F3(0, 1, 0));
  EXPECT_TRUE(ball.IsAwake());

  Ball potted;
  potted.Potted(true);
  potted.SetLinearVelocity(F3(1, 0, 0));
  // A potted ball accepts the velocity but keeps its state; waking applies to sleeping balls.
  EXPECT_TRUE(potted.IsPotted());
}

TEST(BallStates, OnlyRollingFlag) {
  Ball ball;
  ball.SetIsAwake(false);
  // Sleep through this setter raises the rolling flag, whereas a ball halted by the stop test
  // inside the integration has it cleared. Waking clears it too.
  EXPECT_TRUE(ball.IsOnlyRolling());
  ball.Wake();
  EXPECT_FALSE(ball.IsOnlyRolling());
}

TEST(BallStates, ResetGivesARestingBallOnTheTable) {
  Ball ball;
  Ball other;
  // Each call from here on moves one piece of state away from its resting value, so that Reset has
  // something to restore.
  ball.SetLinearVelocity(F3(1, 0, 0));
  ball.SetConstraintState(BallConstraint::None);
  ball.SetTouchObject(&other);
  ball.SetBallElasticity(Fix64(0.5f));
  ball.RecordHitObject(&other, F3(1, 0, 0));
  ball.Potted(true);
  ball.SetEnabled(false);
  ball.Reset();
  EXPECT_TRUE(ball.IsSleep());
  EXPECT_EQ(ball.LinearVelocity(), Fix64Vec3::Zeros);
  EXPECT_EQ(ball.ConstraintState(), BallConstraint::OnPool);
  EXPECT_EQ(ball.TouchObject(), nullptr);
  EXPECT_EQ(ball.LastHitObject(), nullptr);
  EXPECT_EQ(ball.BallElasticity(), Fix64::One);
  EXPECT_TRUE(ball.Enabled());
  EXPECT_TRUE(ball.IsPositionAtNow());
}

// ---- lateral-correction record ----------------------------------------------------------

TEST(BallLateral, RecordAndCountdown) {
  Ball ball;
  Ball first;
  Ball second;
  EXPECT_FALSE(ball.RecordHitObject(&first, F3(1, 0, 0)));
  EXPECT_EQ(ball.LastHitObject(), &first);
  EXPECT_EQ(ball.LateralCorrectReleaseCountdown(), 4);
  // A contact with a different ball starts the record over and asks for no correction. Repeating
  // that ball does, and the lateral velocity of the latest call is the one kept.
  EXPECT_FALSE(ball.RecordHitObject(&second, F3(2, 0, 0)));
  EXPECT_TRUE(ball.RecordHitObject(&second, F3(3, 0, 0)));
  EXPECT_EQ(ball.LateralVelocity(), F3(3, 0, 0));
  // Taking the request leaves the countdown at 4, which is why the first call in the loop below
  // gives 3.
  EXPECT_TRUE(ball.IsRequireLateralCorrect());  // takes the flag
  EXPECT_FALSE(ball.IsLateralCorrectRequired());
  // Without a flag the countdown runs: 4 -> 0 in four calls, then below 0,
  // after which the last hit ball is forgotten.
  for (int i = 3; i >= -1; --i) {
    EXPECT_FALSE(ball.IsRequireLateralCorrect());
    EXPECT_EQ(ball.LateralCorrectReleaseCountdown(), i);
    EXPECT_EQ(ball.LastHitObject(), &second);
  }
  EXPECT_FALSE(ball.IsRequireLateralCorrect());
  EXPECT_EQ(ball.LastHitObject(), nullptr);

  // Something other than a ball clears the record.
  ball.RecordHitObject(&first, F3(1, 0, 0));
  EXPECT_FALSE(ball.RecordHitObject(nullptr, F3(1, 0, 0)));
  EXPECT_EQ(ball.LastHitObject(), nullptr);
  ball.RecordHitObject(&first, F3(1, 0, 0));
  ball.ClearLateralCorrect();
  EXPECT_EQ(ball.LastHitObject(), nullptr);
}

// ---- exchange with other balls ------------------------------------------------------------

TEST(BallExchange, RollingFrictionTransmitTakesTheLargerCount) {
  Ball a;
  Ball b;
  a.SetSimulationCount(Fix64(0.25f));
  b.SetSimulationCount(Fix64(0.5f));
  a.RollingFrictionTransmit(&b);
  // The larger count, 0.5, ends up on both balls. As the count sets how fast rolling decays, the
  // ball with the smaller one now slows down faster.
  EXPECT_EQ(a.SimulationCount(), Fix64(0.5f));
  EXPECT_EQ(b.SimulationCount(), Fix64(0.5f));
  // A null partner has to be ignored; the line passes by simply returning.
  a.RollingFrictionTransmit(nullptr);
}

TEST(BallExchange, ImportDataCopiesTheWholeState) {
  Ball source;
  Ball hit;
  source.SetBallID(7);
  source.SetPosition(F3(1, 0, 2));
  source.SetLinearVelocity(F3(3, 0, 0));
  source.SetAngularVelocity(F3(0, 1, 0));
  source.SetLinearImpulse(F3(0, 0, 1));
  source.SetAngularImpulse(F3(1, 0, 0));
  source.SetTimeFactor(Fix64(0.5f));
  source.SetVelocityInOneFrame(F3(0.25f, 0, 0));
  source.SetBallElasticity(Fix64(0.9f));
  source.SetSimulationCount(Fix64(0.125f));
  source.SetRandomPowerFactor(F3(1, 2, 3));
  source.RecordHitObject(&hit, F3(0, 0, 2));
  // The second record with the same ball sets the pending request, so that the copy has a raised
  // flag to take over.
  source.RecordHitObject(&hit, F3(0, 0, 2));
  source.SetConstraintState(BallConstraint::None);
  source.SetTouchObject(&hit);
  source.Potted(true);

  Ball copy;
  copy.ImportData(&source);
  EXPECT_EQ(copy.BallID(), 7);
  // The collision index follows the imported ball ID.
  EXPECT_EQ(copy.ColliIndex(), 7);
  EXPECT_EQ(copy.Position(), F3(1, 0, 2));
  EXPECT_EQ(copy.LinearVelocity(), F3(3, 0, 0));
  EXPECT_EQ(copy.AngularVelocity(), F3(0, 1, 0));
  EXPECT_EQ(copy.LinearImpulse(), F3(0, 0, 1));
  EXPECT_EQ(copy.AngularImpulse(), F3(1, 0, 0));
  EXPECT_EQ(copy.TimeFactor(), Fix64(0.5f));
  EXPECT_EQ(copy.VelocityInOneFrame(), F3(0.25f, 0, 0));
  EXPECT_EQ(copy.BallElasticity(), Fix64(0.9f));
  EXPECT_EQ(copy.SimulationCount(), Fix64(0.125f));
  EXPECT_EQ(copy.RandomPowerFactor(), F3(1, 2, 3));
  EXPECT_TRUE(copy.IsPotted());
  EXPECT_TRUE(copy.IsLateralCorrectRequired());
  EXPECT_EQ(copy.LateralVelocity(), F3(0, 0, 2));
  EXPECT_EQ(copy.LastHitObject(), &hit);
  EXPECT_EQ(copy.LateralCorrectReleaseCountdown(), 4);
  EXPECT_EQ(copy.ConstraintState(), BallConstraint::None);
  EXPECT_EQ(copy.TouchObject(), &hit);
  EXPECT_TRUE(copy.IsPositionAtNow());
  // The bounds fit the imported state: 1 + 0.25 + 0.5 = 1.75 in x and 2 + 0.5 = 2.5 in z. Bounds
  // left from the new ball's own position would not match.
  EXPECT_EQ(copy.GetBound()->Max(), F3(1.75f, 0.5f, 2.5f));
  // A null source leaves the earlier import in place.
  copy.ImportData(nullptr);
  EXPECT_EQ(copy.BallID(), 7);
}

// ---- registration and the return to the table -----------------------------------------------

TEST(BallRegistration, UseFixPhysRegistersWithTheSimulator) {
  Ball ball;
  ball.SetUseFixPhys(false);  // no simulator: only the flag
  EXPECT_FALSE(ball.UseFixPhys());
  {
    // The inner scope ends the simulator before the ball, so the ball outlives the service it was
    // registered with.
    FakeSimulator simulator;
    ball.SetUseFixPhys(true);
    EXPECT_TRUE(simulator.IsRegisteredBall(&ball));
    ball.UsePlexaPhysics();
    EXPECT_FALSE(ball.UseFixPhys());
    EXPECT_FALSE(simulator.IsRegisteredBall(&ball));
    // One addition and one removal: the flag set before the simulator existed caused no call to
    // it, and switching over removed the ball a single time.
    EXPECT_EQ(simulator.addCalls, 1);
    EXPECT_EQ(simulator.removeCalls, 1);
  }
  EXPECT_EQ(Orvane::PoolPhysics::ITableSimulatorService::Current(), nullptr);
}

TEST(BallRegistration, UnpotAndPutBallToReturnsTheBallToTheRules) {
  FakeSimulator simulator;
  Ball ball;
  ball.Potted(true);
  // Takes the ball off the fixed-point physics first, so that the return has to switch it back on
  // and register it.
  ball.SetUseFixPhys(false);
  {
    FakeRules rules;
    ball.UnpotAndPutBallTo(F3(0, 0, -9));
    EXPECT_TRUE(ball.IsSleep());
    EXPECT_TRUE(ball.UseFixPhys());
    EXPECT_TRUE(simulator.IsRegisteredBall(&ball));
    EXPECT_EQ(ball.Position(), F3(0, 0, -9));
    // Asserted rather than expected, because the next line reads the first element.
    ASSERT_EQ(rules.inPool.size(), 1u);
    EXPECT_EQ(rules.inPool[0], &ball);
    // Already in the list: not added again.
    ball.UnpotAndPutBallTo(F3(0, 0, -9));
    EXPECT_EQ(rules.inPool.size(), 1u);
  }
  // Without rules the ball still returns.
  ball.Potted(true);
  // The rules went away with the scope above, and the return has to manage without them.
  ball.UnpotAndPutBallTo(F3(1, 0, 1));
  EXPECT_TRUE(ball.IsSleep());
}

// ---- scene behaviour ------------------------------------------------------------------------

class BallScene : public EngineTest::RuntimeFixture {};

TEST_F(BallScene, TakesItsPositionFromItsObjectAndShowsItRaised) {
  Engine::SceneObject* object = Engine::SceneObject::Create("Ball3");
  object->GetTransform().SetPosition({1.5f, 0.0f, -2.0f});
  Engine::SceneObject* view = Engine::SceneObject::Create("View", &object->GetTransform());
  view->GetTransform().SetRotation({0.0f, 0.0f, 0.6f, 0.8f});
  // Adding the component reads the object's position into the ball, which is why the transform is
  // set beforehand.
  Ball* ball = object->AddComponent<Ball>();
  EXPECT_EQ(ball->Position(), F3(1.5f, 0, -2));
  EXPECT_EQ(ball->PrevPosition(), F3(1.5f, 0, -2));
  // The position setter moves the object at once, 0.5 above the centre.
  EXPECT_EQ(object->GetTransform().Position(), Engine::Vector3(1.5f, 0.5f, -2.0f));
  // The display rotation is not the view's, since the view was attached
  // after creation; set it now and let the frame show it.
  ball->SetRotationView(&view->GetTransform());
  // The first frame runs the ball's start, and its Reset leaves the ball asleep. The new position
  // and rotation are set after it, so the following frame has a change to show.
  Frame();  // start: Reset
  EXPECT_TRUE(ball->IsSleep());
  ball->SetPosition(F3(2, 0, 3));
  ball->SetRotation({0.0f, 1.0f, 0.0f, 0.0f});
  Frame();
  EXPECT_EQ(object->GetTransform().Position(), Engine::Vector3(2.0f, 0.5f, 3.0f));
  EXPECT_EQ(view->GetTransform().Rotation(), Engine::Quaternion(0.0f, 1.0f, 0.0f, 0.0f));

  // Off the fixed-point physics the ball follows its object.
  ball->SetUseFixPhys(false);
  // The direction is reversed now: the ball reads its object and takes off the raise of 0.5, so y
  // 0.5 on the object becomes 0 for the ball.
  object->GetTransform().SetPosition({4.0f, 0.5f, 4.0f});
  Frame();
  EXPECT_EQ(ball->Position(), F3(4, 0, 4));
  EXPECT_EQ(ball->Rotation(), Engine::Quaternion(0.0f, 1.0f, 0.0f, 0.0f));
}

TEST_F(BallScene, UnpotShowsTheObjectAgain) {
  Engine::SceneObject* object = Engine::SceneObject::Create("Ball1");
  Ball* ball = object->AddComponent<Ball>();
  // Runs the start and its Reset before the ball is potted; a start that came later would put the
  // ball back to rest and undo the potted state.
  Frame();
  ball->Potted(true);
  object->SetActive(false);
  ball->UnpotAndPutBallTo(F3(0, 0, 9));
  EXPECT_TRUE(object->ActiveSelf());
  EXPECT_TRUE(ball->IsSleep());
  // No frame has run since the call, so the object is both shown and placed by the call itself,
  // again 0.5 above the centre. Neither a simulator nor rules are present in this test.
  EXPECT_EQ(object->GetTransform().Position(), Engine::Vector3(0.0f, 0.5f, 9.0f));
}

}  // namespace
