/*
 * Builds exact fixed-point values from raw bits or floats and gives pool bodies two recording
 * services to talk to. Each fake installs itself in its constructor and uninstalls itself in its
 * destructor, so it has to exist before the code under test looks the service up. Calls from the
 * bodies change public lists and counters that a test then reads, while the drag, friction and
 * gravity getters return public fields that a test may set first. The lists hold raw pointers and
 * own nothing.
 */
#pragma once
// Stand-ins for the scene's table simulator and rules component, installed
// for the lifetime of the object, that record what the bodies ask of them.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/Cushion.h"
#include "poolphysics/IPoolRulesService.h"
#include "poolphysics/ITableSimulatorService.h"
#include "poolphysics/PhysicsConstants.h"
#include "poolphysics/Pocket.h"

namespace PoolTest {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;

inline Fix64 Raw(int64_t raw) { return Fix64::FromRaw(raw); }
// Takes the bits as unsigned so that negative values can be written as hex literals:
// 0xFFFFFFFF00000000 becomes -1.
inline Fix64 URaw(uint64_t raw) { return Fix64::FromRaw(static_cast<int64_t>(raw)); }
inline Fix64Vec3 URaw3(uint64_t x, uint64_t y, uint64_t z) { return {URaw(x), URaw(y), URaw(z)}; }
// Goes through float, so a value such as 0.3 carries single-precision rounding; the raw forms give
// control of the last bits.
inline Fix64Vec3 F3(float x, float y, float z) { return Fix64Vec3(x, y, z); }

class FakeSimulator : public Orvane::PoolPhysics::ITableSimulatorService {
 public:
  using Ball = Orvane::PoolPhysics::Ball;
  using PC = Orvane::PoolPhysics::PhysicsConstants;

  FakeSimulator() { Install(this); }
  ~FakeSimulator() override { Uninstall(this); }
  // The installed address is this object's own; a copy would uninstall itself without having been
  // installed.
  FakeSimulator(const FakeSimulator&) = delete;
  FakeSimulator& operator=(const FakeSimulator&) = delete;

  bool AddBall(Ball* ball) override {
    // Counted before the duplicate check, so refused calls are included.
    ++addCalls;
    if (IsRegisteredBall(ball)) return false;
    registered.push_back(ball);
    return true;
  }
  bool RemoveBall(Ball* ball) override {
    ++removeCalls;
    const auto found = std::find(registered.begin(), registered.end(), ball);
    if (found == registered.end()) return false;
    registered.erase(found);
    return true;
  }
  // Unlike in RemoveBall, an unregistered ball is no failure here, and the call is still counted.
  void ForgetBall(Ball* ball) override {
    ++forgetCalls;
    const auto found = std::find(registered.begin(), registered.end(), ball);
    if (found != registered.end()) registered.erase(found);
  }
  void ForgetCushion(Orvane::PoolPhysics::Cushion* cushion) override { forgotten.push_back(cushion); }
  void ForgetPocket(Orvane::PoolPhysics::Pocket* pocket) override { forgotten.push_back(pocket); }
  bool IsRegisteredBall(const Ball* ball) const override {
    return std::find(registered.begin(), registered.end(), ball) != registered.end();
  }
  void RaiseBallInPocket() override { ++inPocketSignals; }
  void ForceSpatialUpdate() override { ++spatialUpdates; }
  Fix64 BallDragFactor() const override { return dragFactor; }
  Fix64 BallRollingDrag() const override { return rollingDrag; }
  Fix64 SlidingFrictionLinear() const override { return slidingFriction; }
  Fix64 BallGravity() const override { return gravity; }

  std::vector<Ball*> registered;
  // The cushions and pockets forgotten, in order.
  std::vector<PhysicsObject*> forgotten;
  int addCalls = 0;
  int removeCalls = 0;
  int forgetCalls = 0;
  int inPocketSignals = 0;
  int spatialUpdates = 0;
  Fix64 dragFactor = PC::BALL_DRAG_FACTOR;
  Fix64 rollingDrag = PC::BALL_ROLLING_DRAG;
  Fix64 slidingFriction = PC::SLIDING_FRICTION_LINEAR;
  Fix64 gravity = PC::REAL_BALL_GRAVITY;
};

class FakeRules : public Orvane::PoolPhysics::IPoolRulesService {
 public:
  using Ball = Orvane::PoolPhysics::Ball;

  FakeRules() { Install(this); }
  ~FakeRules() override { Uninstall(this); }
  FakeRules(const FakeRules&) = delete;
  FakeRules& operator=(const FakeRules&) = delete;

  bool ContainsBallInPool(Ball* ball) const override {
    return std::find(inPool.begin(), inPool.end(), ball) != inPool.end();
  }
  // No duplicate check: a ball added twice is listed twice.
  void AddBallInPool(Ball* ball) override { inPool.push_back(ball); }

  std::vector<Ball*> inPool;
};

}  // namespace PoolTest
