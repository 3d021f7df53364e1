#pragma once
// Small table bodies for the engine tests: a ball that moves in a straight
// line (no friction) and takes its impulses at the end of the step, a straight
// wall at a fixed x, and a circular pocket. They follow the engine's contracts
// (swept boxes, two-sided pair test, deferred impulses) with the least
// behaviour that lets the engine's own rules be observed.

#include <memory>
#include <span>
#include <vector>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/Region3/FixRegion3.h"
#include "fixedmath/Region3/FixRegionFn.h"
#include "poolphysics/FixedPhysicsf.h"
#include "poolphysics/IBall.h"
#include "poolphysics/ICushion.h"
#include "poolphysics/IPocket.h"
#include "poolphysics/PhysicsObject.h"

namespace PoolTest {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using FixedMath::Region3::FixRegion3;
using FixedMath::Region3::FixRegionFn;
using FixedMath::Region3::IFixAABB3;
using Orvane::PoolPhysics::BallConstraint;
using Orvane::PoolPhysics::BallState;
using Orvane::PoolPhysics::IBall;
using Orvane::PoolPhysics::ICushion;
using Orvane::PoolPhysics::IPocket;

inline Fix64Vec3 V(float x, float z) { return Fix64Vec3(x, 0.0f, z); }

class TestBall : public PhysicsObject, public IBall {
 public:
  TestBall(int id, Fix64Vec3 position, Fix64Vec3 velocity = Fix64Vec3::Zeros)
      : id_(id), position_(position), velocity_(velocity) {
    SetPrevPosition(position);
    RefreshAABB();
  }

  // ---- PhysicsObject -----------------------------------------------------------
  int ColliIndex() const override { return id_; }
  // The collision index and the ball id share id_, so setting either one changes both.
  void SetColliIndex(int value) override { id_ = value; }
  bool IsKinematic() const override { return false; }
  void SetIsKinematic(bool) override {}
  const IFixAABB3* GetBound() const override { return &hull_; }
  // Treats this ball as standing still at the origin and the other as moving by the difference of
  // the two displacements, so two moving spheres become one point against a sphere of the summed
  // radii. With both radii 0.5, contact is at a centre distance of 1. Neither ball's state is
  // looked at.
  bool TryCheckColliding(IPhysicsObject* vice, Fix64& timeFactor, Fix64Vec3& normal, bool& result) override {
    IBall* other = dynamic_cast<IBall*>(vice);
    // The return value says whether this class knows the partner, `result` whether the two hit. A
    // null `vice` ends here too, since dynamic_cast of null gives null.
    if (other == nullptr) {
      result = false;
      return false;
    }
    const Fix64Vec3 w = other->VelocityInOneFrame() - frame_;
    // Equal displacements keep the distance constant, so there is no contact time to solve for.
    // The pair still counts as handled.
    if (w == Fix64Vec3::Zeros) {
      result = false;
      return true;
    }
    result = FixedPhysics::FixedPhysicsf::TryGetSphereHitOriginTime(other->Position() - position_, w,
                                                                    other->Radius() + radius_, timeFactor);
    return true;
  }
  Fix64Vec3 Position() const override { return position_; }
  void SetPosition(const Fix64Vec3& value) override { position_ = value; }

  // ---- IDynamics ---------------------------------------------------------------
  Fix64Vec3 LinearVelocity() const override { return velocity_; }
  void SetLinearVelocity(const Fix64Vec3& value) override { velocity_ = value; }
  Fix64Vec3 AngularVelocity() const override { return spin_; }
  void SetAngularVelocity(const Fix64Vec3& value) override { spin_ = value; }
  Fix64Vec3 LinearImpulse() const override { return linearImpulse_; }
  void SetLinearImpulse(const Fix64Vec3& value) override { linearImpulse_ = value; }
  Fix64Vec3 AngularImpulse() const override { return angularImpulse_; }
  void SetAngularImpulse(const Fix64Vec3& value) override { angularImpulse_ = value; }
  Fix64 TimeFactor() const override { return timeFactor_; }
  void SetTimeFactor(Fix64 value) override { timeFactor_ = value; }
  Fix64Vec3 VelocityInOneFrame() const override { return frame_; }
  void SetVelocityInOneFrame(const Fix64Vec3& value) override { frame_ = value; }
  // Starts the step for an awake ball. The counter goes up before the state check, so calls on
  // balls in other states are counted too; those balls keep their old displacement, time factor
  // and box.
  void VelocityIntegration(Fix64 dt) override {
    ++integrations;
    if (state_ != BallState::Awake) return;
    // A time factor left over from an earlier contact would shorten this step's move.
    timeFactor_ = Fix64::One;
    linearImpulse_ = Fix64Vec3::Zeros;
    frame_ = velocity_ * dt;
    // Has to follow the new displacement, because the box is swept along it.
    RefreshAABB();
  }
  void SummarizeFrame(Fix64 dt) override {
    ++summaries;
    TransformIntegration(dt);
  }

  // ---- IBall ------------------------------------------------------------------
  Fix64 Radius() const override { return radius_; }
  Fix64 BallElasticity() const override { return elasticity_; }
  void SetBallElasticity(Fix64 value) override { elasticity_ = value; }
  Fix64 SimulationCount() const override { return simulationCount_; }
  void SetSimulationCount(Fix64 value) override { simulationCount_ = value; }
  int StepCount() const override { return 0; }
  Fix64Vec3 RandomPowerFactor() const override { return randomPower_; }
  void SetRandomPowerFactor(const Fix64Vec3& value) override { randomPower_ = value; }
  bool IsLateralCorrectRequired() const override { return false; }
  IPhysicsObject* LastHitObject() const override { return nullptr; }
  Fix64Vec3 LateralVelocity() const override { return Fix64Vec3::Zeros; }
  int LateralCorrectReleaseCountdown() const override { return 0; }
  BallConstraint ConstraintState() const override { return constraint_; }
  void SetConstraintState(BallConstraint value) override { constraint_ = value; }
  int BallID() const override { return id_; }
  void SetBallID(int value) override { id_ = value; }
  BallState DynamicState() const override { return state_; }
  bool IsAwake() const override { return state_ == BallState::Awake; }
  bool IsSleep() const override { return state_ == BallState::Sleep; }
  bool IsPotted() const override { return state_ == BallState::Potted; }
  bool IsRemoved() const override { return state_ == BallState::Removed; }
  bool IsInGame() const override { return IsAwake() || IsSleep(); }
  bool IsOnlyRolling() const override { return false; }
  bool IsPositionAtNow() const override { return true; }
  void Wake() override {
    if (state_ == BallState::Sleep) state_ = BallState::Awake;
  }
  void Shutdown() override { state_ = BallState::Sleep; }
  // The ball comes back asleep rather than awake, so VelocityIntegration passes over it until it
  // is woken.
  void Unpotted() override {
    if (state_ == BallState::Potted) state_ = BallState::Sleep;
  }
  void Potted(bool isPotted) override {
    if (isPotted) {
      state_ = BallState::Potted;
    } else {
      Unpotted();
    }
  }
  void RemoveFromPool() override { state_ = BallState::Removed; }
  // Brings potted and removed balls back asleep; a ball already in game keeps its state, so an
  // awake one stays awake.
  void AddIntoPool() override {
    if (!IsInGame()) state_ = BallState::Sleep;
  }
  // Encloses the ball at both ends of its displacement. At x = 0 with displacement 2 and radius
  // 0.5, the end boxes span -0.5 to 0.5 and 1.5 to 2.5, and the hull -0.5 to 2.5.
  void RefreshAABB() override {
    const Fix64Vec3 extent = Fix64Vec3::Ones * radius_;
    const FixRegion3 start = FixRegion3().SetCenterExtent(position_, extent);
    const FixRegion3 end = FixRegion3().SetCenterExtent(position_ + frame_, extent);
    hull_ = FixRegionFn::GetHullFixRegion3(&start, &end);
  }
  // Ends the step. The move uses the velocity from before the impulses: velocity 4, dt 0.5, time
  // factor 0.25 and impulse -8 move the ball by 0.5 and leave velocity -4. Sleeping balls pass the
  // check as well; potted and removed ones do not.
  void TransformIntegration(Fix64 dt) override {
    if (!IsInGame()) return;
    position_ = position_ + velocity_ * (dt * timeFactor_);
    velocity_ = velocity_ + linearImpulse_;
    spin_ = spin_ + angularImpulse_;
    // Cleared after use, or the next call would add the same impulses again.
    linearImpulse_ = Fix64Vec3::Zeros;
    angularImpulse_ = Fix64Vec3::Zeros;
    timeFactor_ = Fix64::One;
    SetPrevPosition(position_);
  }
  void ClearLateralCorrect() override {}
  bool RecordHitObject(IPhysicsObject*, const Fix64Vec3&) override { return false; }
  bool IsRequireLateralCorrect() override { return false; }
  void RollingFrictionTransmit(IBall*) override {}
  void ImportData(IBall*) override {}
  IPhysicsObject* TouchObject() const override { return touch_; }
  void SetTouchObject(IPhysicsObject* value) override { touch_ = value; }

  void SetState(BallState state) { state_ = state; }

  int integrations = 0;
  int summaries = 0;

 private:
  int id_;
  Fix64Vec3 position_;
  Fix64Vec3 velocity_;
  Fix64Vec3 spin_;
  Fix64Vec3 linearImpulse_;
  Fix64Vec3 angularImpulse_;
  Fix64Vec3 frame_;
  Fix64Vec3 randomPower_;
  Fix64 radius_ = Fix64(0.5f);
  Fix64 elasticity_ = Fix64::One;
  Fix64 simulationCount_;
  Fix64 timeFactor_ = Fix64::One;
  BallState state_ = BallState::Awake;
  BallConstraint constraint_ = BallConstraint::OnPool;
  IPhysicsObject* touch_ = nullptr;
  FixRegion3 hull_;
};

// A straight wall across one axis (0 = x, 2 = z) at `coord`, stopping balls
// that move in direction `dir` (+1 or -1) along that axis. The normal it
// reports points into the wall, so that the engine, which negates it, hands
// the response the normal towards the ball. TestWall(index, x) stops balls
// moving along +x at x.
class TestWall : public PhysicsObject, public ICushion {
 public:
  TestWall(int index, Fix64 wallX) : TestWall(index, 0, wallX, 1) {}
  // The box is one unit thick and lies behind the face: coord 5 with dir 1 spans 5 to 6, with dir
  // -1 it spans 4 to 5. Any axis other than 0 is treated as z.
  TestWall(int index, int axis, Fix64 coord, int dir) : index_(index), axis_(axis), coord_(coord), dir_(Fix64(dir)) {
    const Fix64 near = coord;
    const Fix64 far = coord + dir_;
    const Fix64 lo = near < far ? near : far;
    const Fix64 hi = near < far ? far : near;
    if (axis == 0) {
      box_.SetMinMax(Fix64Vec3(lo, Fix64(-1), Fix64(-100)), Fix64Vec3(hi, Fix64(1), Fix64(100)));
    } else {
      box_.SetMinMax(Fix64Vec3(Fix64(-100), Fix64(-1), lo), Fix64Vec3(Fix64(100), Fix64(1), hi));
    }
    intoWall_ = axis == 0 ? Fix64Vec3(dir_, Fix64(0), Fix64(0)) : Fix64Vec3(Fix64(0), Fix64(0), dir_);
    points_ = {Position(), Position() + Fix64Vec3(Fix64(0), Fix64(1), Fix64(0))};
    normals_ = {-intoWall_};
  }
  int ColliIndex() const override { return index_; }
  bool IsKinematic() const override { return true; }
  void SetIsKinematic(bool) override {}
  const IFixAABB3* GetBound() const override { return &box_; }
  Fix64Vec3 Position() const override {
    return axis_ == 0 ? Fix64Vec3(coord_, Fix64(0), Fix64(0)) : Fix64Vec3(Fix64(0), Fix64(0), coord_);
  }
  // Ignored, since box and points are computed once in the constructor and would no longer match.
  void SetPosition(const Fix64Vec3&) override {}
  // `timeFactor` comes in as the limit to beat and is only ever lowered. With the wall at 5 and
  // dir 1, a ball of radius 0.5 at 3 with displacement 3 has a gap of 1.5 and hits at 0.5. The
  // position along the wall is not checked, so the face acts as an endless plane.
  bool TryCheckColliding(IPhysicsObject* vice, Fix64& timeFactor, Fix64Vec3& normal, bool& result) override {
    IBall* ball = dynamic_cast<IBall*>(vice);
    if (ball == nullptr) {
      result = false;
      return false;
    }
    result = false;
    const Fix64Vec3 frame = ball->VelocityInOneFrame();
    const Fix64Vec3 p = ball->Position();
    // Multiplying by dir_ makes movement towards the wall positive for both directions, so one
    // comparison serves both and the division below never meets zero.
    const Fix64 approach = (axis_ == 0 ? frame.x : frame.z) * dir_;
    if (ball->IsAwake() && approach > Fix64::Zero) {
      const Fix64 dist = (coord_ - (axis_ == 0 ? p.x : p.z)) * dir_ - ball->Radius();
      const Fix64 t = dist / approach;
      // A negative time means the ball's edge is already beyond the face, which is no hit; zero,
      // touching while moving in, can be one.
      if (t < timeFactor && t >= Fix64::Zero) {
        timeFactor = t;
        result = true;
      }
    }
    // Written even without a hit; `result` alone tells whether there was one.
    normal = intoWall_;
    return true;
  }
  std::span<const Fix64Vec3> FixedPoints() const override { return points_; }
  std::span<const Fix64Vec3> FixedNormals() const override { return normals_; }

 private:
  int index_;
  int axis_;
  Fix64 coord_;
  Fix64 dir_;
  Fix64Vec3 intoWall_;
  FixRegion3 box_;
  std::vector<Fix64Vec3> points_;
  std::vector<Fix64Vec3> normals_;
};

// A circular pocket: an awake ball is captured when its centre crosses the
// circle within the step.
class TestPocket : public PhysicsObject, public IPocket {
 public:
  TestPocket(int index, Fix64Vec3 position, Fix64 radius) : index_(index), position_(position), radius_(radius) {
    box_.SetCenterExtent(position, Fix64Vec3::Ones * radius);
  }
  int ColliIndex() const override { return index_; }
  bool IsKinematic() const override { return true; }
  void SetIsKinematic(bool) override {}
  const IFixAABB3* GetBound() const override { return &box_; }
  Fix64Vec3 Position() const override { return position_; }
  void SetPosition(const Fix64Vec3& value) override { position_ = value; }
  Fix64 Radius() const override { return radius_; }
  PotEvent& EventOnPot() override { return pot_; }
  bool TryCheckColliding(IPhysicsObject* vice, Fix64& timeFactor, Fix64Vec3&, bool& result) override {
    IBall* ball = dynamic_cast<IBall*>(vice);
    if (ball == nullptr) {
      result = false;
      return false;
    }
    if (!ball->IsAwake()) {
      result = false;
      return true;
    }
    // The pocket stands still, so the ball's displacement is already the relative one. Only the
    // pocket's radius is passed on, which makes the ball's centre decide and not its edge.
    const Fix64Vec3 p = ball->Position() - position_;
    const Fix64Vec3 v = ball->VelocityInOneFrame();
    result = FixedPhysics::FixedPhysicsf::TryGetSphereHitOriginTime2D(p.x, p.z, v.x, v.z, radius_, timeFactor);
    return true;
  }

 private:
  int index_;
  Fix64Vec3 position_;
  Fix64 radius_;
  FixRegion3 box_;
  PotEvent pot_;
};

}  // namespace PoolTest
