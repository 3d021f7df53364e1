#pragma once
// Shorthands for the responses' tests: raw values as the model in
// tests/simulator/model/responses_model.py prints them, single-precision
// literals converted as the table converts them, and a ball set up in one
// call.

#include <cstdint>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Ball.h"

namespace ResponseTest {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using Orvane::PoolPhysics::Ball;

inline Fix64 R(int64_t raw) { return Fix64::FromRaw(raw); }
inline Fix64Vec3 R3(int64_t x, int64_t y, int64_t z) { return {R(x), R(y), R(z)}; }
inline Fix64Vec3 F3(float x, float y, float z) { return Fix64Vec3(x, y, z); }

// The motion state of a ball as a test sets it.
struct BallSetup {
  BallSetup(Fix64Vec3 position_ = {}, Fix64Vec3 velocity_ = {}, Fix64Vec3 spin_ = {}, Fix64Vec3 impulse_ = {},
            Fix64Vec3 angularImpulse_ = {})
      : position(position_), velocity(velocity_), spin(spin_), impulse(impulse_), angularImpulse(angularImpulse_) {}

  Fix64Vec3 position;
  Fix64Vec3 velocity;
  Fix64Vec3 spin;
  Fix64Vec3 impulse;
  Fix64Vec3 angularImpulse;
};

inline void Place(Ball& ball, int id, const BallSetup& setup) {
  ball.SetBallID(id);
  ball.SetPosition(setup.position);
  ball.SetLinearVelocity(setup.velocity);
  ball.SetAngularVelocity(setup.spin);
  ball.SetLinearImpulse(setup.impulse);
  ball.SetAngularImpulse(setup.angularImpulse);
}

}  // namespace ResponseTest
