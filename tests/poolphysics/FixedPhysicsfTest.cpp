// The two time-of-impact tests, checked at raw values. The expected times
// were worked out independently with the Fix64 rules (products floored,
// quotients rounded half away from zero, square root through double).

#include <gtest/gtest.h>

#include <cstdint>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/FixedPhysicsf.h"

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using FixedPhysics::FixedPhysicsf;

namespace {

// One row for the 3D test. The time is both input and output: timeIn is the limit a contact must
// beat, and timeOutRaw is what must stand there afterwards, which on a miss is timeIn unchanged. A
// raw value of 0x100000000 is one, and 0x80000000 is a half.
struct SphereCase {
  const char* name;
  Fix64Vec3 position;
  Fix64Vec3 velocity;
  Fix64 radius;
  Fix64 timeIn;
  bool hit;
  int64_t timeOutRaw;
};

// The sphere's position moves by velocity times t, and a contact is the first t at which its
// distance to the origin equals the radius. Head-on, 2 - 2t = 1 gives t = 0.5. With velocity -1
// the contact falls at t = 1, which is not below the limit of one, so it is a miss. Starting at
// 0.9 inside the radius, 0.9 - t = 1 gives about -0.1, which is still a hit.
TEST(FixedPhysicsfTest, SphereAgainstPoint) {
  const Fix64 one = Fix64::One;
  const SphereCase cases[] = {
      {"head-on, contact at half the step", {Fix64(2), Fix64(0), Fix64(0)}, {Fix64(-2), Fix64(0), Fix64(0)}, one, one,
       true, 0x0000000080000000LL},
      {"contact exactly at the end of the step is not reported", {Fix64(2), Fix64(0), Fix64(0)},
       {Fix64(-1), Fix64(0), Fix64(0)}, one, one, false, 0x0000000100000000LL},
      {"moving across the line of centres", {Fix64(2), Fix64(0), Fix64(0)}, {Fix64(0), Fix64(0), Fix64(1)}, one, one,
       false, 0x0000000100000000LL},
      {"moving away", {Fix64(2), Fix64(0), Fix64(0)}, {Fix64(1), Fix64(0), Fix64(0)}, one, one, false,
       0x0000000100000000LL},
      {"overlapping but not approaching", {Fix64(0.5f), Fix64(0), Fix64(0)}, {Fix64(0), Fix64(0), Fix64(1)}, one, one,
       false, 0x0000000100000000LL},
      {"overlapping at the start gives a negative time", {Fix64(0.9f), Fix64(0), Fix64(0)},
       {Fix64(-1), Fix64(0), Fix64(0)}, one, one, true, static_cast<int64_t>(0xFFFFFFFFE6666600ull)},
      {"oblique contact in 3D", {Fix64(1.5f), Fix64(0.25f), Fix64(1.0f)}, {Fix64(-2.0f), Fix64(0), Fix64(-1.25f)}, one,
       one, true, 0x000000005AA7F00DLL},
      {"paths that miss", {Fix64(2), Fix64(0), Fix64(3)}, {Fix64(-2), Fix64(0), Fix64(0)}, one, one, false,
       0x0000000100000000LL},
      {"the same contact again with its own time is not earlier", {Fix64(2), Fix64(0), Fix64(0)},
       {Fix64(-2), Fix64(0), Fix64(0)}, one, Fix64::FromRaw(0x0000000080000000LL), false, 0x0000000080000000LL},
  };
  for (const SphereCase& c : cases) {
    // The call overwrites its time argument, so each row works on its own copy.
    Fix64 t = c.timeIn;
    EXPECT_EQ(FixedPhysicsf::TryGetSphereHitOriginTime(c.position, c.velocity, c.radius, t), c.hit) << c.name;
    // The time is checked on misses too: it must keep its old value, so that one variable can be
    // passed through several tests and end with the earliest contact.
    EXPECT_EQ(t.RawValue(), c.timeOutRaw) << c.name;
  }
}

// The same layout as the 3D rows with the height left out; the components are plain numbers
// because the plane form takes them one by one.
struct CircleCase {
  const char* name;
  Fix64 px, pz, vx, vz, radius, timeIn;
  bool hit;
  int64_t timeOutRaw;
};

// In the tangent row p.v is -8, v.v is 16 and p.p - r.r is 4, so the discriminant is 64 - 16 * 4 =
// 0, and a zero still counts as a contact, at 8 / 16 = 0.5. With z at 1.01 it turns negative and
// there is no contact. The oblique row meets at about 0.43, so the same contact fails once the
// limit is 0.25.
TEST(FixedPhysicsfTest, CircleAgainstPointInTheTablePlane) {
  const Fix64 one = Fix64::One;
  const CircleCase cases[] = {
      {"tangent path touches at half the step", Fix64(2), Fix64(1), Fix64(-4), Fix64(0), one, one, true,
       0x0000000080000000LL},
      {"path just outside the circle", Fix64(2), Fix64(1.01f), Fix64(-4), Fix64(0), one, one, false,
       0x0000000100000000LL},
      {"oblique approach to a pocket-sized circle", Fix64(3.3f), Fix64(-1.7f), Fix64(-2.9f), Fix64(2.2f),
       Fix64(2.192982455f), one, true, 0x000000006DA56260LL},
      {"the same contact after a quarter step is too late", Fix64(3.3f), Fix64(-1.7f), Fix64(-2.9f), Fix64(2.2f),
       Fix64(2.192982455f), Fix64::FromRaw(0x0000000040000000LL), false, 0x0000000040000000LL},
      {"no motion", Fix64(2), Fix64(1), Fix64(0), Fix64(0), one, one, false, 0x0000000100000000LL},
  };
  for (const CircleCase& c : cases) {
    Fix64 t = c.timeIn;
    EXPECT_EQ(FixedPhysicsf::TryGetSphereHitOriginTime2D(c.px, c.pz, c.vx, c.vz, c.radius, t), c.hit) << c.name;
    EXPECT_EQ(t.RawValue(), c.timeOutRaw) << c.name;
  }
}

TEST(FixedPhysicsfTest, PlaneFormIgnoresHeight) {
  // The plane form of a 3D case with y = 0 gives the same time.
  Fix64 t3 = Fix64::One;
  // Both times start at one, so two misses would compare equal. The asserts on the return values
  // are what make the final comparison mean something.
  Fix64 t2 = Fix64::One;
  ASSERT_TRUE(FixedPhysicsf::TryGetSphereHitOriginTime({Fix64(1.5f), Fix64(0), Fix64(1.0f)},
                                                       {Fix64(-2.0f), Fix64(0), Fix64(-1.25f)}, Fix64::One, t3));
  // The plane form takes position x and z first, then velocity x and z. Both forms should meet at
  // about 0.34 here.
  ASSERT_TRUE(FixedPhysicsf::TryGetSphereHitOriginTime2D(Fix64(1.5f), Fix64(1.0f), Fix64(-2.0f), Fix64(-1.25f),
                                                         Fix64::One, t2));
  EXPECT_EQ(t2, t3);
}

TEST(FixedPhysicsfTest, TinyDisplacementNeverDividesByZero) {
  // v.v rounds to zero for a displacement of one raw unit; the test must
  // answer "no contact" rather than divide by the zero.
  Fix64 t = Fix64::One;
  // 65535 is the largest raw displacement whose square still floors to zero: 65535 * 65535 is just
  // below 2^32, while 65536 would give one raw unit. The sphere is moving towards the origin, so a
  // test for approach alone would not turn this case away.
  EXPECT_FALSE(FixedPhysicsf::TryGetSphereHitOriginTime({Fix64(-100), Fix64(0), Fix64(0)},
                                                        {Fix64::FromRaw(65535), Fix64(0), Fix64(0)}, Fix64::One, t));
  EXPECT_EQ(t, Fix64::One);
}

}  // namespace
