/*
 * Declares the abstract ball that joins the identity of a physics object with the motion state of
 * a dynamics object. It holds no data: implementations supply the state, and callers read and
 * change it through virtual calls. The one behaviour defined here is the conversion from a general
 * physics object back to its ball.
 */
#pragma once
// IBall: a ball of the pool engine's "Ball" layer. The table ball and the
// mirror pools' ghost ball implement it; the collision responses and the
// modifiers reach a ball only through it.

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/BallConstraint.h"
#include "poolphysics/BallState.h"
#include "poolphysics/IDynamicsObject.h"
#include "poolphysics/IPhysicsObject.h"

namespace Orvane::PoolPhysics {

// Both bases are virtual, so an implementation that also reaches them by another path still has
// one copy of each, and conversion to them stays unambiguous.
class IBall : public virtual IPhysicsObject, public virtual IDynamicsObject {
 public:
  // No setter is offered here. HandleBallCarefully asks for the radius at each test instead of
  // keeping it, so its shrunken region follows the ball in hand.
  virtual FixedMath::Fix64 Radius() const = 0;
  virtual FixedMath::Fix64 BallElasticity() const = 0;
  virtual void SetBallElasticity(FixedMath::Fix64 value) = 0;
  virtual FixedMath::Fix64 SimulationCount() const = 0;
  virtual void SetSimulationCount(FixedMath::Fix64 value) = 0;
  virtual int StepCount() const = 0;
  virtual FixedMath::Fix64Vec3 RandomPowerFactor() const = 0;
  virtual void SetRandomPowerFactor(const FixedMath::Fix64Vec3& value) = 0;
  virtual bool IsLateralCorrectRequired() const = 0;
  virtual IPhysicsObject* LastHitObject() const = 0;
  virtual FixedMath::Fix64Vec3 LateralVelocity() const = 0;
  virtual int LateralCorrectReleaseCountdown() const = 0;
  virtual BallConstraint ConstraintState() const = 0;
  virtual void SetConstraintState(BallConstraint value) = 0;
  virtual int BallID() const = 0;
  virtual void SetBallID(int value) = 0;
  virtual BallState DynamicState() const = 0;
  virtual bool IsAwake() const = 0;
  virtual bool IsSleep() const = 0;
  virtual bool IsPotted() const = 0;
  virtual bool IsRemoved() const = 0;
  // Awake or asleep.
  virtual bool IsInGame() const = 0;
  virtual bool IsOnlyRolling() const = 0;
  virtual bool IsPositionAtNow() const = 0;
  virtual void Wake() = 0;
  virtual void Shutdown() = 0;
  virtual void Unpotted() = 0;
  virtual void Potted(bool _isPotted) = 0;
  virtual void RemoveFromPool() = 0;
  virtual void AddIntoPool() = 0;
  virtual void RefreshAABB() = 0;
  virtual void TransformIntegration(FixedMath::Fix64 deltaTime) = 0;
  virtual void ClearLateralCorrect() = 0;
  virtual bool RecordHitObject(IPhysicsObject* _hitObject, const FixedMath::Fix64Vec3& _lateralVelocity) = 0;
  // Unlike IsLateralCorrectRequired this is not const, so an implementation may change the ball
  // while answering. The two calls are not interchangeable.
  virtual bool IsRequireLateralCorrect() = 0;
  virtual void RollingFrictionTransmit(IBall* another) = 0;
  virtual void ImportData(IBall* another) = 0;
  virtual IPhysicsObject* TouchObject() const = 0;
  virtual void SetTouchObject(IPhysicsObject* value) = 0;

  // Gives code that holds only an IPhysicsObject its ball without a dynamic_cast; a static_cast
  // down from a virtual base does not compile.
  IBall* AsBall() override { return this; }
  const IBall* AsBall() const override { return this; }

 protected:
  // Construction and copying are left to derived classes, so assigning one ball to another through
  // IBall references does not compile in outside code.
  IBall() = default;
  IBall(const IBall&) = default;
  IBall& operator=(const IBall&) = default;
};

}  // namespace Orvane::PoolPhysics
