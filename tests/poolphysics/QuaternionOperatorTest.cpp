// The display quaternion helpers of the ball (single precision, display
// only). Expected values are worked out by hand.

#include <gtest/gtest.h>

#include <cmath>

#include "poolphysics/QuaternionOperator.h"

namespace {

using Engine::Quaternion;
using Engine::Vector3;
using Orvane::PoolPhysics::QuaternionOperator;

void ExpectNear(Quaternion a, Quaternion b) {
  EXPECT_NEAR(a.x, b.x, 1e-6f);
  EXPECT_NEAR(a.y, b.y, 1e-6f);
  EXPECT_NEAR(a.z, b.z, 1e-6f);
  EXPECT_NEAR(a.w, b.w, 1e-6f);
}

TEST(QuaternionOperatorTest, SmallEulerRadianRotation) {
  const float n = 1.0f / std::sqrt(1.01f);
  struct Case {
    const char* name;
    Vector3 e;
    Quaternion q;
    Quaternion expected;
  } cases[] = {
      // Identity turned by 0.1 about z: (0, 0, 0.1, 1) normalised.
      {"about z from identity", {0, 0, 0.1f}, Quaternion::Identity(), {0, 0, 0.1f * n, n}},
      {"about x from identity", {0.1f, 0, 0}, Quaternion::Identity(), {0.1f * n, 0, 0, n}},
      // From (0, 0, 1, 0) (half a turn about z), a small turn about x takes
      // e.x * z from y: (0, -0.1, 1, 0) normalised.
      {"about x from a half turn", {0.1f, 0, 0}, {0, 0, 1, 0}, {0, -0.1f * n, n, 0}},
      {"no turn", {0, 0, 0}, {0, 0.6f, 0, 0.8f}, {0, 0.6f, 0, 0.8f}},
      // A result of zero length gives the identity.
      {"zero quaternion", {0, 0, 0}, {0, 0, 0, 0}, Quaternion::Identity()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectNear(QuaternionOperator::SmallEulerRadianRotation(c.e, c.q), c.expected);
  }
}

TEST(QuaternionOperatorTest, MultiplyAndAdd) {
  // (vx qw - vy qz - vz qy, vz qx - vy qw - vx qz, vy qx + vz qw + vx qy, vy qy - vx qx - vz qz)
  ExpectNear(QuaternionOperator::Multiply(Vector3(1, 2, 3), Quaternion(0.5f, 0.25f, 0.125f, 1)),
             {1 - 0.25f - 0.75f, 1.5f - 2 - 0.125f, 1 + 3 + 0.25f, 0.5f - 0.5f - 0.375f});
  ExpectNear(QuaternionOperator::Multiply(Quaternion(1, 2, 3, 4), 0.5f), {0.5f, 1, 1.5f, 2});
  ExpectNear(QuaternionOperator::Add(Quaternion(1, 0, 0, 0), Quaternion(0, 0, 0, 1)),
             {1 / std::sqrt(2.0f), 0, 0, 1 / std::sqrt(2.0f)});
  ExpectNear(QuaternionOperator::Add(Quaternion(1, 0, 0, 0), Quaternion(-1, 0, 0, 0)), Quaternion::Identity());
}

}  // namespace
