// FixRay: lazy normalisation of the direction, points along the ray and text.

#include "fixedmath/FixRay.h"

#include <gtest/gtest.h>

#include "fixedmath/RawValues.h"

#include <array>
#include <cstdint>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using FixedMath::FixRay;

namespace {

using namespace FixTest;

using Raw3 = std::array<int64_t, 3>;
// Takes whole units, unlike the raw constants in the expected values: Whole(0, 0, 5) has kOne * 5
// raw units on z.
Fix64Vec3 Whole(int x, int y, int z) { return {Fix64(x), Fix64(y), Fix64(z)}; }
Raw3 Raw(const Fix64Vec3& v) { return {v.x.RawValue(), v.y.RawValue(), v.z.RawValue()}; }

// Normalising (1, 1, 1) gives 0x93CD3A2D per component; normalising that
// again would give 0x93CD3A2E, so a ray that normalised on every read would
// drift.
constexpr int64_t kDiag = 0x93CD3A2D;

TEST(FixRayTest, DirectionIsNormalised) {
  FixRay ray(Whole(1, 0, 0), Whole(0, 0, 5));
  EXPECT_EQ(Raw(ray.Direction()), (Raw3{0, 0, kOne}));
  EXPECT_EQ(Raw(ray.Origin()), (Raw3{kOne, 0, 0}));
  // A point is origin + direction * distance with the normalised direction, so distance 2 moves
  // two units along z and not ten.
  EXPECT_EQ(Raw(ray.GetPoint(Fix64(2))), (Raw3{kOne, 0, 2 * kOne}));
}

TEST(FixRayTest, DirectionIsNormalisedOnceAndKept) {
  FixRay ray(Fix64Vec3::Zeros, Fix64Vec3::Ones);
  for (int read = 0; read < 3; ++read) EXPECT_EQ(Raw(ray.Direction()), (Raw3{kDiag, kDiag, kDiag})) << read;
  // GetPoint must use the kept direction and must not normalise it again; at distance one any
  // drift would show directly.
  EXPECT_EQ(Raw(ray.GetPoint(Fix64::One)), (Raw3{kDiag, kDiag, kDiag}));
  EXPECT_EQ(Raw(ray.Direction()), (Raw3{kDiag, kDiag, kDiag}));
}

TEST(FixRayTest, NewDirectionIsNormalisedAgain) {
  FixRay ray(Fix64Vec3::Zeros, Fix64Vec3::UnitX);
  EXPECT_EQ(Raw(ray.Direction()), (Raw3{kOne, 0, 0}));
  // The previous direction has already been read here, so this fails if the setter leaves the old
  // normalised state in place.
  ray.SetDirection(Whole(0, -3, 0));
  EXPECT_EQ(Raw(ray.Direction()), (Raw3{0, -kOne, 0}));
  ray.SetDirection(Fix64Vec3::Ones);
  EXPECT_EQ(Raw(ray.Direction()), (Raw3{kDiag, kDiag, kDiag}));
  // Giving the normalised vector back counts as a new direction.
  ray.SetDirection(ray.Direction());
  EXPECT_EQ(Raw(ray.Direction()), (Raw3{kDiag + 1, kDiag + 1, kDiag + 1}));

  ray.SetOrigin(Whole(0, 1, 0));
  ray.SetDirection(Whole(3, 4, 0));
  // Rounding of the direction grows with the distance: 5 * 0x9999999A is 0x300000002, two raw
  // units above 3, and 5 * 0xCCCCCCCD is 0x400000001, one above 4. The origin then adds one to y.
  EXPECT_EQ(Raw(ray.GetPoint(Fix64(5))), (Raw3{0x300000002, kOne + 0x400000001, 0}));
}

TEST(FixRayTest, ConstRayReadsTheSameDirection) {
  // This ray is const before its direction is first read, so normalisation has to work without a
  // non-const call beforehand.
  const FixRay fresh(Whole(0, 0, 1), Fix64Vec3::Ones);
  EXPECT_EQ(Raw(fresh.Direction()), (Raw3{kDiag, kDiag, kDiag}));
  EXPECT_EQ(Raw(fresh.Direction()), (Raw3{kDiag, kDiag, kDiag}));
  EXPECT_EQ(Raw(fresh.GetPoint(Fix64(2))), (Raw3{2 * kDiag, 2 * kDiag, kOne + 2 * kDiag}));

  FixRay ray(Fix64Vec3::Zeros, Fix64Vec3::Ones);
  (void)ray.Direction();
  const FixRay& settled = ray;
  EXPECT_EQ(Raw(settled.Direction()), (Raw3{kDiag, kDiag, kDiag}));
}

TEST(FixRayTest, ZeroDirectionStaysZero) {
  // A default ray has no direction to scale, so the result stays zero at any distance and nothing
  // is thrown.
  FixRay ray;
  EXPECT_EQ(Raw(ray.Direction()), (Raw3{0, 0, 0}));
  EXPECT_EQ(Raw(ray.GetPoint(Fix64(7))), (Raw3{0, 0, 0}));
}

TEST(FixRayTest, ToStringShowsTheNormalisedDirection) {
  const FixRay ray(Whole(1, 0, 0), Whole(0, 0, 5));
  // The direction has not been read before, so ToString itself has to yield the normalised form.
  EXPECT_EQ(ray.ToString(), "FixRay from (1, 0, 0) toward (0, 0, 1)");
  FixRay other(Whole(-1, 2, 0), Whole(0, -4, 0));
  EXPECT_EQ(other.ToString(), "FixRay from (-1, 2, 0) toward (0, -1, 0)");
}

}  // namespace
