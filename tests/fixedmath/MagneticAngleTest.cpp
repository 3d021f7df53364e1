/*
 * Checks two tables of directions, a grid and a set of rings, that cover the octant where x, y and
 * z are not negative, and the snapping of any vector onto them. Both are split by the same falling
 * list of cosines, which the tests also use to work out expected heights. Behaviour the kinds
 * share is run through their common base, while the index layout is checked on each concrete
 * class. Snapping is then checked from exact axes, through stored entries and a sweep of inputs,
 * down to fixed raw bits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/MagneticGridAngle.h"
#include "fixedmath/MagneticSolidAngle.h"

namespace {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using FixedMath::MagneticAngle;
using FixedMath::MagneticGridAngle;
using FixedMath::MagneticSolidAngle;

Fix64Vec3 V(int x, int y, int z) { return Fix64Vec3(Fix64(x), Fix64(y), Fix64(z)); }

// Returns either kind through the base, so one test body can loop over both; false gives the grid
// and true the rings.
std::unique_ptr<MagneticAngle> Make(bool solid, int step) {
  if (solid) return std::make_unique<MagneticSolidAngle>(step);
  return std::make_unique<MagneticGridAngle>(step);
}

TEST(MagneticAngleTest, StepIsClampedAndRebuildsTheDirections) {
  struct Case {
    int value;
    int step;
  };
  // Steps are held to 2..41: 100 and 42 become 41, while 1 and -5 become 2. The cases on the
  // limits themselves stay as they are.
  const Case cases[] = {{100, 41}, {42, 41}, {41, 41}, {7, 7}, {3, 3}, {2, 2}, {1, 2}, {-5, 2}};
  for (bool solid : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (solid ? "solid " : "grid ") << c.value);
      auto angle = Make(solid, 7);
      angle->SetRightAngleSplitStep(c.value);
      EXPECT_EQ(angle->RightAngleSplitStep(), c.step);
      if (!solid) {
        // A grid of n has n rows of n entries, so its count shows that the directions were rebuilt
        // with the clamped step. The rings differ in length, so no such square holds for the solid
        // kind.
        EXPECT_EQ(angle->Count(), c.step * c.step);
      }
      EXPECT_EQ(Make(solid, c.value)->RightAngleSplitStep(), c.step);  // the constructor clamps too
    }
  }
  EXPECT_EQ(MagneticGridAngle().RightAngleSplitStep(), 7);
  EXPECT_EQ(MagneticSolidAngle().RightAngleSplitStep(), 7);
}

TEST(MagneticAngleTest, RightAngleSplitFallsFromOneToZero) {
  // A split of 7 has 7 values but 6 gaps, so neighbours lie 90 / 6 = 15 degrees apart.
  const auto s = MagneticAngle::RightAngleSplit(7);
  ASSERT_EQ(s.size(), 7u);
  EXPECT_EQ(s.front(), Fix64::One);
  EXPECT_EQ(s.back(), Fix64::Zero);
  for (std::size_t k = 1; k < s.size(); ++k) EXPECT_LT(s[k], s[k - 1]);
  // s[k] is the cosine of k * 15 degrees, by the table sine.
  EXPECT_EQ(s[2].RawValue(), Fix64::Sin(Fix64::PiOver2 * Fix64(4) / Fix64(6)).RawValue());
  // Three gaps make 45 degrees. The table sine is not exact, hence the small tolerance.
  EXPECT_NEAR(static_cast<double>(s[3]), std::sqrt(0.5), 1e-8);
  const auto two = MagneticAngle::RightAngleSplit(2);
  // The smallest split has a single gap of 90 degrees and so holds just the two ends.
  EXPECT_EQ(two, (std::vector<Fix64>{Fix64::One, Fix64::Zero}));
}

TEST(MagneticGridAngleTest, Layout) {
  // The index is row * n + column. Row 0 has no radius, so all its entries are the pole, here 0
  // and 1; the last row is the equator and runs from x to y.
  MagneticGridAngle two(2);
  ASSERT_EQ(two.Count(), 4);
  EXPECT_EQ(two[0], Fix64Vec3::UnitZ);
  EXPECT_EQ(two[1], Fix64Vec3::UnitZ);
  EXPECT_EQ(two[2], Fix64Vec3::UnitX);
  EXPECT_EQ(two[3], Fix64Vec3::UnitY);
  EXPECT_THROW(two[4], Orvane::IndexOutOfRangeException);

  MagneticGridAngle seven;
  EXPECT_EQ(seven.Count(), 49);
  EXPECT_EQ(seven[0], Fix64Vec3::UnitZ);
  EXPECT_EQ(seven[6], Fix64Vec3::UnitZ);
  EXPECT_EQ(seven[42], Fix64Vec3::UnitX);  // n(n - 1)
  EXPECT_EQ(seven[48], Fix64Vec3::UnitY);  // n * n - 1
  EXPECT_EQ(seven.ToString(), "[Magnetic Grid Angle] grid: 7x7");
  // Row 3 lies at 45 degrees of height; its ends are (r, 0, z) and (0, r, z).
  const auto s = MagneticAngle::RightAngleSplit(7);
  // Index 21 is 3 * 7 + 0 and 27 is 3 * 7 + 6, the first and last columns of row 3.
  EXPECT_EQ(seven[21].z, s[3]);
  EXPECT_EQ(seven[21].y, Fix64::Zero);
  EXPECT_EQ(seven[27].x, Fix64::Zero);
  EXPECT_EQ(seven[27].y, seven[21].x);
}

TEST(MagneticSolidAngleTest, Rings) {
  MagneticSolidAngle seven;
  int total = 0;
  // The rings together must account for every stored direction, with none left over between them.
  for (int z = 0; z < 7; ++z) total += seven.CountOfZ(z);
  EXPECT_EQ(total, seven.Count());
  EXPECT_EQ(seven.CountOfZ(0), 1);  // the pole
  EXPECT_EQ(seven.CountOfZ(6), 7);  // the equator: one per split value
  EXPECT_EQ(seven[0], Fix64Vec3::UnitZ);
  EXPECT_EQ(seven[seven.ZStepBegin()[6]], Fix64Vec3::UnitX);
  EXPECT_EQ(seven[seven.Count() - 1], Fix64Vec3::UnitY);
  // Each ring falls in x from y = 0 to x = 0 at its own height.
  for (int ring = 1; ring < 6; ++ring) {
    // ZStepBegin holds the index at which each ring starts, so a ring ends one before the start of
    // the next.
    const int first = seven.ZStepBegin()[static_cast<std::size_t>(ring)];
    const int last = seven.ZStepBegin()[static_cast<std::size_t>(ring + 1)] - 1;
    // Even the shortest ring past the pole needs two entries, one for each end of the quarter
    // turn.
    EXPECT_GE(last - first, 1);
    EXPECT_EQ(seven[first].y, Fix64::Zero);
    EXPECT_EQ(seven[last].x, Fix64::Zero);
    for (int i = first + 1; i <= last; ++i) EXPECT_LT(seven[i].x, seven[i - 1].x);
  }
  EXPECT_EQ(seven.ToString(),
            "[Magnetic Solid Angle] step in right-angle: 7, total vector number: " + std::to_string(seven.Count()));
  // These are the nearest values outside the valid rings 0..6.
  for (int bad : {-1, 7}) {
    try {
      seven.CountOfZ(bad);
      ADD_FAILURE() << "no failure for " << bad;
    } catch (const Orvane::ArgumentOutOfRangeException& e) {
      EXPECT_STREQ(e.what(), "zId is out of range.");
    }
  }
}

TEST(MagneticAngleTest, SnapsAlongTheAxesAndKeepsSigns) {
  struct Case {
    Fix64Vec3 in;
    Fix64Vec3 out;
  };
  // The length of the input does not matter, only its direction. A zero vector has none and stays
  // zero.
  const Case cases[] = {
      {V(0, 0, 5), Fix64Vec3::UnitZ},
      {V(0, 0, -5), -Fix64Vec3::UnitZ},
      {V(-3, 0, 0), -Fix64Vec3::UnitX},
      {V(0, 2, 0), Fix64Vec3::UnitY},
      {V(0, -2, 0), -Fix64Vec3::UnitY},
      {Fix64Vec3::Zeros, Fix64Vec3::Zeros},
  };
  for (bool solid : {false, true}) {
    const auto angle = Make(solid, 7);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (solid ? "solid " : "grid ") << c.in.ToString());
      EXPECT_EQ(angle->GetMagneticDirection(c.in), c.out);
    }
  }
}

TEST(MagneticAngleTest, EveryStoredDirectionSnapsToItself) {
  for (bool solid : {false, true}) {
    for (int step : {2, 3, 7, 12}) {
      const auto angle = Make(solid, step);
      for (int i = 0; i < angle->Count(); ++i) {
        const Fix64Vec3 d = (*angle)[i];
        SCOPED_TRACE(testing::Message() << (solid ? "solid " : "grid ") << step << " #" << i);
        const Fix64Vec3 snapped = angle->GetMagneticDirection(d);
        // Compares closeness and not the vectors, so another entry with the same dot product
        // against d would also pass.
        EXPECT_EQ(snapped.Dot(d).RawValue(), d.Dot(d).RawValue());
        // The other octants mirror it.
        const Fix64Vec3 mirrored(-d.x, d.y, -d.z);
        // Turning the signs of x and z must only turn those signs in the result, so the entry is
        // chosen from the magnitudes alone.
        const Fix64Vec3 back = angle->GetMagneticDirection(mirrored);
        EXPECT_EQ(back, Fix64Vec3(-snapped.x, snapped.y, -snapped.z));
      }
    }
  }
}

TEST(MagneticAngleTest, SnapsToANearDirection) {
  // The snapped direction is within half a step (7.5 degrees, with margin for
  // the diagonal of a cell) of the input.
  for (bool solid : {false, true}) {
    const auto angle = Make(solid, 7);
    for (int a = -4; a <= 4; ++a) {
      for (int b = -4; b <= 4; ++b) {
        for (int c = -4; c <= 4; ++c) {
          // Zero snaps to zero, and its cosine of 0 would fail the bound below.
          if (a == 0 && b == 0 && c == 0) continue;
          const Fix64Vec3 in = V(a, b, c);
          const Fix64Vec3 out = angle->GetMagneticDirection(in);
          // With both vectors of about unit length, the dot product is the cosine of the angle
          // between them.
          const double cosine = static_cast<double>(out.Dot(in.Normalize()));
          // A larger cosine means a smaller angle. Half the diagonal of a 15 degree cell is about
          // 10.6 degrees, so 12 leaves some room.
          EXPECT_GT(cosine, std::cos(12.0 * 3.14159265358979 / 180.0))
              << (solid ? "solid " : "grid ") << in.ToString() << " -> " << out.ToString();
        }
      }
    }
  }
}

// Raw values of two snapped directions: (1, 2, 3) on the grid of 7 gives
// (0.25, 0.4330..., 0.8660...), (-3, 1, 2) on the solid kind of 7 gives
// (-0.8236..., 0.2676..., 0.4999...).
constexpr int64_t kGridX = 1073741824LL;
// For (1, 2, 3) the nearest row lies 30 degrees from the pole and the nearest column 60 degrees
// from x, so y is sin 30 * sin 60 = 0.4330.
constexpr int64_t kGridY = 1859775395LL;
constexpr int64_t kGridZ = 3719550786LL;
constexpr int64_t kSolidX = -3537503013LL;
constexpr int64_t kSolidY = 1149404411LL;
// This is one raw unit below a half, so the rounding of the sine is part of the expected value.
constexpr int64_t kSolidZ = 2147483647LL;

TEST(MagneticAngleTest, SnappedBitsAreFixed) {
  // The exact raw values every device must produce.
  const MagneticGridAngle grid;
  const Fix64Vec3 g = grid.GetMagneticDirection(V(1, 2, 3));
  const MagneticSolidAngle solid;
  const Fix64Vec3 s = solid.GetMagneticDirection(V(-3, 1, 2));
  // Compared as integers without tolerance: a change of table, rounding or order of operations
  // that moves one bit fails here.
  EXPECT_EQ(g.x.RawValue(), kGridX);
  EXPECT_EQ(g.y.RawValue(), kGridY);
  EXPECT_EQ(g.z.RawValue(), kGridZ);
  EXPECT_EQ(s.x.RawValue(), kSolidX);
  EXPECT_EQ(s.y.RawValue(), kSolidY);
  EXPECT_EQ(s.z.RawValue(), kSolidZ);
}

}  // namespace
