// Single-precision maths: the fixed normalisation recipe, quaternion
// rotation, rectangles, and the conversions to and from fixed point.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "engine/Color.h"
#include "engine/DebugDraw.h"
#include "engine/Fix64DisplayTool.h"
#include "engine/Quaternion.h"
#include "engine/Rect.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "fixedmath/Region3/FixRegion3.h"

namespace EngineTest {
namespace {

using Engine::Vector2;
using Engine::Vector3;
using FixedMath::Fix64;

// Comparing bits instead of values leaves no tolerance for rounding and also tells 0.0 from -0.0,
// which compare equal as floats.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// For (4, 0, -3) the sum of squares is 25 and the root 5, so the result is (0.8, 0, -0.6), whose
// nearest floats are 3F4CCCCD and BF19999A. Multiplying by a reciprocal instead of dividing each
// component can change the last bit.
TEST(Vector3Test, NormalisationGivesTheseBits) {
  struct Case {
    Vector3 in;
    uint32_t x, y, z;
  };
  // The bits of sum of squares -> sqrt -> per-component division, in single
  // precision. A cushion normal is (d.z, 0, -d.x) normalised.
  const Case cases[] = {
      {{1.0f, 2.0f, 3.0f}, 0x3E88D677u, 0x3F08D677u, 0x3F4D41B2u},
      {{4.0f, 0.0f, -3.0f}, 0x3F4CCCCDu, 0x00000000u, 0xBF19999Au},
      {{0.1f, 0.0f, -18.3f}, 0x3BB30EB4u, 0x00000000u, 0xBF7FFF04u},
      {{1e-5f, 1e-5f, 0.0f}, 0x3F3504F3u, 0x3F3504F3u, 0x00000000u},
  };
  for (const Case& c : cases) {
    const Vector3 n = c.in.Normalized();
    EXPECT_EQ(Bits(n.x), c.x) << c.in.x << "," << c.in.y << "," << c.in.z;
    EXPECT_EQ(Bits(n.y), c.y);
    EXPECT_EQ(Bits(n.z), c.z);
  }
}

// The length must be greater than the threshold, so 1e-5 itself gives zero while 2e-5 gives a full
// unit vector. The last row of the cases above lies just over it, with a length of about 1.41e-5.
TEST(Vector3Test, BelowTheThresholdNormalisesToZero) {
  EXPECT_EQ(Vector3(1e-5f, 0.0f, 0.0f).Normalized(), Vector3::Zero());  // exactly the threshold
  EXPECT_EQ(Vector3(0.0f, 0.0f, 0.0f).Normalized(), Vector3::Zero());
  EXPECT_EQ(Vector3(2e-5f, 0.0f, 0.0f).Normalized(), Vector3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(Vector2(0.0f, 3e-6f).Normalized(), Vector2::Zero());
  EXPECT_EQ(Vector2(0.0f, -3.0f).Normalized(), Vector2(0.0f, -1.0f));
}

// Small whole numbers are exact in single precision, so plain equality is enough: 9 + 16 + 144 =
// 169 gives 13, and 4 - 10 + 18 gives 12.
TEST(Vector3Test, CrossDotAndMagnitude) {
  EXPECT_EQ(Vector3::Cross({1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}), Vector3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(Vector3::Dot({1.0f, 2.0f, 3.0f}, {4.0f, -5.0f, 6.0f}), 12.0f);
  EXPECT_EQ(Vector3(3.0f, 4.0f, 12.0f).Magnitude(), 13.0f);
  EXPECT_EQ(Vector3::Distance({1.0f, 1.0f, 1.0f}, {4.0f, 5.0f, 1.0f}), 5.0f);
}

TEST(QuaternionTest, RotatesVectorsAndComposes) {
  const float h = 0.70710677f;
  // Sine and cosine of half the angle, 45 degrees, make a quarter turn about y. It takes (1, 0, 0)
  // to (0, 0, -1), and applied twice to (-1, 0, 0).
  const Engine::Quaternion quarterY{0.0f, h, 0.0f, h};
  const Vector3 r = quarterY * Vector3(1.0f, 0.0f, 0.0f);
  EXPECT_NEAR(r.x, 0.0f, 1e-6f);
  EXPECT_NEAR(r.z, -1.0f, 1e-6f);
  const Vector3 half = (quarterY * quarterY) * Vector3(1.0f, 0.0f, 0.0f);
  EXPECT_NEAR(half.x, -1.0f, 1e-6f);
  const Vector3 back = quarterY.Inverse() * r;
  EXPECT_NEAR(back.x, 1.0f, 1e-6f);
  // A quaternion of length zero has no direction to keep and gives the identity.
  EXPECT_EQ(Engine::Quaternion(0.0f, 0.0f, 0.0f, 0.0f).Normalized(), Engine::Quaternion::Identity());
}

TEST(RectTest, ContainsIsHalfOpenAndOverlapsNeedsInteriors) {
  // Position and then size: x runs from 0 to 2 and y from 0 to 1. The lower edges belong to the
  // rectangle and the upper ones do not; a neighbour starting at x = 2 shares an edge and does not
  // overlap.
  const Engine::Rect r{0.0f, 0.0f, 2.0f, 1.0f};
  EXPECT_TRUE(r.Contains({0.0f, 0.0f}));
  EXPECT_FALSE(r.Contains({2.0f, 0.5f}));
  EXPECT_TRUE(r.Overlaps({1.0f, 0.5f, 5.0f, 5.0f}));
  EXPECT_FALSE(r.Overlaps({2.0f, 0.0f, 1.0f, 1.0f}));
  EXPECT_EQ(r.Center(), Vector2(1.0f, 0.5f));
}

TEST(FixedPointConversionTest, VectorsAndQuaternionConvertEachComponent) {
  const FixedMath::Fix64Vec3 fixed(Vector3(-9.3f, 0.5f, -18.0f));
  // The fraction has 32 bits, and a float near 9.3 has steps of 2^-20, so the lowest twelve bits
  // of the raw value are zero. The conversion loses nothing, which is why the way back can be
  // compared for equality.
  EXPECT_EQ(fixed.x.RawValue(), static_cast<int64_t>(0xFFFFFFF6B3333000ull));
  EXPECT_EQ(fixed.y.RawValue(), 0x80000000LL);
  EXPECT_EQ(fixed.z.RawValue(), -18LL * Fix64::ONE);
  const Vector3 back(fixed);
  EXPECT_EQ(back, Vector3(-9.3f, 0.5f, -18.0f));
  EXPECT_EQ(FixedMath::Fix64DisplayTool::ToVector3(fixed), back);

  const FixedMath::Fix64Vec2 fixed2(Vector2(0.25f, -1.5f));
  EXPECT_EQ(fixed2.x.RawValue(), Fix64::ONE / 4);
  EXPECT_EQ(FixedMath::Fix64DisplayTool::ToVector2(fixed2), Vector2(0.25f, -1.5f));

  const FixedMath::Fix64Quat q(Engine::Quaternion(0.5f, -0.5f, 0.25f, 1.0f));
  EXPECT_EQ(q.w.RawValue(), Fix64::ONE);
  EXPECT_EQ(q.y.RawValue(), -Fix64::ONE / 2);
  EXPECT_EQ(Engine::Quaternion(q), Engine::Quaternion(0.5f, -0.5f, 0.25f, 1.0f));
}

TEST(DebugDrawTest, BoxesGoToTheInstalledDrawerOnly) {
  const FixedMath::Region3::FixRegion3 box(FixedMath::Fix64Vec3(-1.0f, 0.0f, -2.0f), FixedMath::Fix64Vec3(1.0f, 2.0f, 2.0f));
  Engine::DebugDraw::DrawBox(&box, Engine::Color::Red());  // no drawer: nothing happens
  int drawn = 0;
  Vector3 center, extent;
  // The drawer is shared by the process and captures locals by reference, so it must be taken out
  // again before this test returns.
  Engine::DebugDraw::SetBoxDrawer([&](Vector3 c, Vector3 e, Engine::Color color) {
    ++drawn;
    center = c;
    extent = e;
    EXPECT_EQ(color, Engine::Color::Red());
  });
  Engine::DebugDraw::DrawBox(&box, Engine::Color::Red());
  Engine::DebugDraw::DrawBox(nullptr, Engine::Color::Red());
  Engine::DebugDraw::SetBoxDrawer({});
  Engine::DebugDraw::DrawBox(&box, Engine::Color::Red());
  // Of the four calls one draws: the first and last have no drawer and the third has no box.
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(center, Vector3(0.0f, 1.0f, 0.0f));
  // The extent is half the size: the corners (-1, 0, -2) and (1, 2, 2) span (2, 2, 4), which gives
  // (1, 1, 2) about the centre (0, 1, 0).
  EXPECT_EQ(extent, Vector3(1.0f, 1.0f, 2.0f));
}

}  // namespace
}  // namespace EngineTest
