#pragma once
// The standard table with its full rack in a headless pool scene (the
// simulator's table fixture), with helpers for the aim lines: placing a ball
// at rest, the cue striker's impulse for a plain stroke, and checks on
// display polylines.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/Vector3.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec2.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/CueStriker.h"
#include "poolphysics/Fix64PhysImpulse.h"
#include "poolphysics/PhysicsConstants.h"
#include "simulator/MirrorPool.h"
#include "simulator/PhysicsSimulator.h"
#include "simulator/SimulatorTableFixture.h"
#include "simulator/aimlines/AimInfo.h"
#include "simulator/aimlines/TraceInfo.h"

namespace AimTest {

using Engine::Vector3;
using FixedMath::Fix64;
using FixedMath::Fix64Vec2;
using FixedMath::Fix64Vec3;
using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::CueStriker;
using Orvane::PoolPhysics::Fix64PhysImpulse;
using Orvane::PoolPhysics::MirrorPool;
using Orvane::PoolPhysics::PhysicsConstants;
using Orvane::PoolPhysics::AimLines::AimInfo;
using Orvane::PoolPhysics::AimLines::TraceInfo;

inline Fix64Vec3 At(float x, float z) { return Fix64Vec3(Fix64(x), Fix64::Zero, Fix64(z)); }

// A plain stroke of the cue: speed along the table-plane direction, level
// cue, the tip at the given offset (in ball radii).
inline Fix64PhysImpulse Stroke(float speed, const Fix64Vec3& direction, Fix64Vec2 tip = {}) {
  return CueStriker::GetImpulse(Fix64(speed), direction, Fix64::Zero, tip, PhysicsConstants::DEFAULT_RADIUS);
}

inline bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The sum of the segment lengths.
inline float PathLength(const TraceInfo& trace) {
  float sum = 0.0f;
  for (int i = 1; i < trace.Count(); ++i) sum += Vector3::Distance(trace[i - 1], trace[i]);
  return sum;
}

// Every point of every trace, as raw bits, in index order.
inline std::vector<uint32_t> Bits(const AimInfo& info) {
  std::vector<uint32_t> bits;
  for (const auto& [index, trace] : info.Traces()) {
    bits.push_back(static_cast<uint32_t>(index));
    bits.push_back(static_cast<uint32_t>(trace.Count()));
    for (Vector3 p : trace) {
      bits.push_back(std::bit_cast<uint32_t>(p.x));
      bits.push_back(std::bit_cast<uint32_t>(p.y));
      bits.push_back(std::bit_cast<uint32_t>(p.z));
    }
  }
  return bits;
}

inline void ExpectAllFinite(const AimInfo& info) {
  for (const auto& [index, trace] : info.Traces()) {
    for (Vector3 p : trace) EXPECT_TRUE(Finite(p)) << "trace " << index;
  }
}

class AimTable : public SimTest::SimulatorTable {
 protected:
  void SetUp() override { LoadStandard(); }

  // The ball at rest at the position, the broad phase refreshed.
  void Place(int id, const Fix64Vec3& position) {
    Ball* ball = BallWithId(id);
    ASSERT_NE(ball, nullptr);
    ball->Reset();
    ball->SetPosition(position);
    ball->RefreshAABB();
    Sim().ForceSpatialUpdate();
  }
  MirrorPool& Mirror() { return *Sim().AimPool(); }
  Vector3 Shown(int id) { return Vector3(BallWithId(id)->Position()); }
};

}  // namespace AimTest
