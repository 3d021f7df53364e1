/*
 * Turns a ball's contact with another ball, a cushion or a pocket into changes of the balls'
 * state. SingleCollisionSolve picks the solver from the kind of the second body. The ball and
 * cushion solvers wake the balls, store the contact time and add to the linear and angular
 * impulses rather than setting velocities, while the pocket solver moves the ball and pots it.
 * Elasticity and cushion drag are read from the simulator at each contact.
 */
#include "simulator/CollisionResponses.h"

#include "engine/SceneObject.h"
#include "poolphysics/PhysicsConstants.h"
#include "simulator/PhysicsSimulator.h"

namespace Orvane::PoolPhysics {

namespace {

using PC = PhysicsConstants;

// A ball whose component or scene object is destroyed, or being destroyed,
// counts as absent.
bool IsPresent(const Ball* ball) {
  if (ball == nullptr || !ball->IsAlive() || ball->IsDestroying()) return false;
  const ::Engine::SceneObject* object = ball->GetSceneObject();
  return object == nullptr || (object->IsAlive() && !object->IsDestroying());
}

}  // namespace

CollisionResponses::CollisionResponses(const PhysicsSimulator& simulator, PottedBallMap& beingPottedBalls)
    : m_simulator(simulator),
      m_beingPottedBalls(beingPottedBalls),
      m_highSpeedElasticReducer(HighSpeedElasticReduce::SecLimit),
      m_accumulationFrictionTransmit(),
      m_staticSticker(BallElasticType::Static_Stick),
      m_lateralCorrection() {
  m_accumulationFrictionTransmit.SetActive(true);
}

void CollisionResponses::SingleCollisionSolve(IPhysicsObject* main, IPhysicsObject* vice, Fix64& t,
                                              Fix64Vec3& normal) {
  if (vice == nullptr) return;
  if (vice->AsBall() != nullptr) {
    BallBallCollisionSolver(main, vice, t, normal);
  } else if (vice->AsCushion() != nullptr) {
    BallCushionCollisionSolver(main, vice, t, normal);
  } else if (vice->AsPocket() != nullptr) {
    BallPocketCollisionSolver(main, vice, t, normal);
  }
}

void CollisionResponses::BallBallCollisionSolver(IPhysicsObject* main, IPhysicsObject* vice, Fix64& t,
                                                 Fix64Vec3& normal) {
  Ball* ball0 = dynamic_cast<Ball*>(main);
  Ball* ball1 = dynamic_cast<Ball*>(vice);
  if (ball0 == nullptr || ball1 == nullptr) return;
  ball0->Wake();
  ball1->Wake();
  ball1->SetTimeFactor(t);
  ball0->SetTimeFactor(t);
  // The line of centres at the moment of contact.
  const Fix64Vec3 n = ((ball1->Position() - ball0->Position()) +
                       (ball1->VelocityInOneFrame() - ball0->VelocityInOneFrame()) * t)
                          .Normalize();
  // Replaces the caller's normal with a unit vector from ball0 to ball1. With centres 3 apart on
  // x, a relative motion of -2 per frame and t = 0.5, the offset is 3 - 1 = 2 and the normal (1,
  // 0, 0).
  normal = n;
  SolveBallBallCollision(ball0, ball1, n);
}

void CollisionResponses::BallCushionCollisionSolver(IPhysicsObject* main, IPhysicsObject* vice, Fix64& t,
                                                    Fix64Vec3& normal) {
  Ball* ball = dynamic_cast<Ball*>(main);
  if (ball == nullptr) return;
  ICushion* cushion = ItemAs<ICushion>(vice);
  // Awake at once, without touching the only-rolling flag.
  ball->SetBallState(Ball::State::Awake);
  ball->SetTimeFactor(t);
  SolveBallCushionCollision(ball, cushion, normal);
}

void CollisionResponses::BallPocketCollisionSolver(IPhysicsObject* main, IPhysicsObject* vice, Fix64& t,
                                                   Fix64Vec3&) {
  Ball* ball = dynamic_cast<Ball*>(main);
  Pocket* pocket = dynamic_cast<Pocket*>(vice);
  if (ball == nullptr || pocket == nullptr) return;
  ball->SetBallState(Ball::State::Awake);
  // Where the ball meets the pocket.
  ball->SetPosition(ball->Position() + ball->VelocityInOneFrame() * t);
  PotTheBall(ball, pocket);
}

void CollisionResponses::SolveBallBallCollision(IBall* ball0, IBall* ball1, const Fix64Vec3& normal01) {
  SolveBallBallCollision_Basic(ball0, ball1, normal01);
  // The modifiers run after the basic impulses are in place, and run even when the basic step
  // returned early; the local copy keeps the caller's normal out of their reach.
  Fix64Vec3 n = normal01;
  m_lateralCorrection.WaitForCollidingModifier(ball0, ball1, n);
  m_staticSticker.WaitForCollidingModifier(ball0, ball1, n);
  m_highSpeedElasticReducer.WaitForCollidingModifier(ball0, ball1, n);
  m_accumulationFrictionTransmit.WaitForCollidingModifier(ball0, ball1, n);
}

void CollisionResponses::SolveBallBallCollision_Basic(IBall* ball0, IBall* ball1, const Fix64Vec3& n) {
  if (ball0 == nullptr || ball1 == nullptr) return;
  const Fix64Vec3 rel = ball1->LinearVelocity() - ball0->LinearVelocity();
  // The closing speed along n: with ball0 at 3 along n and ball1 at rest, rel.Dot(n) is -3 and a
  // is 3, so ball0 loses 3n and ball1 gains it. Balls that are not closing get no impulse and no
  // new elasticity.
  const Fix64 a = -(rel.Dot(n));
  if (!(a > Fix64::Zero)) return;

  const Fix64Vec3 j = a * n;
  ball0->SetLinearImpulse(ball0->LinearImpulse() - j);
  ball1->SetLinearImpulse(ball1->LinearImpulse() + j);

  const Fix64Vec3 w = PC::BALL_ANGULAR_REDUCTION * (ball0->AngularVelocity() + ball1->AngularVelocity());
  // Only the part of the scaled spin sum perpendicular to n is kept, and both balls lose the same
  // amount; opposite spins sum to zero and change nothing.
  const Fix64Vec3 across = w - w.Dot(n) * n;
  ball0->SetAngularImpulse(ball0->AngularImpulse() - across);
  ball1->SetAngularImpulse(ball1->AngularImpulse() - across);

  const Fix64 elasticity = m_simulator.BallElasticity();
  ball0->SetBallElasticity(elasticity);
  ball1->SetBallElasticity(elasticity);
}

void CollisionResponses::SolveBallCushionCollision(IBall* ball, ICushion*, const Fix64Vec3& n) {
  if (ball == nullptr) return;
  const Fix64Vec3 v = ball->LinearVelocity();
  const Fix64Vec3 w = ball->AngularVelocity();

  const Fix64 d = v.Dot(n);
  const Fix64Vec3 vn = d * n;
  const Fix64Vec3 vt = v - vn;

  const Fix64 low = m_simulator.CushionElasticReduce_1_LowSpeedLimit_VerAdv();
  const Fix64 high = m_simulator.CushionElasticReduce_1_HighSpeedLimit_VerAdv();
  const Fix64 critical = m_simulator.CushionElasticReduce_1_TransformSpeed_VerAdv();
  const Fix64 slope = (low - high) / critical;
  // The share of normal speed lost runs in a line from low at d = 0 to high at d = -critical and
  // stays at high for harder hits. With low 0.1, high 0.3, critical 10 and d = -5, e is 0.3 - 0.02
  // * 5 = 0.2.
  const Fix64 e = high + slope * Fix64::Maximum(Fix64::Zero, critical + d);

  // Adding dn to v leaves -d * (1 - e) along n: d = -5 and e = 0.2 give dn = 9n and a rebound of
  // 4.
  const Fix64Vec3 dn = ((-d) * n) * (Fix64::TWO - e);
  const Fix64Vec3 dt = (-m_simulator.CushionDrag_1_VerAdv()) * vt;
  const Fix64Vec3 spin = w.Cross(n) * PC::CUSHION_SLIDING_FACTOR;
  const Fix64Vec3 vAfter = ((v + (Fix64Vec3::Zeros + dn)) + (Fix64Vec3::Zeros + dt)) + spin;
  const Fix64Vec3 wAfter = w - PC::CUSHION_ANGULAR_REDUCTION * w;

  ball->SetLinearImpulse(ball->LinearImpulse() + (vAfter - ball->LinearVelocity()));
  ball->SetAngularImpulse(ball->AngularImpulse() + (wAfter - ball->AngularVelocity()));
  ball->ClearLateralCorrect();
}

void CollisionResponses::PotTheBall(Ball* ball, Pocket* pocket) {
  if (pocket == nullptr) return;
  pocket->Potted(ball);
  // Checked only after Potted has run, so a ball that is gone by then is not entered in the map.
  if (!IsPresent(ball)) return;
  m_beingPottedBalls.Set(ball, pocket);
}

void CollisionResponses::CollisionSolverAdapter(Collision& collision, Solver solver) {
  // Local copies take whatever the solver writes, so the record keeps its own time and normal; its
  // used flag is cleared even when solver is null.
  Fix64 t = collision.TimeFactor();
  Fix64Vec3 normal = collision.Normal();
  if (solver != nullptr) (this->*solver)(collision.object1(), collision.object2(), t, normal);
  collision.DisableCollision();
}

}  // namespace Orvane::PoolPhysics
