// FixRegion3: the two kept forms of the box, their recomputation and
// rounding, the point tests and the text.

#include "fixedmath/Region3/FixRegion3.h"

#include <gtest/gtest.h>

#include "fixedmath/RawValues.h"

#include <array>
#include <cstdint>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/Region3/FixRegionIgnore.h"
#include "fixedmath/Region3/IContainsPoint.h"
#include "fixedmath/Region3/IFixAABB3.h"

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using FixedMath::Region3::FixRegion3;
using FixedMath::Region3::FixRegionIgnore;
using FixedMath::Region3::IContainsPoint;
using FixedMath::Region3::IFixAABB3;

namespace {

using namespace FixTest;

// Half a unit, 2^31 raw, is the centre and the extent of the unit box on each axis.
constexpr int64_t kHalf = kOne / 2;

using Raw3 = std::array<int64_t, 3>;
Fix64Vec3 V3(int64_t x, int64_t y, int64_t z) { return {Fix64::FromRaw(x), Fix64::FromRaw(y), Fix64::FromRaw(z)}; }
Fix64Vec3 V3(Raw3 r) { return V3(r[0], r[1], r[2]); }
Raw3 Raw(const Fix64Vec3& v) { return {v.x.RawValue(), v.y.RawValue(), v.z.RawValue()}; }

// Shared by the point tests and the text test. It is const, so no test can alter it for the
// others.
const FixRegion3 kUnitBox(Fix64Vec3::Zeros, Fix64Vec3::Ones);

// A box given directly by its four vectors, consistent or not.
class LooseBox final : public IFixAABB3 {
 public:
  // Nothing is derived or checked here, so a test can pass a centre and extent that contradict the
  // corners.
  LooseBox(Fix64Vec3 min, Fix64Vec3 max, Fix64Vec3 center, Fix64Vec3 extent)
      : min_(min), max_(max), center_(center), extent_(extent) {}
  Fix64Vec3 Min() const override { return min_; }
  Fix64Vec3 Max() const override { return max_; }
  Fix64Vec3 Center() const override { return center_; }
  Fix64Vec3 Extent() const override { return extent_; }

 private:
  Fix64Vec3 min_, max_, center_, extent_;
};

TEST(FixRegion3Test, CornersGiveCentreAndExtent) {
  struct Case {
    const char* name;
    Raw3 min, max, center, extent;
  };
  // The centre is (min + max) / 2 and the extent is max - centre, not a second halving. For 0 to 1
  // raw the centre is 0.5 rounded to 1, which leaves extent 0; for -3 to 0 it is -1.5 rounded to
  // -2, which leaves extent 2. Inverted corners are not swapped, so the extent turns negative.
  const Case cases[] = {
      {"unit box", {0, 0, 0}, {kOne, kOne, kOne}, {kHalf, kHalf, kHalf}, {kHalf, kHalf, kHalf}},
      // The halving is the Fix64 division: half a raw unit rounds away from zero.
      {"one raw unit wide", {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}},
      {"one raw unit below zero", {-1, -3, -5}, {0, 0, 0}, {-1, -2, -3}, {1, 2, 3}},
      {"symmetric", {-2 * kOne, -kOne, -3}, {2 * kOne, kOne, 3}, {0, 0, 0}, {2 * kOne, kOne, 3}},
      {"min above max is kept", {kOne, 0, 0}, {0, 0, 0}, {kHalf, 0, 0}, {-kHalf, 0, 0}},
  };
  for (const auto& c : cases) {
    const FixRegion3 box(V3(c.min), V3(c.max));
    // The corners must come back as given. Rebuilding them from centre and extent would lose a
    // unit: in the row one raw unit wide, centre 1 minus extent 0 gives 1, not 0.
    EXPECT_EQ(Raw(box.Min()), c.min) << c.name;
    EXPECT_EQ(Raw(box.Max()), c.max) << c.name;
    EXPECT_EQ(Raw(box.Center()), c.center) << c.name;
    EXPECT_EQ(Raw(box.Extent()), c.extent) << c.name;

    // SetMinMax on an existing box must agree with the constructor, and the box it returns must
    // already hold the new centre.
    FixRegion3 set;
    const FixRegion3 returned = set.SetMinMax(V3(c.min), V3(c.max));
    EXPECT_EQ(Raw(set.Center()), c.center) << c.name;
    EXPECT_EQ(Raw(set.Extent()), c.extent) << c.name;
    EXPECT_EQ(Raw(returned.Center()), c.center) << c.name;
  }
}

TEST(FixRegion3Test, DefaultBoxIsAllZero) {
  const FixRegion3 box;
  EXPECT_EQ(box.Min(), Fix64Vec3::Zeros);
  EXPECT_EQ(box.Max(), Fix64Vec3::Zeros);
  EXPECT_EQ(box.Center(), Fix64Vec3::Zeros);
  EXPECT_EQ(box.Extent(), Fix64Vec3::Zeros);
}

TEST(FixRegion3Test, EachSetterRecomputesTheOtherPair) {
  // The steps below build on each other: each setter starts from the box the previous one left, so
  // their order matters.
  FixRegion3 box(Fix64Vec3::Zeros, Fix64Vec3::Ones);

  // Changing one corner keeps the other and recomputes centre and extent; x now runs from 0 to 3,
  // so both are 1.5.
  box.SetMax(V3(3 * kOne, kOne, kOne));
  EXPECT_EQ(Raw(box.Min()), (Raw3{0, 0, 0}));
  EXPECT_EQ(Raw(box.Center()), (Raw3{3 * kHalf, kHalf, kHalf}));
  EXPECT_EQ(Raw(box.Extent()), (Raw3{3 * kHalf, kHalf, kHalf}));

  box.SetMin(V3(kOne, 0, 0));
  EXPECT_EQ(Raw(box.Center()), (Raw3{2 * kOne, kHalf, kHalf}));
  EXPECT_EQ(Raw(box.Extent()), (Raw3{kOne, kHalf, kHalf}));

  // Moving the centre keeps the extent (1, 0.5, 0.5) and shifts both corners: on x, 10 - 1 = 9 and
  // 10 + 1 = 11.
  box.SetCenter(V3(10 * kOne, 0, 0));
  EXPECT_EQ(Raw(box.Min()), (Raw3{9 * kOne, -kHalf, -kHalf}));
  EXPECT_EQ(Raw(box.Max()), (Raw3{11 * kOne, kHalf, kHalf}));
  EXPECT_EQ(Raw(box.Extent()), (Raw3{kOne, kHalf, kHalf}));

  // A new extent keeps the centre and moves both corners. A zero extent collapses x to the single
  // value 10.
  box.SetExtent(V3(0, 2 * kOne, 1));
  EXPECT_EQ(Raw(box.Min()), (Raw3{10 * kOne, -2 * kOne, -1}));
  EXPECT_EQ(Raw(box.Max()), (Raw3{10 * kOne, 2 * kOne, 1}));
  EXPECT_EQ(Raw(box.Center()), (Raw3{10 * kOne, 0, 0}));

  // In raw units the corners become 1 - 1 = 0 and 1 + 1 = 2, without any halving or rounding.
  const FixRegion3 returned = box.SetCenterExtent(V3(1, 0, 0), V3(1, 0, 0));
  EXPECT_EQ(Raw(box.Min()), (Raw3{0, 0, 0}));
  EXPECT_EQ(Raw(box.Max()), (Raw3{2, 0, 0}));
  EXPECT_EQ(Raw(box.Center()), (Raw3{1, 0, 0}));
  EXPECT_EQ(Raw(returned.Max()), (Raw3{2, 0, 0}));
}

TEST(FixRegion3Test, SetValueTakesOnlyTheCorners) {
  // The centre 99 and extent -7 do not fit the corners 0 and 2, so copying them instead of
  // recomputing would be noticed.
  const LooseBox loose(Fix64Vec3::Zeros, V3(2 * kOne, 2 * kOne, 2 * kOne), V3(99, 99, 99), V3(-7, -7, -7));
  FixRegion3 box;
  const FixRegion3 returned = box.SetValue(loose);
  EXPECT_EQ(Raw(box.Min()), (Raw3{0, 0, 0}));
  EXPECT_EQ(Raw(box.Max()), (Raw3{2 * kOne, 2 * kOne, 2 * kOne}));
  EXPECT_EQ(Raw(box.Center()), (Raw3{kOne, kOne, kOne}));
  EXPECT_EQ(Raw(box.Extent()), (Raw3{kOne, kOne, kOne}));
  EXPECT_EQ(Raw(returned.Center()), (Raw3{kOne, kOne, kOne}));
}

TEST(FixRegion3Test, Between) {
  struct Case {
    int64_t value, min, max;
    int expected;
  };
  // The result is -1 outside, 0 on a bound and 1 strictly inside. The outside test comes before
  // the equality test: 6 in 6..4 equals the lower bound but lies above the upper one and gives -1.
  // With equal bounds, the value itself counts as on a bound.
  const Case cases[] = {
      {-1, 0, 10, -1}, {11, 0, 10, -1}, {0, 0, 10, 0}, {10, 0, 10, 0}, {5, 0, 10, 1},
      {5, 5, 5, 0},    {5, 6, 4, -1},   {6, 6, 4, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FixRegion3::Between(Fix64::FromRaw(c.value), Fix64::FromRaw(c.min), Fix64::FromRaw(c.max)), c.expected)
        << c.value << " in " << c.min << ".." << c.max;
  }
}

TEST(FixRegion3Test, ContainsPoint) {
  struct Case {
    const char* name;
    Raw3 point;
    int expected;
  };
  // An outside axis outweighs the others, then a face, and 1 needs all axes strictly inside. The
  // last two rows touch a face on an early axis and lie outside on a later one, so returning 0 at
  // the first face would be wrong.
  const Case cases[] = {
      {"corner", {0, 0, 0}, 0},
      {"far corner", {kOne, kOne, kOne}, 0},
      {"centre", {kHalf, kHalf, kHalf}, 1},
      {"on one face", {kHalf, kOne, kHalf}, 0},
      {"beyond the x face", {kOne + 1, kHalf, kHalf}, -1},
      {"beyond the z face only", {kHalf, kHalf, -1}, -1},
      {"on the x face but beyond y", {0, 2 * kOne, kHalf}, -1},
      {"on x and y faces, beyond z", {0, kOne, 2 * kOne}, -1},
  };
  // The same points are also tested through the interface, so the virtual call must give the same
  // answers as the direct one.
  const IContainsPoint<Fix64Vec3>& asInterface = kUnitBox;
  for (const auto& c : cases) {
    EXPECT_EQ(kUnitBox.ContainsPoint(V3(c.point)), c.expected) << c.name;
    EXPECT_EQ(asInterface.ContainsPoint(V3(c.point)), c.expected) << c.name;
  }
}

TEST(FixRegion3Test, ContainsPointOnSelectedAxes) {
  // The flags name the axes that take part in the test.
  struct Case {
    const char* name;
    Raw3 point;
    FixRegionIgnore axes;
    int expected;
  };
  // In the first row x = 9 is far outside, but IgnoreYZ tests y and z alone, so the result is 1.
  // With None nothing can fail and any point counts as inside. Testing all three axes takes
  // IgnoreXY | IgnoreZ.
  const Case cases[] = {
      {"x left out", {9 * kOne, kHalf, kHalf}, FixRegionIgnore::IgnoreYZ, 1},
      {"only x tested", {9 * kOne, kHalf, kHalf}, FixRegionIgnore::IgnoreX, -1},
      {"no axis tested", {9 * kOne, 9 * kOne, 9 * kOne}, FixRegionIgnore::None, 1},
      {"y on a face, z left out", {kHalf, kOne, 9 * kOne}, FixRegionIgnore::IgnoreXY, 0},
      {"only z, on a face", {9 * kOne, 9 * kOne, 0}, FixRegionIgnore::IgnoreZ, 0},
      {"x and z, z outside", {kHalf, 9 * kOne, -kOne}, FixRegionIgnore::IgnoreXZ, -1},
      {"y only, inside", {-kOne, kHalf, -kOne}, FixRegionIgnore::IgnoreY, 1},
      {"every axis, strictly inside", {kHalf, kHalf, kHalf}, FixRegionIgnore::IgnoreXY | FixRegionIgnore::IgnoreZ, 1},
      {"every axis, x outside, y on a face", {9 * kOne, 0, kHalf}, FixRegionIgnore::IgnoreXY | FixRegionIgnore::IgnoreZ,
       -1},
  };
  for (const auto& c : cases) EXPECT_EQ(kUnitBox.ContainsPoint(V3(c.point), c.axes), c.expected) << c.name;
}

TEST(FixRegion3Test, FlagValues) {
  EXPECT_EQ(static_cast<int32_t>(FixRegionIgnore::None), 0);
  // The pair names must equal the OR of their single flags, since ContainsPoint is also called
  // with combined values.
  EXPECT_EQ(FixRegionIgnore::IgnoreX | FixRegionIgnore::IgnoreY, FixRegionIgnore::IgnoreXY);
  EXPECT_EQ(FixRegionIgnore::IgnoreX | FixRegionIgnore::IgnoreZ, FixRegionIgnore::IgnoreXZ);
  EXPECT_EQ(FixRegionIgnore::IgnoreY | FixRegionIgnore::IgnoreZ, FixRegionIgnore::IgnoreYZ);
  EXPECT_EQ(static_cast<int32_t>(FixRegionIgnore::IgnoreYZ), 6);
}

TEST(FixRegion3Test, WorksThroughTheBoxInterface) {
  const FixRegion3 box(V3(-kOne, 0, kOne), V3(kOne, 2 * kOne, 3 * kOne));
  const IFixAABB3& aabb = box;
  EXPECT_EQ(Raw(aabb.Min()), (Raw3{-kOne, 0, kOne}));
  EXPECT_EQ(Raw(aabb.Max()), (Raw3{kOne, 2 * kOne, 3 * kOne}));
  // On x the corners -1 and 1 give centre 0, on z 1 and 3 give centre 2; the extent is one on each
  // axis.
  EXPECT_EQ(Raw(aabb.Center()), (Raw3{0, kOne, 2 * kOne}));
  EXPECT_EQ(Raw(aabb.Extent()), (Raw3{kOne, kOne, kOne}));
  // Copies are independent values.
  FixRegion3 copy = box;
  // The copy keeps its extent of one, so its lower corner becomes -1 on each axis while the
  // original box stays where it was.
  copy.SetCenter(Fix64Vec3::Zeros);
  EXPECT_EQ(Raw(box.Center()), (Raw3{0, kOne, 2 * kOne}));
  EXPECT_EQ(Raw(copy.Min()), (Raw3{-kOne, -kOne, -kOne}));
}

TEST(FixRegion3Test, ToString) {
  // The text shows the corners alone; centre and extent follow from them and are left out.
  EXPECT_EQ(kUnitBox.ToString(), "[FixRegion3] min = (0, 0, 0), max = (1, 1, 1)");
  EXPECT_EQ(FixRegion3(V3(-kHalf, 0, 0), V3(kHalf, 0, 2 * kOne)).ToString(),
            "[FixRegion3] min = (-0.5, 0, 0), max = (0.5, 0, 2)");
}

}  // namespace
