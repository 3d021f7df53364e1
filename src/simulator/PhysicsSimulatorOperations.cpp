// The table simulator's operations that the play of a match does not use:
// the ball-against-bed response, the swept-circle and swept-sphere root
// finders, the ball-ball contact test, the sphere cast over the registered
// bodies, the position checksum, the clearing of the table outline and the
// cushion elasticity blend. Every quantity is a Fix64 and every formula is
// evaluated in the order written here, so that two devices get the same
// bits.
//
// Each root finder divides by the squared length of the motion only after it
// has taken the contact. A motion whose square comes out zero (no motion, or
// one too short for its square to show in fixed point) never makes a
// contact: the finders report false, leaving the time alone, instead of
// dividing by zero.

#include <cstddef>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "simulator/PhysicsSimulator.h"

namespace Orvane::PoolPhysics {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;

// ---- the ball against the table bed ---------------------------------------------------

void PhysicsSimulator::BallPoolCollisionSolver(Collision& collision) {
  auto* ball = dynamic_cast<Ball*>(collision.Object1());
  if (ball == nullptr) return;
  ball->SetBallState(Ball::State::Awake);
  ball->SetTimeFactor(collision.TimeFactor());
  collision.DisableCollision();
  SolveBallPoolCollision(*ball);
}

void PhysicsSimulator::BallPoolCollisionSolver(std::span<Ball* const> ballList) {
  for (Ball* ball : ballList) {
    if (ball != nullptr) SolveBallPoolCollision(*ball);
  }
}

// A ball that reaches the bed within the frame while moving down is pushed
// back up: the normal impulse cancels its downward speed and, above the
// decay threshold, adds a rebound. With the real bed friction the contact
// point's slip is also braked, by at most the friction factor times the
// normal impulse, and the brake turns into spin.
void PhysicsSimulator::SolveBallPoolCollision(IBall& ball) {
  const Fix64Vec3 p = ball.Position();
  const Fix64Vec3 v = ball.LinearVelocity();
  const Fix64Vec3 w = ball.AngularVelocity();
  const Fix64Vec3 f = ball.VelocityInOneFrame();
  const Fix64Vec3 up = Fix64Vec3::UnitY;

  if (!(p.y + f.y <= Fix64::Zero)) return;
  if (!(v.y < Fix64::Zero)) return;

  const Fix64 vn = -(up.Dot(v));
  const Fix64 jn =
      vn + Fix64::Maximum(Fix64::Zero, (vn - ground_elasticity_decay_0) - vn * ground_elasticity_decay_1);
  ball.SetLinearImpulse(ball.LinearImpulse() + jn * up);

  if (m_poolHitFriction != PoolHitFriction::Real) return;
  const Fix64Vec3 vt = v + vn * up;
  const Fix64Vec3 c = vt + PC::DEFAULT_RADIUS_VEC_Y.Cross(w);
  const Fix64 brake =
      Fix64::Minimum(PC::REAL_BALL_FRICTION_LINEAR_LIMIT_RATIO * c.GetMagnitude(), poolhit_friction_factor * jn);
  const Fix64Vec3 friction = -brake * c.Normalize();
  const Fix64Vec3 torque = friction.Cross(PC::DEFAULT_RADIUS_VEC_Y) * PC::REAL_BALL_INVERSE_INERTIA;
  ball.SetLinearImpulse(ball.LinearImpulse() + friction);
  ball.SetAngularImpulse(ball.AngularImpulse() + torque);
}

// ---- the cushion elasticity blend ---------------------------------------------------------

Fix64 PhysicsSimulator::GetElasticReduce_VerAdv(Fix64 _refSpeed) const {
  const Fix64 low = verAdv_cushion_elastic_reduce_1_lowSpeedLimit;
  const Fix64 high = verAdv_cushion_elastic_reduce_1_highSpeedLimit;
  const Fix64 critical = verAdv_cushion_elastic_reduce_1_criticleSpeed;
  if (_refSpeed >= critical) return high;
  const Fix64 r = _refSpeed / critical;
  return low * (Fix64::One - r) + high * r;
}

// ---- root finders -----------------------------------------------------------------------------

bool PhysicsSimulator::FindSqrtRoot(const Fix64Vec3& p, const Fix64Vec3& v, Fix64 r, Fix64& t) {
  // Out of reach in the table plane within the time.
  Fix64 vv = v.x * v.x + v.z * v.z;
  const Fix64 pp = p.x * p.x + p.z * p.z;
  if (pp > Fix64::TWO * (r * r + vv)) return false;

  const Fix64 b = p.Dot(v);
  if (b >= Fix64::Zero) return false;

  vv = vv + v.y * v.y;
  const Fix64 c = (pp + p.y * p.y) * vv - b * b;
  const Fix64 q = r * r * vv;
  if (c > q) return false;

  const Fix64 e = -b - Fix64::Sqrt(q - c);
  if (!(e < vv * t)) return false;
  if (vv == Fix64::Zero) return false;
  t = e / vv;
  return true;
}

bool PhysicsSimulator::FindSqrtRoot2D(Fix64 px, Fix64 pz, Fix64 vx, Fix64 vz, Fix64 r, Fix64& t) {
  const Fix64 vv = vx * vx + vz * vz;
  const Fix64 pp = px * px + pz * pz;
  const Fix64 rr = r * r;
  if (pp > Fix64::TWO * (rr + vv)) return false;

  const Fix64 pv = vx * px + vz * pz;
  const Fix64 disc = pv * pv - (pp - rr) * vv;
  if (disc < Fix64::Zero || pv >= Fix64::Zero) return false;

  const Fix64 num = -pv - Fix64::Sqrt(disc);
  if (!(num < vv * t)) return false;
  if (vv == Fix64::Zero) return false;
  t = num / vv;
  return true;
}

bool PhysicsSimulator::FindSqrtRootAim(const Fix64Vec3& p, const Fix64Vec3& v, Fix64 r, Fix64& t) {
  t = Fix64::One;
  // No direction in the table plane. (A square sum that wrapped below zero,
  // from a component beyond 46340, has no length either.)
  const Fix64 vv = v.x * v.x + v.z * v.z;
  if (!(vv > Fix64::Zero)) return false;

  // The line passes the circle.
  if (Fix64::Abs(p.x * v.z - p.z * v.x) / Fix64::Sqrt(vv) > r) return false;

  const Fix64 pv = v.x * p.x + v.z * p.z;
  const Fix64 a = p.x * p.x + p.z * p.z - r * r;
  const Fix64 b = pv * pv - vv * a;
  if (b < Fix64::Zero || a < Fix64::Zero || pv >= Fix64::Zero) return false;

  t = (-pv - Fix64::Sqrt(b)) / vv;
  return true;
}

// ---- contact tests ----------------------------------------------------------------------------

bool PhysicsSimulator::BallBallInsertTest(IBall* ball0, IBall* ball1, Fix64& t, Fix64Vec3& normal) {
  normal = Fix64Vec3::Zeros;
  if (ball0 == nullptr || ball1 == nullptr) return false;
  const Fix64Vec3 p = ball1->Position() - ball0->Position();
  const Fix64Vec3 v = ball1->VelocityInOneFrame() - ball0->VelocityInOneFrame();
  if (!FindSqrtRoot(p, v, ball0->Radius() + ball1->Radius(), t)) return false;
  normal = (p + v * t).Normalize();
  return true;
}

// A ball of the standard radius cast from pos along direction (a unit
// length per unit of distance): the nearest registered ball whose centre it
// passes within two radii, or, unless only balls count, the nearest cushion
// segment (its line moved out by one radius along its normal) or cushion
// corner (a circle of one radius). Balls are tried first, in list order, then
// the cushions; a later body wins only when strictly nearer.
bool PhysicsSimulator::CustomSphereCast(const Fix64Vec3& pos, const Fix64Vec3& direction,
                                        IPhysicsObject*& aimedObject, bool isOnlyCheckBall) const {
  aimedObject = nullptr;
  Fix64 best = Fix64::MaxValue;
  const Fix64Vec3 dir = direction.Normalize();
  bool hit = false;

  for (Ball* ball : m_balls) {
    Fix64 t;
    if (FindSqrtRootAim(pos - ball->Position(), dir, PC::DEFAULT_2_RADIUS, t) && t < best) {
      best = t;
      aimedObject = ball;
      hit = true;
    }
  }
  if (isOnlyCheckBall) return hit;

  const Fix64 r = PC::DEFAULT_RADIUS;
  for (Cushion* cushion : m_cushions) {
    const std::span<const Fix64Vec3> points = cushion->FixedPoints();
    const std::span<const Fix64Vec3> normals = cushion->FixedNormals();
    const std::size_t n = points.size();
    for (std::size_t j = 1; j <= n; ++j) {
      const Fix64Vec3 a = points[j - 1];
      if (j < n && j - 1 < normals.size()) {
        const Fix64Vec3 b = points[j];
        const Fix64Vec3 shifted = a + normals[j - 1] * r;
        const Fix64Vec3 e = b - a;
        const Fix64 den = dir.z * e.x - dir.x * e.z;
        if (den != Fix64::Zero) {
          const Fix64Vec3 w = shifted - pos;
          const Fix64 s = (e.x * w.z - e.z * w.x) / den;
          const Fix64 u = (dir.x * w.z - dir.z * w.x) / den;
          if (s > Fix64::Zero && s < best && u >= Fix64::Zero && u <= Fix64::One) {
            best = s;
            aimedObject = cushion;
            hit = true;
          }
        }
      }
      Fix64 t;
      if (FindSqrtRootAim(pos - a, dir, r, t) && t < best) {
        best = t;
        aimedObject = cushion;
        hit = true;
      }
    }
  }
  return hit;
}

// ---- table bookkeeping -----------------------------------------------------------------------

Fix64 PhysicsSimulator::GetPositionCheckSum(std::span<Ball* const> poolBalls) {
  Fix64 sum = Fix64::Zero;
  for (const Ball* ball : poolBalls) {
    if (ball == nullptr) continue;
    const Fix64Vec3 p = ball->Position();
    sum = sum + (p.x + p.z);
  }
  return sum;
}

void PhysicsSimulator::ClearOutLine() {
  m_cushions.clear();
  m_pockets.clear();
  m_mainEngine.ClearLayer("Cushion");
  m_mainEngine.ClearLayer("Pocket");
}

}  // namespace Orvane::PoolPhysics
