#pragma once
// Ball: the fixed-point body of one pool ball.
//
// A scene component that keeps the ball's simulation state (position, linear
// and angular velocity, deferred impulses, state), integrates its velocity
// each step with the table friction (sliding or rolling), decides when it
// comes to rest, moves it to the end of the step after the collision
// responses, keeps its swept bounding box for the broad phase, tests it
// against another ball with the swept sphere test, and shows it: each display
// frame the scene object is put at the simulated position (raised by the
// single-precision 0.5 of the display offset) and the visual child turned to
// the simulated spin.
//
// One step of the pool engine calls VelocityIntegration(dt) on every ball,
// then the pair tests, then the collision responses (which write the time
// factor, the impulses and the elasticity), then SummarizeFrame(dt). A ball
// that met a contact at time factor t < 1 moves only up to its contact point
// in that step; its new velocity (old velocity plus impulses) takes effect
// from the next step, and only the display rotation and a pending lateral
// correction use the rest of the step.
//
// Table friction (constraint OnPool), with u the velocity of the contact
// point with the cloth:
//   sliding (u.u > MIN_CONTACT_VELOCITY_SQUARED): dv = (-u mu) dt,
//     dw = 5 (dv x unit y), v = (v + dv) d, w = (w + dw) d;
//   rolling: the simulation count grows by the drag factor k, v is scaled by
//     exp(-count), the spin about y too, and the spin about x and z becomes
//     the rolling spin of the new v.
// The count keeps growing over the rolling steps since the ball last stopped,
// so after n rolling steps the speed has been scaled by exp(-k (1 + ... + n)).
// mu, d, k and the gravity come from the scene's table simulator, or are
// their initial values when there is none.
//
// A ball stops (ForceStop, state Sleep) at the start of a step when both its
// speed and its spin are below 0.24 per second, or after 1000 steps of motion.
//
// Main thread only. The per-step operations allocate nothing.

#include <array>
#include <string_view>

#include "engine/Handle.h"
#include "engine/Quaternion.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/Region3/FixRegion3.h"
#include "poolphysics/BallConstraint.h"
#include "poolphysics/BallState.h"
#include "poolphysics/IBall.h"
#include "poolphysics/PhysicsConstants.h"
#include "poolphysics/PhysicsObject.h"

namespace Orvane::PoolPhysics {

class Ball : public PhysicsObject, public IBall {
 public:
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec3 = FixedMath::Fix64Vec3;
  using FixRegion3 = FixedMath::Region3::FixRegion3;
  using IFixAABB3 = FixedMath::Region3::IFixAABB3;
  using State = ::Orvane::PoolPhysics::BallState;

  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolPhysics.Ball";
  // The display offset of the scene object above the simulated centre.
  static constexpr float DISPLAY_HEIGHT = 0.5f;

  // The swept bounds of one step: a box at the start (path 0) and at the end
  // (path 1) of the step, each radius x (1, 1, 1) in extent, and their hull,
  // recomputed only when one of the boxes moved.
  class BallAabb {
   public:
    explicit BallAabb(Fix64 radius = PhysicsConstants::DEFAULT_RADIUS);

    Fix64 Radius() const { return radius_; }
    void SetRadius(Fix64 value);
    Fix64Vec3 PrevPosition() const { return path_[0].Center(); }
    void SetPrevPosition(const Fix64Vec3& value);
    Fix64Vec3 NextPosition() const { return path_[1].Center(); }
    void SetNextPosition(const Fix64Vec3& value);
    const FixRegion3& Path(int index) const { return path_[static_cast<std::size_t>(index & 1)]; }
    bool RequireUpdate() const { return requireUpdate_; }
    const FixRegion3& GetHullRegion();

   private:
    Fix64 radius_;
    std::array<FixRegion3, 2> path_;
    bool requireUpdate_ = true;
    FixRegion3 container_;
  };

  Ball();
  ~Ball() override;

  // ---- body base -----------------------------------------------------------
  int ColliIndex() const override { return ballId; }
  // Sets the ball id.
  void SetColliIndex(int _newId) override { ballId = _newId; }
  bool IsKinematic() const override { return false; }
  void SetIsKinematic(bool) override {}
  // The hull of the swept bounds.
  const IFixAABB3* GetBound() const override;
  // Decides ball pairs only (the swept sphere test over the relative frame
  // displacement, contact distance the sum of the radii); leaves cushions and
  // pockets to decide. The normal is not written.
  bool TryCheckColliding(IPhysicsObject* vice, Fix64& timeFactor, Fix64Vec3& normal, bool& result) override;

  // ---- IBall ---------------------------------------------------------------
  Fix64 Radius() const override { return radius; }
  Fix64 BallElasticity() const override { return ballElasticity; }
  void SetBallElasticity(Fix64 value) override { ballElasticity = value; }
  Fix64 SimulationCount() const override { return m_simulationCount; }
  void SetSimulationCount(Fix64 value) override { m_simulationCount = value; }
  int StepCount() const override { return m_stepCount; }
  Fix64Vec3 RandomPowerFactor() const override { return m_randomPowerFactor; }
  void SetRandomPowerFactor(const Fix64Vec3& value) override { m_randomPowerFactor = value; }
  bool IsLateralCorrectRequired() const override { return m_requireLateralCorrect; }
  IPhysicsObject* LastHitObject() const override { return m_lastCollidedBall; }
  Fix64Vec3 LateralVelocity() const override { return m_lateralVelocity; }
  int LateralCorrectReleaseCountdown() const override { return m_lateralCorrectReleaseCountdown; }
  BallConstraint ConstraintState() const override { return rbConstraint; }
  void SetConstraintState(BallConstraint value) override { rbConstraint = value; }
  int BallID() const override { return ballId; }
  void SetBallID(int value) override { ballId = value; }
  State DynamicState() const override { return state; }
  bool IsAwake() const override { return state == State::Awake; }
  bool IsSleep() const override { return state == State::Sleep; }
  bool IsPotted() const override { return state == State::Potted; }
  bool IsRemoved() const override { return state == State::Removed; }
  bool IsInGame() const override { return state == State::Awake || state == State::Sleep; }
  bool IsOnlyRolling() const override { return m_isOnlyRolling; }
  bool IsPositionAtNow() const override { return isPositionAtNow; }
  // Sleep becomes Awake (and the only-rolling flag is cleared); other states stay.
  void Wake() override;
  // An Awake ball is stopped (ForceStop); other states stay.
  void Shutdown() override;
  // Potted becomes Sleep.
  void Unpotted() override;
  // True sets Potted; false turns a potted ball into Sleep and leaves any
  // other state alone.
  void Potted(bool _isPotted) override;
  void RemoveFromPool() override { state = State::Removed; }
  // A potted or removed ball is stopped (ForceStop, which makes it Sleep); a
  // ball in game is left alone.
  void AddIntoPool() override;
  // With the position at the start of the step: the bounds run from the
  // position to position + VelocityInOneFrame. Otherwise the end box is put at
  // the position and VelocityInOneFrame becomes the displacement from the
  // start box.
  void RefreshAABB() override;
  void TransformIntegration(Fix64 deltaTime) override;
  void ClearLateralCorrect() override;
  bool RecordHitObject(IPhysicsObject* _hitObject, const Fix64Vec3& _lateralVelocity) override;
  bool IsRequireLateralCorrect() override;
  // Both balls' simulation counts become the larger of the two.
  void RollingFrictionTransmit(IBall* another) override;
  void ImportData(IBall* another) override;
  IPhysicsObject* TouchObject() const override { return touchObject; }
  void SetTouchObject(IPhysicsObject* value) override { touchObject = value; }

  // ---- IDynamics -----------------------------------------------------------
  Fix64Vec3 Position() const override { return position; }
  // Stores the position and moves the scene object to it (plus the display
  // offset) at once.
  void SetPosition(const Fix64Vec3& value) override;
  Fix64Vec3 LinearVelocity() const override { return linearVelocity; }
  // Stores the velocity; a non-zero velocity wakes a sleeping ball.
  void SetLinearVelocity(const Fix64Vec3& value) override;
  Fix64Vec3 AngularVelocity() const override { return angularVelocity; }
  void SetAngularVelocity(const Fix64Vec3& value) override;
  Fix64Vec3 LinearImpulse() const override { return linearImpulse; }
  void SetLinearImpulse(const Fix64Vec3& value) override { linearImpulse = value; }
  Fix64Vec3 AngularImpulse() const override { return angularImpulse; }
  void SetAngularImpulse(const Fix64Vec3& value) override { angularImpulse = value; }
  Fix64 TimeFactor() const override { return m_tFactor; }
  void SetTimeFactor(Fix64 value) override { m_tFactor = value; }
  Fix64Vec3 VelocityInOneFrame() const override { return velocityInOneFrame; }
  void SetVelocityInOneFrame(const Fix64Vec3& value) override { velocityInOneFrame = value; }
  // Start of the step, for an Awake ball whose component is enabled: the
  // elasticity factor, the stop test, then the friction step and the frame
  // displacement, then the bounds.
  void VelocityIntegration(Fix64 deltaTime) override;
  // The end of the step: TransformIntegration.
  void SummarizeFrame(Fix64 timePerFrame) override;

  // ---- the ball's own ------------------------------------------------------
  Engine::Quaternion Rotation() const { return rotation; }
  void SetRotation(Engine::Quaternion value) { rotation = value; }
  // The visual child whose rotation shows the spin; may be absent.
  Engine::Transform* RotationView() const;
  void SetRotationView(Engine::Transform* view);

  Fix64Vec3 Impulse() const { return linearImpulse; }
  void SetImpulse(const Fix64Vec3& value) { linearImpulse = value; }
  State BallState() const { return state; }
  void SetBallState(State value) { state = value; }
  void SetIsAwake(bool value);
  void SetIsPotted(bool value) { Potted(value); }
  void SetIsPositionAtNow(bool value) { isPositionAtNow = value; }
  bool NonUseBall() const { return nonUseBall; }
  void SetNonUseBall(bool value) { nonUseBall = value; }
  Fix64 SightAngularVelocityLimit() const { return m_sightAngularVelocityLimit; }

  // Whether the table simulator simulates this ball in fixed point. Setting
  // it stores the flag and registers the ball with the scene's simulator
  // (true) or unregisters it (false).
  bool UseFixPhys() const { return useFixPhys; }
  void SetUseFixPhys(bool value);
  // Hands the ball to the engine's own physics: UseFixPhys false.
  virtual void UsePlexaPhysics();

  // Both speed and spin squared below their sleep thresholds, or 1000 steps
  // of motion reached.
  bool IsDynamicsStop() const;
  bool IsDynamicsStop_base(Fix64 deltaTime) const;
  // Zero motion, Sleep, counters cleared, bounds refreshed.
  void ForceStop();
  // The spin as shown: (L w) / (L + |w|), below L = the display spin limit.
  Fix64Vec3 LimitedAngularVelocity(const Fix64Vec3& angularVelocity) const;

  // Puts a potted ball back on the table at position: Reset, registered with
  // the simulator, placed, its object shown, and added to the rules' balls in
  // the pool when the rules do not hold it yet.
  void UnpotAndPutBallTo(const Fix64Vec3& position);
  // Back to a resting ball on the table (see the definition).
  virtual void Reset();
  void VelocityIntegration_withNormalMap(Fix64 deltaTime) {}

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  // The simulator forgets the ball.
  void OnDestroy() override;

  // One friction (or, off the table, gravity) step of the given length.
  void ApplyFrictionAndGravity(Fix64Vec3& velocity, Fix64Vec3& angularVelocity, Fix64 deltaTime);

  Engine::Handle<Engine::SceneObject> rotationView;
  int ballId = -1;
  bool useFixPhys = true;
  Fix64Vec3 position;
  Engine::Quaternion rotation = Engine::Quaternion::Identity();
  Fix64Vec3 linearVelocity;
  Fix64Vec3 angularVelocity;
  Fix64 radius = PhysicsConstants::DEFAULT_RADIUS;
  mutable BallAabb aabb;
  Fix64Vec3 linearImpulse;
  Fix64Vec3 angularImpulse;
  Fix64 ballElasticity = Fix64::One;
  Fix64 m_tFactor = Fix64::One;
  State state = State::Awake;
  Fix64 m_simulationCount = Fix64::Zero;
  bool m_isOnlyRolling = false;
  bool m_requireLateralCorrect = false;
  Fix64Vec3 m_lateralVelocity;
  IPhysicsObject* m_lastCollidedBall = nullptr;
  int m_lateralCorrectReleaseCountdown = 0;
  Fix64Vec3 m_randomPowerFactor;
  int m_stepCount = 0;
  Fix64 m_sightAngularVelocityLimit;
  BallConstraint rbConstraint = BallConstraint::OnPool;
  Fix64Vec3 velocityInOneFrame;
  bool isPositionAtNow = false;
  IPhysicsObject* touchObject = nullptr;
  bool nonUseBall = false;

 private:
  // Turns the display rotation by the shown spin over a time.
  void TurnDisplay(const Fix64Vec3& angularVelocity, Fix64 time);
  void MoveSceneObject();
};

}  // namespace Orvane::PoolPhysics
