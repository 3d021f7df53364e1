// FixRegionFn: hulls of two boxes and of sequences of boxes, and the overlap
// tests, including missing boxes.

#include "fixedmath/Region3/FixRegionFn.h"

#include <gtest/gtest.h>

#include "fixedmath/RawValues.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/Region3/FixRegion3.h"
#include "fixedmath/Region3/IFixAABB3.h"

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using FixedMath::Region3::FixRegion3;
using FixedMath::Region3::FixRegionFn;
using FixedMath::Region3::IFixAABB3;

namespace {

using namespace FixTest;

using Raw3 = std::array<int64_t, 3>;
// V3 takes raw bits and Whole takes whole units, so V3(1, 0, 0) has an x one raw unit above zero
// while Whole(1, 0, 0) has an x of kOne raw units.
Fix64Vec3 V3(int64_t x, int64_t y, int64_t z) { return {Fix64::FromRaw(x), Fix64::FromRaw(y), Fix64::FromRaw(z)}; }
Fix64Vec3 Whole(int x, int y, int z) { return {Fix64(x), Fix64(y), Fix64(z)}; }
// Corners are compared as raw integers, so a difference of a single raw unit fails and no rounding
// can hide it.
Raw3 Raw(const Fix64Vec3& v) { return {v.x.RawValue(), v.y.RawValue(), v.z.RawValue()}; }
FixRegion3 Box(Fix64Vec3 min, Fix64Vec3 max) { return FixRegion3(min, max); }

// A box that is not a FixRegion3, to show that only the interface is used.
class PlainBox final : public IFixAABB3 {
 public:
  PlainBox(Fix64Vec3 min, Fix64Vec3 max) : min_(min), max_(max) {}
  Fix64Vec3 Min() const override { return min_; }
  Fix64Vec3 Max() const override { return max_; }
  // Center and Extent are deliberately useless here: a hull worked out from them instead of from
  // Min and Max would come out wrong and fail.
  Fix64Vec3 Center() const override { return Fix64Vec3::Zeros; }
  Fix64Vec3 Extent() const override { return Fix64Vec3::Zeros; }

 private:
  Fix64Vec3 min_, max_;
};

// Checks the corners against raw values, then builds a second region from those same corners and
// compares center and extent with it. A hull that carries the right corners but a stale center or
// extent fails here. The text in what names the case in a failure.
void ExpectBox(const FixRegion3& box, Raw3 min, Raw3 max, const char* what) {
  EXPECT_EQ(Raw(box.Min()), min) << what;
  EXPECT_EQ(Raw(box.Max()), max) << what;
  const FixRegion3 rebuilt(box.Min(), box.Max());
  EXPECT_EQ(Raw(box.Center()), Raw(rebuilt.Center())) << what;
  EXPECT_EQ(Raw(box.Extent()), Raw(rebuilt.Extent())) << what;
}

TEST(FixRegionFnTest, HullOfTwoBoxes) {
  // The bounds alternate between the boxes, so neither box alone gives the hull. The minimum takes
  // x = -1 from b, y = -2 from a and z = 4 from b; the maximum takes x = 1 from a, y = 3 from b
  // and z = 6 from a.
  const FixRegion3 a = Box(Whole(0, -2, 5), Whole(1, 0, 6));
  const PlainBox b(Whole(-1, -1, 4), Whole(0, 3, 5));
  const Raw3 min{-kOne, -2 * kOne, 4 * kOne};
  const Raw3 max{kOne, 3 * kOne, 6 * kOne};

  FixRegion3 reg;
  EXPECT_TRUE(FixRegionFn::TryGetHullFixRegion3(&a, &b, reg));
  ExpectBox(reg, min, max, "hull");
  // The arguments are swapped here, so the order of the boxes must not matter either.
  EXPECT_TRUE(FixRegionFn::TryGetContainsFixRegion3(&b, &a, reg));
  ExpectBox(reg, min, max, "contains");
  ExpectBox(FixRegionFn::GetHullFixRegion3(&a, &b), min, max, "get hull");
}

TEST(FixRegionFnTest, HullWithAMissingBoxIsAllZero) {
  const FixRegion3 a = Box(Whole(1, 1, 1), Whole(2, 2, 2));
  const Raw3 zero{0, 0, 0};
  struct Case {
    const char* name;
    const IFixAABB3* r1;
    const IFixAABB3* r2;
  };
  const Case cases[] = {{"first missing", nullptr, &a}, {"second missing", &a, nullptr}, {"both missing", nullptr, nullptr}};
  for (const auto& c : cases) {
    // Starts from a box that is not zero, so the zeros expected below prove that the failing call
    // overwrote its output.
    FixRegion3 reg = a;
    EXPECT_FALSE(FixRegionFn::TryGetHullFixRegion3(c.r1, c.r2, reg)) << c.name;
    ExpectBox(reg, zero, zero, c.name);
    // The call before has zeroed reg, so it is filled again to give the second function the same
    // proof.
    reg = a;
    EXPECT_FALSE(FixRegionFn::TryGetContainsFixRegion3(c.r1, c.r2, reg)) << c.name;
    ExpectBox(reg, zero, zero, c.name);
    ExpectBox(FixRegionFn::GetHullFixRegion3(c.r1, c.r2), zero, zero, c.name);
  }
}

TEST(FixRegionFnTest, HullOfASequence) {
  // Each box sets some bound of the hull: the second gives the lowest x and the highest y, the
  // first the lowest y. The third reaches one raw unit below zero in z and one above two in x,
  // which shows that single raw units survive.
  const std::vector<FixRegion3> boxes{Box(Whole(0, 0, 0), Whole(1, 1, 1)), Box(Whole(-3, 2, 0), Whole(-2, 5, 1)),
                                      Box(V3(1, 1, -1), V3(2 * kOne + 1, 1, 0))};
  const Raw3 min{-3 * kOne, 0, -1};
  const Raw3 max{2 * kOne + 1, 5 * kOne, kOne};

  FixRegion3 reg;
  EXPECT_TRUE(FixRegionFn::TryGetHullFixRegion3(boxes, reg));
  ExpectBox(reg, min, max, "values");
  EXPECT_TRUE(FixRegionFn::TryGetContainsFixRegion3(boxes, reg));
  ExpectBox(reg, min, max, "contains");

  // Bodies usually hand out their bounds through the interface.
  const PlainBox plain(Whole(0, 0, 0), Whole(9, 0, 0));
  // Interface pointers let both kinds of box stand in one sequence. The flat plain box still
  // counts and sets the highest x of 9; boxes[2] is left out, so the lowest z is 0 here and not
  // -1.
  const std::list<const IFixAABB3*> pointers{&boxes[0], &plain, &boxes[1]};
  ExpectBox(FixRegionFn::GetHullFixRegion3(pointers), {-3 * kOne, 0, 0}, {9 * kOne, 5 * kOne, kOne}, "pointers");

  // A unique_ptr cannot be copied, so this compiles only while the sequence and its items are read
  // in place. The vector still owns the box afterwards.
  std::vector<std::unique_ptr<PlainBox>> owned;
  owned.push_back(std::make_unique<PlainBox>(Whole(-1, -1, -1), Whole(0, 0, 0)));
  ExpectBox(FixRegionFn::GetHullFixRegion3(owned), {-kOne, -kOne, -kOne}, {0, 0, 0}, "owning pointers");

  // A single box gives itself back.
  ExpectBox(FixRegionFn::GetHullFixRegion3(std::list<FixRegion3>{boxes[1]}), {-3 * kOne, 2 * kOne, 0},
            {-2 * kOne, 5 * kOne, kOne}, "one");
}

TEST(FixRegionFnTest, HullOfAnEmptySequenceIsAllZero) {
  // As with a missing box, the output starts from other values so that the reset to zero can be
  // seen.
  FixRegion3 reg = Box(Whole(1, 1, 1), Whole(2, 2, 2));
  EXPECT_FALSE(FixRegionFn::TryGetHullFixRegion3(std::vector<FixRegion3>{}, reg));
  ExpectBox(reg, {0, 0, 0}, {0, 0, 0}, "empty");
  reg = Box(Whole(1, 1, 1), Whole(2, 2, 2));
  EXPECT_FALSE(FixRegionFn::TryGetContainsFixRegion3(std::list<const IFixAABB3*>{}, reg));
  ExpectBox(reg, {0, 0, 0}, {0, 0, 0}, "empty contains");
  // The item type here is a pointer to the concrete region, a further kind of sequence the
  // template has to accept.
  ExpectBox(FixRegionFn::GetHullFixRegion3(std::vector<const FixRegion3*>{}), {0, 0, 0}, {0, 0, 0}, "empty get");
}

TEST(FixRegionFnTest, NullItemInASequenceRaises) {
  const FixRegion3 a = Box(Whole(0, 0, 0), Whole(1, 1, 1));
  // A null inside a sequence raises, unlike a null argument of the two-box form, which returns
  // false. It stands second, behind a valid box, so a check of the first item alone would not
  // pass.
  const std::vector<const IFixAABB3*> items{&a, nullptr};
  FixRegion3 reg;
  EXPECT_THROW(FixRegionFn::TryGetHullFixRegion3(items, reg), Orvane::NullReferenceException);
}

TEST(FixRegionFnTest, IsOverlap1D) {
  struct Case {
    const char* name;
    int min1, max1, min2, max2;
    int expected;
  };
  const Case cases[] = {
      {"apart, second above", 0, 1, 2, 3, -1},
      {"apart, second below", 2, 3, 0, 1, -1},
      {"touching at the top", 0, 1, 1, 2, 0},
      {"touching at the bottom", 1, 2, 0, 1, 0},
      {"overlapping", 0, 2, 1, 3, 1},
      {"contained", 0, 10, 4, 5, 1},
      {"identical", 0, 1, 0, 1, 1},
      {"two points at the same place", 3, 3, 3, 3, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FixRegionFn::IsOverlap1D(Fix64(c.min1), Fix64(c.max1), Fix64(c.min2), Fix64(c.max2)), c.expected)
        << c.name;
  }
}

TEST(FixRegionFnTest, IsOverlap3D) {
  const FixRegion3 unit = Box(Whole(0, 0, 0), Whole(1, 1, 1));
  struct Case {
    const char* name;
    FixRegion3 other;
    int expected;
  };
  // In these cases the result is the lowest of the three axis results. Sharing an edge gives 0, 0
  // and 1 on x, y and z, hence 0; apart on one axis gives 1, 1 and -1, hence -1. A gap of one raw
  // unit is already apart.
  const Case cases[] = {
      {"sharing a face", Box(Whole(1, 0, 0), Whole(2, 1, 1)), 0},
      {"sharing an edge", Box(Whole(1, 1, 0), Whole(2, 2, 1)), 0},
      {"apart on one axis", Box(Whole(0, 0, 2), Whole(1, 1, 3)), -1},
      {"apart by one raw unit", Box(V3(0, 0, kOne + 1), Whole(1, 1, 2)), -1},
      {"overlapping", Box(V3(kOne / 2, kOne / 2, kOne / 2), Whole(2, 2, 2)), 1},
      {"overlap on two axes, touching on y", Box(V3(kOne / 2, kOne, 0), Whole(2, 2, 1)), 0},
      {"an equal copy", unit, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FixRegionFn::IsOverlap3D(&unit, &c.other), c.expected) << c.name;
    EXPECT_EQ(FixRegionFn::IsOverlap3D(&c.other, &unit), c.expected) << c.name;
    // 99 is none of the three possible results, so an output left unwritten fails the comparison.
    int result = 99;
    EXPECT_TRUE(FixRegionFn::TryToCheckOverlap3D(unit, c.other, result)) << c.name;
    EXPECT_EQ(result, c.expected) << c.name;
  }
  EXPECT_EQ(FixRegionFn::IsOverlap3D(&unit, &unit), 1);
  // A missing box counts as apart and does not raise, even when both are missing.
  EXPECT_EQ(FixRegionFn::IsOverlap3D(&unit, nullptr), -1);
  EXPECT_EQ(FixRegionFn::IsOverlap3D(nullptr, &unit), -1);
  EXPECT_EQ(FixRegionFn::IsOverlap3D(nullptr, nullptr), -1);

  // A flat box touches a copy of itself, yet the very same box overlaps.
  const FixRegion3 point;
  const FixRegion3 pointCopy = point;
  // On each axis the copy only touches, so the result is 0. Passing the same address twice gives
  // 1, so the answer depends on identity as well as on values: copying a flat box before the call
  // changes it.
  EXPECT_EQ(FixRegionFn::IsOverlap3D(&point, &pointCopy), 0);
  EXPECT_EQ(FixRegionFn::IsOverlap3D(&point, &point), 1);
}

TEST(FixRegionFnTest, GetMinInt32) {
  EXPECT_EQ(FixRegionFn::GetMinInt32(3, -2), -2);
  EXPECT_EQ(FixRegionFn::GetMinInt32(-2, 3), -2);
  // The lowest value stands in third, first and second place in turn, so each argument of the
  // three-value form is shown to count.
  EXPECT_EQ(FixRegionFn::GetMinInt32(1, 0, -1), -1);
  EXPECT_EQ(FixRegionFn::GetMinInt32(-1, 0, 1), -1);
  EXPECT_EQ(FixRegionFn::GetMinInt32(0, -1, 1), -1);
}

}  // namespace
