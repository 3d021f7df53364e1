/*
 * Runs a ball's step in two halves that meet in the swept bounds. VelocityIntegration settles the
 * velocity, derives the frame displacement from it and lets RefreshAABB span the boxes;
 * TryCheckColliding then reads only displacements, positions and radii. Collision results wait in
 * the time factor, impulses, elasticity and lateral record until TransformIntegration, or the next
 * VelocityIntegration for the elasticity, consumes them. isPositionAtNow tells RefreshAABB whether
 * the position is the start or the end of the step, so it must be right before each refresh. The
 * state gates both halves: only Awake balls get friction, while Sleep balls still take up
 * impulses.
 */
#include "poolphysics/Ball.h"

#include "engine/Vector3.h"
#include "fixedmath/Region3/FixRegionFn.h"
#include "poolphysics/FixedPhysicsf.h"
#include "poolphysics/IPoolRulesService.h"
#include "poolphysics/ITableSimulatorService.h"
#include "poolphysics/QuaternionOperator.h"

namespace Orvane::PoolPhysics {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using FixedMath::Region3::FixRegion3;
using FixedMath::Region3::FixRegionFn;
using PC = PhysicsConstants;

namespace {

// 2.5 / R: the spin change per unit of sliding velocity change of a uniform
// solid ball (float 2.5 times DEFAULT_INVERSE_RADIUS, exactly 5).
const Fix64& SlidingSpinFactor() {
  // Built on the first call, so the product does not depend on the order in which static constants
  // of different source files are initialised.
  static const Fix64 factor = Fix64(2.5f) * PC::DEFAULT_INVERSE_RADIUS;
  return factor;
}

constexpr Fix64 Half() { return Fix64::FromRaw(Fix64::ONE / 2); }

// OnUpdate subtracts the same offset when it reads the scene object back, so a centre at y 0 is
// shown at 0.5 and read as 0 again.
Engine::Vector3 DisplayOffset() { return {0.0f, Ball::DISPLAY_HEIGHT, 0.0f}; }

}  // namespace

// ---- BallAabb ------------------------------------------------------------------

Ball::BallAabb::BallAabb(Fix64 radius) { SetRadius(radius); }

// Both boxes keep their centres, but a new extent changes the hull even when nothing moved, so the
// rebuild is requested without comparing values.
void Ball::BallAabb::SetRadius(Fix64 value) {
  radius_ = value;
  const Fix64Vec3 extent = Fix64Vec3::Ones * value;
  path_[0].SetExtent(extent);
  path_[1].SetExtent(extent);
  requireUpdate_ = true;
}

// A box is set only through its centre and extent, so its corners are a
// function of those two: a centre set again to the value it holds leaves
// the box, and with it the hull, exactly as it is. A ball at rest refreshes
// its bounds every step without moving; its hull is not rebuilt.
void Ball::BallAabb::SetPrevPosition(const Fix64Vec3& value) {
  if (path_[0].Center() == value) return;
  path_[0].SetCenter(value);
  requireUpdate_ = true;
}

void Ball::BallAabb::SetNextPosition(const Fix64Vec3& value) {
  if (path_[1].Center() == value) return;
  path_[1].SetCenter(value);
  requireUpdate_ = true;
}

// The hull is rebuilt on demand and kept in container_. The returned reference points to that
// member, so a later call after a box has moved changes what an earlier caller sees.
const FixRegion3& Ball::BallAabb::GetHullRegion() {
  if (requireUpdate_) {
    container_ = FixRegionFn::GetHullFixRegion3(&path_[0], &path_[1]);
    requireUpdate_ = false;
  }
  return container_;
}

// ---- construction and scene hooks -----------------------------------------------

Ball::Ball() : m_sightAngularVelocityLimit(PC::SIGHT_BALL_SPIN_LIMIT / PC::FIXED_DELTA_TIME) {}

Ball::~Ball() = default;

void Ball::OnCreate() {
  Engine::Transform* view = RotationView();
  rotation = view != nullptr ? view->Rotation() : Engine::Quaternion::Identity();
  if (Engine::Transform* own = GetTransform()) SetPosition(static_cast<Fix64Vec3>(own->Position()));
  SetPrevPosition(position);
  // The fresh boxes do not hold the ball's position yet; OnStart reaches RefreshAABB through Reset
  // and ForceStop, which centres them.
  aabb = BallAabb(radius);
}

void Ball::OnStart() { Reset(); }

void Ball::OnUpdate() {
  Engine::Transform* own = GetTransform();
  if (own == nullptr) return;
  Engine::Transform* view = RotationView();
  // The flag decides which side owns the motion: when set, the simulated values overwrite the
  // transforms; when clear, the transforms are copied into the fixed-point position and the
  // display rotation.
  if (useFixPhys) {
    own->SetPosition(Engine::Vector3(position) + DisplayOffset());
    if (view != nullptr) view->SetRotation(rotation);
  } else {
    position = static_cast<Fix64Vec3>(own->Position() - DisplayOffset());
    if (view != nullptr) rotation = view->Rotation();
  }
}

void Ball::OnDestroy() {
  if (ITableSimulatorService* simulator = ITableSimulatorService::Current()) simulator->ForgetBall(this);
}

Engine::Transform* Ball::RotationView() const {
  Engine::SceneObject* view = rotationView.Get();
  return view != nullptr ? &view->GetTransform() : nullptr;
}

void Ball::SetRotationView(Engine::Transform* view) {
  rotationView = view != nullptr ? &view->GetSceneObject() : nullptr;
}

void Ball::MoveSceneObject() {
  if (Engine::Transform* own = GetTransform()) own->SetPosition(Engine::Vector3(position) + DisplayOffset());
}

// ---- accessors with side effects --------------------------------------------------

const FixedMath::Region3::IFixAABB3* Ball::GetBound() const { return &aabb.GetHullRegion(); }

// The swept bounds are not touched here, so a caller that needs them at the new place must refresh
// them, as ImportData does.
void Ball::SetPosition(const Fix64Vec3& value) {
  position = value;
  MoveSceneObject();
}

// Setting zero does not put an Awake ball to sleep; that is left to the stop test. Potted and
// Removed balls store the velocity without changing state.
void Ball::SetLinearVelocity(const Fix64Vec3& value) {
  linearVelocity = value;
  if (value != Fix64Vec3::Zeros && state == State::Sleep) state = State::Awake;
}

void Ball::SetAngularVelocity(const Fix64Vec3& value) {
  angularVelocity = value;
  if (value != Fix64Vec3::Zeros && state == State::Sleep) state = State::Awake;
}

void Ball::SetUseFixPhys(bool value) {
  useFixPhys = value;
  ITableSimulatorService* simulator = ITableSimulatorService::Current();
  if (simulator == nullptr) return;
  if (value) {
    simulator->AddBall(this);
  } else {
    simulator->RemoveBall(this);
  }
}

void Ball::UsePlexaPhysics() { SetUseFixPhys(false); }

// ---- states -------------------------------------------------------------------------

void Ball::Wake() {
  if (state != State::Sleep) return;
  state = State::Awake;
  m_isOnlyRolling = false;
}

void Ball::Shutdown() {
  if (state == State::Awake) ForceStop();
}

void Ball::Unpotted() {
  if (state == State::Potted) state = State::Sleep;
}

void Ball::Potted(bool _isPotted) {
  if (_isPotted) {
    state = State::Potted;
  } else {
    Unpotted();
  }
}

void Ball::AddIntoPool() {
  if (state == State::Potted || state == State::Removed) ForceStop();
}

// True sets Awake from whatever state the ball is in, Potted and Removed included. False affects
// only an Awake ball and keeps its velocities, unlike Shutdown, which clears them.
void Ball::SetIsAwake(bool value) {
  if (value) {
    state = State::Awake;
    m_isOnlyRolling = false;
  } else if (state == State::Awake) {
    state = State::Sleep;
    m_isOnlyRolling = true;
  }
}

// The state becomes Sleep whatever it was, which AddIntoPool relies on to bring back a potted or
// removed ball. The displacement is zeroed and the position marked as the start before the
// refresh, so both boxes land on the position.
void Ball::ForceStop() {
  linearVelocity = Fix64Vec3::Zeros;
  angularVelocity = Fix64Vec3::Zeros;
  linearImpulse = Fix64Vec3::Zeros;
  angularImpulse = Fix64Vec3::Zeros;
  velocityInOneFrame = Fix64Vec3::Zeros;
  isPositionAtNow = true;
  state = State::Sleep;
  m_isOnlyRolling = false;
  m_stepCount = 0;
  m_simulationCount = Fix64::Zero;
  RefreshAABB();
}

// Comparing squares avoids a square root. Both tests must pass, so a ball spinning on the spot
// keeps running until its spin fades or the step limit ends it.
bool Ball::IsDynamicsStop() const {
  const bool slow = linearVelocity.Dot(linearVelocity) < PC::BALL_VELOCITY_SLEEP_THRESHOLD_SQUARED &&
                    angularVelocity.Dot(angularVelocity) < PC::BALL_ANG_VELOCITY_SLEEP_THRESHOLD_SQUARED;
  return slow || m_stepCount >= PC::BALL_FORCE_STOP_STEP_COUNT;
}

bool Ball::IsDynamicsStop_base(Fix64) const { return IsDynamicsStop(); }

void Ball::Reset() {
  if (Engine::Transform* own = GetTransform()) own->SetRotation(Engine::Quaternion::Identity());
  ForceStop();
  touchObject = nullptr;
  rbConstraint = BallConstraint::OnPool;
  m_requireLateralCorrect = false;
  m_lastCollidedBall = nullptr;
  isPositionAtNow = true;
  ballElasticity = Fix64::One;
  RefreshAABB();
  // Both integration methods skip a disabled component, so a reset ball has to be enabled to move
  // again.
  SetEnabled(true);
  if (state == State::Potted) state = State::Sleep;
}

void Ball::UnpotAndPutBallTo(const Fix64Vec3& value) {
  Reset();
  SetUseFixPhys(true);
  SetPosition(value);
  if (Engine::SceneObject* object = GetSceneObject()) object->SetActive(true);
  IPoolRulesService* rules = IPoolRulesService::Current();
  // The containment test keeps a repeated call from listing the ball twice.
  if (rules != nullptr && !rules->ContainsBallInPool(this)) rules->AddBallInPool(this);
}

// ---- lateral correction record ------------------------------------------------------

bool Ball::RecordHitObject(IPhysicsObject* _hitObject, const Fix64Vec3& _lateralVelocity) {
  if (dynamic_cast<Ball*>(_hitObject) != nullptr) {
    // A correction is asked for only when the same ball is hit again while still remembered: hits
    // on A, A, B give false, true, false. A contact with anything but a ball forgets the record.
    m_requireLateralCorrect = _hitObject == m_lastCollidedBall;
    m_lastCollidedBall = _hitObject;
    m_lateralVelocity = _lateralVelocity;
    // With no correction pending, each ageing pass takes one off: five passes go from 4 to -1, and
    // the sixth forgets the ball.
    m_lateralCorrectReleaseCountdown = 4;
    return m_requireLateralCorrect;
  }
  m_requireLateralCorrect = false;
  m_lastCollidedBall = nullptr;
  return false;
}

// Asking changes the record: a true answer uses up the request, and a false one ages the
// remembered ball. IsLateralCorrectRequired reads the flag without side effects.
bool Ball::IsRequireLateralCorrect() {
  if (m_requireLateralCorrect) {
    m_requireLateralCorrect = false;
    return true;
  }
  if (m_lateralCorrectReleaseCountdown < 0) {
    m_lastCollidedBall = nullptr;
  } else {
    --m_lateralCorrectReleaseCountdown;
  }
  return false;
}

void Ball::ClearLateralCorrect() {
  m_requireLateralCorrect = false;
  m_lastCollidedBall = nullptr;
}

// ---- exchange with other balls -------------------------------------------------------

void Ball::RollingFrictionTransmit(IBall* another) {
  if (another == nullptr) return;
  // Sharing the larger count gives both balls the stronger rolling decay: counts of 0.1 and 0.4
  // both become 0.4.
  const Fix64 larger = Fix64::Maximum(m_simulationCount, another->SimulationCount());
  m_simulationCount = larger;
  another->SetSimulationCount(larger);
}

void Ball::ImportData(IBall* another) {
  if (another == nullptr) return;
  ballId = another->BallID();
  SetPosition(another->Position());
  SetLinearVelocity(another->LinearVelocity());
  SetAngularVelocity(another->AngularVelocity());
  linearImpulse = another->LinearImpulse();
  angularImpulse = another->AngularImpulse();
  m_tFactor = another->TimeFactor();
  velocityInOneFrame = another->VelocityInOneFrame();
  radius = another->Radius();
  aabb.SetRadius(radius);
  ballElasticity = another->BallElasticity();
  m_simulationCount = another->SimulationCount();
  m_stepCount = another->StepCount();
  m_randomPowerFactor = another->RandomPowerFactor();
  // Copied after the velocity setters, which may have woken this ball, so the source's state wins.
  state = another->DynamicState();
  m_isOnlyRolling = another->IsOnlyRolling();
  m_requireLateralCorrect = another->IsLateralCorrectRequired();
  m_lateralVelocity = another->LateralVelocity();
  m_lastCollidedBall = another->LastHitObject();
  m_lateralCorrectReleaseCountdown = another->LateralCorrectReleaseCountdown();
  rbConstraint = another->ConstraintState();
  touchObject = another->TouchObject();
  // Marking the position as the start makes the refresh build the end box from the copied
  // displacement instead of overwriting that displacement.
  isPositionAtNow = true;
  RefreshAABB();
  rotation = Engine::Quaternion::Identity();
}

// ---- the step --------------------------------------------------------------------------

void Ball::RefreshAABB() {
  // With the start at x 2 and a displacement of 0.5, the end box goes to 2.5. In the other mode, a
  // position of 2.3 against a start box at 2 gives a displacement of 0.3.
  if (isPositionAtNow) {
    aabb.SetPrevPosition(position);
    aabb.SetNextPosition(position + velocityInOneFrame);
  } else {
    aabb.SetNextPosition(position);
    velocityInOneFrame = position - aabb.PrevPosition();
  }
}

void Ball::VelocityIntegration(Fix64 deltaTime) {
  if (state != State::Awake || !Enabled()) return;
  // The elasticity scales the speed before the stop test, so a ball slowed enough by it can stop
  // in this very step. The moving branch sets it back to one so that it is not applied again.
  linearVelocity = linearVelocity * ballElasticity;
  isPositionAtNow = true;
  if (IsDynamicsStop()) {
    ForceStop();
  } else {
    state = State::Awake;
    ++m_stepCount;
    // The factor must be one before the friction call, so friction covers the whole step; a
    // contact found later may lower it.
    m_tFactor = Fix64::One;
    linearImpulse = Fix64Vec3::Zeros;
    angularImpulse = Fix64Vec3::Zeros;
    ballElasticity = Fix64::One;
    ApplyFrictionAndGravity(linearVelocity, angularVelocity, deltaTime * m_tFactor);
    velocityInOneFrame = linearVelocity * deltaTime;
  }
  RefreshAABB();
}

void Ball::ApplyFrictionAndGravity(Fix64Vec3& velocity, Fix64Vec3& spin, Fix64 deltaTime) {
  const ITableSimulatorService* simulator = ITableSimulatorService::Current();
  const Fix64 drag = simulator != nullptr ? simulator->BallRollingDrag() : PC::BALL_ROLLING_DRAG;
  const Fix64 mu = simulator != nullptr ? simulator->SlidingFrictionLinear() : PC::SLIDING_FRICTION_LINEAR;
  const Fix64 gravity = simulator != nullptr ? simulator->BallGravity() : PC::REAL_BALL_GRAVITY;
  const Fix64 dragFactor = simulator != nullptr ? simulator->BallDragFactor() : PC::BALL_DRAG_FACTOR;

  // Velocity of the ball's lowest point: the centre's velocity less the part cancelled by the
  // spin. It is zero in pure rolling.
  Fix64Vec3 contact = velocity - spin.Cross(PC::DEFAULT_RADIUS_VEC_Y);
  if (rbConstraint != BallConstraint::OnPool) {
    velocity.y = velocity.y - gravity * deltaTime;
    return;
  }
  // A downward part is dropped, so it neither counts as sliding nor produces an upward friction
  // change.
  if (contact.y < Fix64::Zero) contact.y = Fix64::Zero;
  if (contact.Dot(contact) > PC::MIN_CONTACT_VELOCITY_SQUARED) {
    const Fix64Vec3 dv = ((-contact) * mu) * deltaTime;
    // With velocity x 1, no spin and mu times dt 0.01, dv.x is -0.01 and dw.z is -0.05. Before
    // drag, the contact speed falls from 1 to 0.99 - 0.025 = 0.965, so sliding turns into rolling.
    const Fix64Vec3 dw = SlidingSpinFactor() * dv.Cross(Fix64Vec3::UnitY);
    velocity = (velocity + dv) * drag;
    spin = (spin + dw) * drag;
    m_isOnlyRolling = false;
  } else {
    m_simulationCount = m_simulationCount + dragFactor;
    m_isOnlyRolling = true;
    const Fix64 decay = Fix64::Exp(-m_simulationCount);
    velocity = velocity * decay;
    spin.y = spin.y * decay;
    // Tying the spin to the new velocity keeps the contact velocity near zero, so the ball stays
    // in this branch until something changes its motion. At radius 0.5, velocity x 1 gives spin z
    // -2.
    spin.x = velocity.z * PC::DEFAULT_INVERSE_RADIUS;
    spin.z = (-velocity.x) * PC::DEFAULT_INVERSE_RADIUS;
  }
}

// Keeps the direction and holds the length below the limit: with a limit of 10, a spin of 10 shows
// as 5 and a spin of 1 as about 0.91. The simulated spin is unchanged.
Fix64Vec3 Ball::LimitedAngularVelocity(const Fix64Vec3& w) const {
  const Fix64 limit = m_sightAngularVelocityLimit;
  return (w * limit) / (limit + w.GetMagnitude());
}

void Ball::TurnDisplay(const Fix64Vec3& w, Fix64 time) {
  const Engine::Vector3 turn((w * time) * Half());
  rotation = QuaternionOperator::SmallEulerRadianRotation(turn, rotation);
}

void Ball::TransformIntegration(Fix64 deltaTime) {
  if (!IsInGame() || !Enabled()) return;
  isPositionAtNow = state != State::Awake;
  // Clearing y before the move and before the impulses are added keeps vertical pushes from
  // lifting the ball off the table plane.
  if (rbConstraint == BallConstraint::OnPool) {
    linearVelocity.y = Fix64::Zero;
    linearImpulse.y = Fix64::Zero;
    position.y = Fix64::Zero;
  }
  const Fix64Vec3 shownSpin = LimitedAngularVelocity(angularVelocity);
  // For a step of 0.02 and a factor of 0.25, the ball travels for 0.005 and 0.015 remains; at
  // speed 2 it moves 0.01. Without a contact nothing remains.
  const Fix64 moving = deltaTime * m_tFactor;
  position = position + linearVelocity * moving;
  TurnDisplay(shownSpin, moving);

  linearVelocity = linearVelocity + linearImpulse;
  angularVelocity = angularVelocity + angularImpulse;
  const Fix64 fixing = deltaTime * (Fix64::One - m_tFactor);
  TurnDisplay(LimitedAngularVelocity(angularVelocity), fixing);

  if (m_requireLateralCorrect) {
    m_requireLateralCorrect = false;
    position = position + m_lateralVelocity * fixing;
    // Moving the end box along lets the displacement computed below include the correction.
    aabb.SetNextPosition(position);
  } else if (m_lateralCorrectReleaseCountdown < 0) {
    m_lastCollidedBall = nullptr;
  } else {
    --m_lateralCorrectReleaseCountdown;
  }

  // The impulses are already in the velocities; leaving them set would add them again on another
  // call.
  linearImpulse = Fix64Vec3::Zeros;
  angularImpulse = Fix64Vec3::Zeros;
  m_tFactor = Fix64::One;
  velocityInOneFrame = aabb.NextPosition() - aabb.PrevPosition();
  SetPrevPosition(position);
}

void Ball::SummarizeFrame(Fix64 timePerFrame) { TransformIntegration(timePerFrame); }

bool Ball::TryCheckColliding(IPhysicsObject* vice, Fix64& timeFactor, Fix64Vec3& normal, bool& result) {
  IBall* other = ItemAs<IBall>(vice);
  if (other == nullptr) {
    result = false;
    return false;
  }
  // Seen from this ball, only the other one moves. With displacements of 0.3 and -0.1, an offset
  // of 1.2 and radii of 0.5, the gap of 0.2 closes at 0.4 per step, so contact falls at half the
  // step.
  const Fix64Vec3 relative = other->VelocityInOneFrame() - velocityInOneFrame;
  // Equal displacements keep the distance constant, as with two resting balls, so the pair is
  // settled as no hit without a sweep.
  if (relative == Fix64Vec3::Zeros) {
    result = false;
    return true;
  }
  const Fix64Vec3 offset = other->Position() - position;
  result = FixedPhysics::FixedPhysicsf::TryGetSphereHitOriginTime(offset, relative, other->Radius() + radius,
                                                                  timeFactor);
  return true;
}

}  // namespace Orvane::PoolPhysics
