#pragma once
// CollisionResponses: what happens to the balls of a contact that a pool
// engine has found, for the main table and for every mirror of it. The table
// simulator owns one and injects SingleCollisionSolve into its engines.
//
// A response never changes a velocity directly: it sets the ball's time
// factor (the contact time), adds velocity changes to the ball's deferred
// linear and angular impulses and sets its elasticity; at the end of the step
// the ball moves with its old velocity up to the contact time and then takes
// its impulses. The order of every operation below is fixed: both devices of
// a match must compute the same bits.
//
// Ball against ball (main is the ball with the lower id): both balls are
// woken and take the contact time; the normal is recomputed as the line of
// centres at the contact, Normalize((vice p - main p) + (vice d - main d) t)
// with d the displacement of the step, and written back to the caller; then
// the basic exchange and the four ball-ball modifiers, always in the order
// lateral correction, static stick, high-speed reducer, friction transmit.
// The basic exchange treats the balls as equal masses: the whole closing
// speed a = -((vB - vA) . n) passes along n (nothing at all when a <= 0), a
// tenth of the summed spin, less its part along n, is taken from both balls,
// and both take the table's ball elasticity.
//
// Ball against cushion (n from the cushion towards the ball, d = v . n): the
// normal velocity is reflected with the loss e = H + (L - H) / C *
// max(0, C + d), that is 0.6 at the softest hits falling linearly to 0.14 at
// a normal speed of 7.5 and above; the cushion takes 14 per cent of the
// velocity along it, adds (w x n) * 0.071 of side spin and halves the spin;
// the ball forgets its pending lateral correction.
//
// Ball into pocket: the ball is put where it meets the pocket, the pocket
// pots it (its pot event; for a ball registered with the simulator the
// in-pocket signal, the ball leaves the simulation and its object is hidden)
// and the ball is recorded with its pocket in the simulator's potted-ball map.
//
// Only table balls (Ball, which includes the mirrors' ghost balls) take part
// as the main body of the typed responses; a contact of another kind of main
// body, with no other body, or with a body of another kind, is ignored.
//
// Main thread only. Nothing here allocates.

#include "collections/InsertionOrderedMap.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/IBall.h"
#include "poolphysics/ICushion.h"
#include "poolphysics/IPhysicsObject.h"
#include "poolphysics/Pocket.h"
#include "simulator/AccumulationFrictionTransmit.h"
#include "simulator/Collision.h"
#include "simulator/HighSpeedElasticReducer.h"
#include "simulator/LateralCorrection.h"
#include "simulator/StaticStick.h"

namespace Orvane::PoolPhysics {

class PhysicsSimulator;

class CollisionResponses {
 public:
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec3 = FixedMath::Fix64Vec3;
  // Ball potted during play -> the pocket that took it.
  using PottedBallMap = VornTool::Collections::InsertionOrderedMap<Ball*, Pocket*>;
  // One of the typed responses (or SingleCollisionSolve).
  using Solver = void (CollisionResponses::*)(IPhysicsObject*, IPhysicsObject*, Fix64&, Fix64Vec3&);

  // Reads the table's tuning values from the simulator at every contact and
  // records pots in the given map; both must outlive the responses. Makes the
  // four ball-ball modifiers: the high-speed reducer in SecLimit mode, the
  // friction transmit active, the static stick in Static_Stick mode, the
  // lateral correction.
  CollisionResponses(const PhysicsSimulator& simulator, PottedBallMap& beingPottedBalls);
  CollisionResponses(const CollisionResponses&) = delete;
  CollisionResponses& operator=(const CollisionResponses&) = delete;

  // ---- the ball-ball modifiers -------------------------------------------------
  HighSpeedElasticReducer& highSpeedElasticReducer() { return m_highSpeedElasticReducer; }
  const HighSpeedElasticReducer& highSpeedElasticReducer() const { return m_highSpeedElasticReducer; }
  AccumulationFrictionTransmit& accumulationFrictionTransmit() { return m_accumulationFrictionTransmit; }
  const AccumulationFrictionTransmit& accumulationFrictionTransmit() const { return m_accumulationFrictionTransmit; }
  StaticStick& staticSticker() { return m_staticSticker; }
  const StaticStick& staticSticker() const { return m_staticSticker; }
  LateralCorrection& lateralCorrection() { return m_lateralCorrection; }
  const LateralCorrection& lateralCorrection() const { return m_lateralCorrection; }

  // ---- the injected response and the typed responses ----------------------------
  // By the kind of vice: a ball, a cushion or a pocket response; nothing for
  // a null vice or one of another kind.
  void SingleCollisionSolve(IPhysicsObject* main, IPhysicsObject* vice, Fix64& t, Fix64Vec3& normal);
  // Writes the recomputed contact normal into `normal`.
  void BallBallCollisionSolver(IPhysicsObject* main, IPhysicsObject* vice, Fix64& t, Fix64Vec3& normal);
  void BallCushionCollisionSolver(IPhysicsObject* main, IPhysicsObject* vice, Fix64& t, Fix64Vec3& normal);
  void BallPocketCollisionSolver(IPhysicsObject* main, IPhysicsObject* vice, Fix64& t, Fix64Vec3& normal);

  // ---- the exchanges (also used by the mirrors' own solver) ----------------------
  // The basic exchange, then the four modifiers with (ball0, ball1, n).
  void SolveBallBallCollision(IBall* ball0, IBall* ball1, const Fix64Vec3& normal01);
  void SolveBallBallCollision_Basic(IBall* ball0, IBall* ball1, const Fix64Vec3& normal01);
  // The cushion itself is not read and may be null.
  void SolveBallCushionCollision(IBall* ball, ICushion* cushion, const Fix64Vec3& normal);

  // The pocket pots the ball; a present ball is then recorded with the
  // pocket (replacing an earlier entry of the same ball). Nothing without a
  // pocket.
  void PotTheBall(Ball* ball, Pocket* pocket);

  // Runs one response on a record: the solver gets the record's bodies (as
  // table bodies, null when they are not) and copies of its time factor and
  // normal; then the record is marked unused. The record keeps its values.
  void CollisionSolverAdapter(Collision& collision, Solver solver);

 private:
  const PhysicsSimulator& m_simulator;
  PottedBallMap& m_beingPottedBalls;
  HighSpeedElasticReducer m_highSpeedElasticReducer;
  AccumulationFrictionTransmit m_accumulationFrictionTransmit;
  StaticStick m_staticSticker;
  LateralCorrection m_lateralCorrection;
};

}  // namespace Orvane::PoolPhysics
