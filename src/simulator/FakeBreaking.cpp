/*
 * Spreads the rack once by adding an impulse to each ball at the first ball-ball contact while
 * armed. WaitForCollidingModifier takes its balls from GetBreakedBalls and its centre from
 * GetCenterBall, then hands control to the after-actions callback. Cloning carries the armed flag
 * and settings to another breaker, so each copy disarms on its own.
 */
#include "simulator/FakeBreaking.h"

#include <cmath>

#include "poolphysics/PhysicsConstants.h"

namespace Orvane::PoolPhysics {

namespace {

using PC = PhysicsConstants;
using FixedMath::Fix64;
using FixedMath::Fix64Vec3;

const Fix64 kSpreadFactor(1.3f);
const Fix64Vec3 kTargetUpper(Fix64(7.3f), Fix64::Zero, Fix64(3.5f));
const Fix64Vec3 kTargetLower(Fix64(7.3f), Fix64::Zero, Fix64(-3.5f));
const Fix64 kHundred(100);
const Fix64 kNarrowX(0.3f);
const Fix64 kNarrowZ(1.3f);

// The id factor of a ball's push: 0.5, 1.25 or 2 by id mod 3, computed in
// single precision.
Fix64 IdFactor(int id) { return Fix64(static_cast<float>(id % 3) * 0.75f + 0.5f); }

// Whether the push of a ball far from the long axis points along the line
// from its target to the ball, tested in single precision.
bool NarrowsTowardTarget(const Fix64Vec3& position, const Fix64Vec3& u, const Fix64Vec3& nT) {
  if (!(std::fabs(static_cast<float>(position.z)) > 0.8f)) return false;
  const float dx = std::fabs(static_cast<float>(u.x) - static_cast<float>(nT.x));
  if (!(static_cast<double>(dx) < 0.15)) return false;
  const float dz = std::fabs(static_cast<float>(u.z) - static_cast<float>(nT.z));
  return static_cast<double>(dz) < 0.15;
}

}  // namespace

FakeBreaking::FakeBreaking() = default;

FakeBreaking::~FakeBreaking() = default;

bool FakeBreaking::IsCenterBall(const IBall* ball) const {
  if (centerBallId < 0 || ball == nullptr) return false;
  return ball->BallID() == centerBallId;
}

IBall* FakeBreaking::GetCenterBall() const {
  for (IBall* ball : GetBreakedBalls()) {
    if (IsCenterBall(ball)) return ball;
  }
  return nullptr;
}

// Calls the balls callback afresh each time. One spread asks twice, for the centre and for the
// loop, so both answers should list the same balls.
FakeBreaking::BallRange FakeBreaking::GetBreakedBalls() const {
  if (balls) return BallRange(balls());
  if (PoolEngine* engine = Engine()) return BallRange(engine->Balls());
  return BallRange();
}

void FakeBreaking::CloneFrom(const FakeBreaking& another) {
  SetEnabled(another.Enabled());
  centerBallId = another.centerBallId;
  balls = another.balls;
  afterActions = another.afterActions;
}

std::unique_ptr<IPoolFakeBreaker> FakeBreaking::CloneFakeBreak(PoolEngine* engine) {
  auto clone = std::make_unique<FakeBreaking>();
  clone->Install(engine);
  // Copied after installing, so the clone ends with the source's enabled flag.
  clone->CloneFrom(*this);
  return clone;
}

// Copying from itself counts as success; a null source or another kind of breaker returns false
// and changes nothing here.
bool FakeBreaking::TryCloneFrom(IPoolFakeBreaker* source) {
  if (source == this) return true;
  const FakeBreaking* another = dynamic_cast<const FakeBreaking*>(source);
  if (another == nullptr) return false;
  CloneFrom(*another);
  return true;
}

void FakeBreaking::OnCollidingModifier(IBall*, IBall*, Fix64Vec3&) {}

void FakeBreaking::WaitForCollidingModifier(IBall* main, IBall* vice, Fix64Vec3&) {
  PoolEngine* engine = Engine();
  if (!Enabled() || engine == nullptr) return;
  // Disarmed before the checks below, so a contact that finds no centre ball still uses up the
  // spread.
  SetEnabled(false);

  const IBall* centre = GetCenterBall();
  if (centre == nullptr || main == nullptr || vice == nullptr) return;

  const IBall* cue = vice->BallID() == 0 ? vice : main;
  const IBall* hit = cue == vice ? main : vice;

  const Fix64 power = cue->LinearVelocity().GetMagnitude() * PC::FAKE_POWER_FACTOR;
  const Fix64Vec3 hitPosition = hit->Position();
  const Fix64Vec3 centrePosition = centre->Position();
  const Fix64 spreadDistance = PC::DEFAULT_2_RADIUS * kSpreadFactor;

  for (IBall* ball : GetBreakedBalls()) {
    // Comes before the id test, so the cue ball is woken too although it gets no push.
    ball->Wake();
    const int id = ball->BallID();
    if (id == 0) continue;

    const Fix64Vec3 position = ball->Position();
    const Fix64Vec3 fromHit = position - hitPosition;
    const Fix64Vec3 toCentre = centrePosition - position;
    const Fix64Vec3& target = position.z >= Fix64::Zero ? kTargetUpper : kTargetLower;
    const Fix64Vec3 nT = (position - target).Normalize();
    const Fix64 o = toCentre.GetMagnitude();

    // Pushes away from both the hit ball and the centre. With the hit ball at x = 0, the centre at
    // 1 and this ball at 2, x gets 2 * 0.03 + 1 * 0.09 = 0.15.
    Fix64Vec3 s = fromHit * PC::HIT_FAKE_POWER_FACTOR - toCentre * PC::EIGHT_FAKE_POWER_FACTOR;
    s = (s + (ball->RandomPowerFactor() * kHundred) * PC::RANDOM_FAKE_POWER_FACTOR) * power;
    s = s * IdFactor(id);
    // Grows with distance from the centre: with a spread distance of 1.3, a ball 1 away is scaled
    // by 0.7 and one 2 away by 1.7. The centre ball itself has o = 0 and gets -0.3, which reverses
    // its push.
    s = s * (Fix64::One + o - spreadDistance);
    const Fix64Vec3 u = -s.Normalize();

    // Uses the direction taken before narrowing; seeds ending in 7, 8 or 9 leave the push as it
    // is.
    if (randomSeed % 10 <= 6 && NarrowsTowardTarget(position, u, nT)) {
      s = Fix64Vec3(s.x * kNarrowX, Fix64::Zero, s.z * kNarrowZ);
    }
    // Added to the pending impulse, so what the contact response already stored is kept.
    ball->SetLinearImpulse(ball->LinearImpulse() + s);
  }

  // Not reached when an early return above skipped the spread.
  if (afterActions) afterActions(engine);
}

}  // namespace Orvane::PoolPhysics
