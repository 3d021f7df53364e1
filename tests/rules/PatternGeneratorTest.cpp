/*
 * Checks how balls are dealt into the 8-ball and 9-ball racks, comparing raw fixed-point values so
 * that a difference in the last bit fails. Fixed seeds are held against golden tables, then ranges
 * of seeds against the rules each rack must keep. The deals draw from the shared Engine::Random
 * and reset it with their seed, so the later tests replay the same draws by hand and compare the
 * next output. A deal adds to the map it is given, which is why each one starts with an empty map.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "engine/Random.h"
#include "engine/RuntimeFixture.h"
#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/PhysicsConstants.h"
#include "rules/PoolRulesPatternGenerator.h"

namespace {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using Orvane::PoolPhysics::PhysicsConstants;
using Orvane::Rules::PoolRulesPatternGenerator;
using Gen = PoolRulesPatternGenerator;

// One expected ball place. Raw means the value times 2^32, so 38654705664 is 9. The height is left
// out because it is the same for the whole rack; ExpectRack checks it against kSpacing.
struct Slot {
  int32_t id;
  int64_t x, z;  // raw
};

// Golden racks with the apex at (0, 0, 9) and the ball radius 0.5, computed
// by an independent model of the generator (SplitMix64-seeded xoshiro128**,
// Lemire range) and of Q31.32 multiplication (floor of the exact product).
// Row z values: 9 + k * floor(floor(k * sqrt3) * 0.53125) for rows 0..4.
struct RackCase {
  // Signed on purpose: the tables and the seed loops below also use negative seeds.
  int32_t seed;
  std::vector<Slot> slots;
};

// In each rack x is a whole multiple of 0.53125 (raw 2281701376): even multiples in rows 0, 2 and
// 4, odd ones in rows 1 and 3. The back corners are at plus and minus 4 steps. Seed 1 has its
// solid, ball 3, in the right corner; seeds 0 and -7 have theirs, 6 and 4, in the left.
const RackCase kEightBall[] = {
    {0,
     {{1, -2281701376LL, 50510773795LL}, {2, -6845104128LL, 50510773795LL}, {3, -4563402752LL, 54462796506LL},
      {4, 4563402752LL, 54462796506LL},  {5, 2281701376LL, 50510773795LL},  {6, -9126805504LL, 54462796506LL},
      {7, 6845104128LL, 50510773795LL},  {8, 0LL, 46558751085LL},           {9, 4563402752LL, 46558751085LL},
      {10, -2281701376LL, 42606728374LL}, {11, 2281701376LL, 42606728374LL}, {12, 9126805504LL, 54462796506LL},
      {13, -4563402752LL, 46558751085LL}, {14, 0LL, 38654705664LL},          {15, 0LL, 54462796506LL}}},
    {1,
     {{1, -2281701376LL, 42606728374LL}, {2, -2281701376LL, 50510773795LL}, {3, 9126805504LL, 54462796506LL},
      {4, 4563402752LL, 46558751085LL},  {5, 2281701376LL, 42606728374LL},  {6, 0LL, 38654705664LL},
      {7, -4563402752LL, 46558751085LL}, {8, 0LL, 46558751085LL},           {9, 4563402752LL, 54462796506LL},
      {10, -9126805504LL, 54462796506LL}, {11, 6845104128LL, 50510773795LL}, {12, -4563402752LL, 54462796506LL},
      {13, 0LL, 54462796506LL},          {14, 2281701376LL, 50510773795LL}, {15, -6845104128LL, 50510773795LL}}},
    {-7,
     {{1, -4563402752LL, 46558751085LL}, {2, -2281701376LL, 50510773795LL}, {3, -2281701376LL, 42606728374LL},
      {4, -9126805504LL, 54462796506LL}, {5, 2281701376LL, 42606728374LL},  {6, 2281701376LL, 50510773795LL},
      {7, 4563402752LL, 54462796506LL},  {8, 0LL, 46558751085LL},           {9, 9126805504LL, 54462796506LL},
      {10, 0LL, 54462796506LL},          {11, 0LL, 38654705664LL},          {12, 4563402752LL, 46558751085LL},
      {13, 6845104128LL, 50510773795LL}, {14, -4563402752LL, 54462796506LL}, {15, -6845104128LL, 50510773795LL}}},
};

// A diamond with rows of 1, 2, 3, 2 and 1 balls. The 1 is at the apex and the 9 in the middle of
// row 2, so only the other seven places change with the seed.
const RackCase kNineBall[] = {
    {0,
     {{1, 0LL, 38654705664LL}, {2, 4563402752LL, 46558751085LL}, {3, 2281701376LL, 50510773795LL},
      {4, -2281701376LL, 50510773795LL}, {5, 0LL, 54462796506LL}, {6, 2281701376LL, 42606728374LL},
      {7, -4563402752LL, 46558751085LL}, {8, -2281701376LL, 42606728374LL}, {9, 0LL, 46558751085LL}}},
    {3,
     {{1, 0LL, 38654705664LL}, {2, 2281701376LL, 50510773795LL}, {3, -4563402752LL, 46558751085LL},
      {4, 0LL, 54462796506LL}, {5, -2281701376LL, 42606728374LL}, {6, 4563402752LL, 46558751085LL},
      {7, 2281701376LL, 42606728374LL}, {8, -2281701376LL, 50510773795LL}, {9, 0LL, 46558751085LL}}},
};

const Fix64Vec3 kApex(Fix64::Zero, Fix64::Zero, Fix64(9));
// Half the distance between neighbours in a row: centres are 1.0625 apart, which leaves a gap of
// 1/16 between balls of radius 0.5. It is also the height of each ball, as the apex has y = 0.
const int64_t kSpacing = (int64_t{1} << 31) + (int64_t{1} << 27);  // 0.5 + 1/32

void ExpectRack(const Gen::BallPosMap& rack, const RackCase& c) {
  // Equal sizes together with every golden id being found mean that the rack holds no extra ball.
  // A failed ASSERT leaves only this helper, so the caller's loop still goes on to the next seed.
  ASSERT_EQ(rack.size(), c.slots.size()) << "seed " << c.seed;
  for (const Slot& s : c.slots) {
    const auto it = rack.find(s.id);
    // Has to stop here on a missing ball, since the lines below dereference the iterator.
    ASSERT_NE(it, rack.end()) << "seed " << c.seed << " ball " << s.id;
    EXPECT_EQ(it->second.x.RawValue(), s.x) << "seed " << c.seed << " ball " << s.id;
    EXPECT_EQ(it->second.y.RawValue(), kSpacing) << "seed " << c.seed << " ball " << s.id;
    EXPECT_EQ(it->second.z.RawValue(), s.z) << "seed " << c.seed << " ball " << s.id;
  }
}

TEST(PatternGenerator, Constants) {
  EXPECT_EQ(Gen::Sqrt3.RawValue(), 0x1BB67AE85LL);  // floor(sqrt(3) * 2^32)
  EXPECT_EQ(Gen::DefaultHalfGap.RawValue(), int64_t{1} << 27);
  // The 15 places of the triangle less the three with rules of their own: (2, 1) for the 8 and the
  // back corners (4, 0) and (4, 4). The comparison covers the order as well as the contents.
  const std::vector<Gen::PatternPos> expected = {{0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 2}, {3, 0},
                                                 {3, 1}, {3, 2}, {3, 3}, {4, 1}, {4, 2}, {4, 3}};
  EXPECT_EQ(Gen::EightBallGenerator::RandomablePoss(), expected);
}

TEST(PatternGenerator, EightBallRacksOfFixedSeeds) {
  for (const RackCase& c : kEightBall) {
    Gen::BallPosMap rack;
    Gen::Generate8BallPattern(rack, c.seed, PhysicsConstants::DEFAULT_RADIUS, kApex);
    ExpectRack(rack, c);
  }
}

TEST(PatternGenerator, NineBallRacksOfFixedSeeds) {
  for (const RackCase& c : kNineBall) {
    Gen::BallPosMap rack;
    Gen::Generate9BallPattern(rack, c.seed, PhysicsConstants::DEFAULT_RADIUS, kApex);
    ExpectRack(rack, c);
  }
}

TEST(PatternGenerator, BackCornersByHand) {
  // Slot (4, 0): x = -4 * 0.53125 = -2.125, z = 9 + floor(4 * sqrt3) * 0.53125.
  const Fix64 r = PhysicsConstants::DEFAULT_RADIUS + Gen::DefaultHalfGap;
  const Fix64Vec3 left = Gen::PatternPos::KeyToPosition(4, 0, r, kApex);
  const Fix64Vec3 right = Gen::PatternPos{4, 4}.ToPos(r, kApex);
  // 17 * 2^29 is 17/8 * 2^32, which is 2.125 in raw form.
  EXPECT_EQ(left.x.RawValue(), -(int64_t{17} << 29));  // -2.125
  EXPECT_EQ(right.x.RawValue(), int64_t{17} << 29);
  EXPECT_EQ(left.z.RawValue(), 54462796506LL);  // about 12.68
  EXPECT_EQ(right.z, left.z);
  // The offset's y is not used; y is the spacing radius.
  const Fix64Vec3 lifted = Gen::PatternPos::KeyToPosition(0, 0, r, Fix64Vec3(Fix64(1), Fix64(5), Fix64(2)));
  EXPECT_EQ(lifted, Fix64Vec3(Fix64(1), r, Fix64(2)));
}

// Over many seeds: the same seed gives the same rack; 8 at (2, 1); one back
// corner a solid 1..6, the other a stripe 9..14; 7 and 15 never in a corner.
TEST(PatternGenerator, EightBallRackRulesHoldForEverySeed) {
  // ToPos wants the radius with the half gap already added, while the Generate calls take the
  // plain radius and add the gap themselves.
  const Fix64 r = PhysicsConstants::DEFAULT_RADIUS + Gen::DefaultHalfGap;
  const Fix64Vec3 eight = Gen::EightBallGenerator::eightPos.ToPos(r, kApex);
  const Fix64Vec3 left = Gen::EightBallGenerator::leftFoot.ToPos(r, kApex);
  const Fix64Vec3 right = Gen::EightBallGenerator::rightFoot.ToPos(r, kApex);
  std::set<int> sides;
  for (int32_t seed = -50; seed <= 200; ++seed) {
    Gen::BallPosMap a;
    Gen::BallPosMap b;
    Gen::Generate8BallPattern(a, seed, PhysicsConstants::DEFAULT_RADIUS, kApex);
    Engine::Random::InitState(seed + 1000);  // whatever was drawn before does not matter
    Gen::Generate8BallPattern(b, seed, PhysicsConstants::DEFAULT_RADIUS, kApex);
    ASSERT_EQ(a, b) << seed;
    ASSERT_EQ(a.size(), 15u);
    EXPECT_EQ(a.at(8), eight) << seed;
    std::set<int64_t> places;
    // Ids start at 1, so a corner where no ball was found stays 0 and fails one of the two range
    // checks below.
    int leftId = 0;
    int rightId = 0;
    for (const auto& [id, p] : a) {
      // Packs x and z into one key to count distinct places. Different x values are at least
      // 2281701376 apart, and 7919 times that is far more than the depth of the rack, so two
      // places cannot share a key.
      places.insert(p.x.RawValue() * 7919 + p.z.RawValue());
      if (p == left) leftId = id;
      if (p == right) rightId = id;
    }
    EXPECT_EQ(places.size(), 15u) << seed;
    // Sorts the corner balls into solid and stripe whichever side they are on. Seed 0 has 6 left
    // and 12 right, giving solid 6 and stripe 12; seed 1 has 10 left and 3 right, giving solid 3
    // and stripe 10.
    const bool solidLeft = leftId >= 1 && leftId <= 6;
    const int solid = solidLeft ? leftId : rightId;
    const int stripe = solidLeft ? rightId : leftId;
    EXPECT_TRUE(solid >= 1 && solid <= 6) << seed;
    EXPECT_TRUE(stripe >= 9 && stripe <= 14) << seed;
    sides.insert(solidLeft ? 0 : 1);
  }
  EXPECT_EQ(sides.size(), 2u);  // both sides occur
}

TEST(PatternGenerator, NineBallRackRulesHoldForEverySeed) {
  const Fix64 r = PhysicsConstants::DEFAULT_RADIUS + Gen::DefaultHalfGap;
  for (int32_t seed = -20; seed <= 100; ++seed) {
    Gen::BallPosMap rack;
    Gen::Generate9BallPattern(rack, seed, PhysicsConstants::DEFAULT_RADIUS, kApex);
    ASSERT_EQ(rack.size(), 9u);
    EXPECT_EQ(rack.at(1), kApex + Fix64Vec3(Fix64::Zero, r, Fix64::Zero)) << seed;
    EXPECT_EQ(rack.at(9), Gen::NineBallGenerator::ninePos.ToPos(r, kApex)) << seed;
    std::set<std::pair<int64_t, int64_t>> slots;
    // Balls 2 to 8 must fill exactly the free places, in whatever order. Two balls on one place
    // would shrink the set and make it differ from the expected one.
    for (int id = 2; id <= 8; ++id) slots.insert({rack.at(id).x.RawValue(), rack.at(id).z.RawValue()});
    std::set<std::pair<int64_t, int64_t>> expected;
    for (const Gen::PatternPos& p : Gen::NineBallGenerator::randomablePoss) {
      const Fix64Vec3 v = p.ToPos(r, kApex);
      expected.insert({v.x.RawValue(), v.z.RawValue()});
    }
    EXPECT_EQ(slots, expected) << seed;
  }
}

// After the deal the generator stands 13 range calls past a reset with the
// seed: the shuffle's twelve and the side.
TEST(PatternGenerator, EightBallDealLeavesTheGeneratorThirteenCallsPastTheSeed) {
  Gen::BallPosMap rack;
  Gen::Generate8BallPattern(rack, 42, PhysicsConstants::DEFAULT_RADIUS, kApex);
  // The next output stands for the generator's position, which is compared after the replay below.
  const uint32_t after = Engine::Random::NextUInt32();
  Engine::Random::InitState(42);
  // The bounds shrink from 12 to 1, as in a shuffle of twelve places. The last call can only
  // return 0 but still counts as a draw.
  for (int i = 0; i < 12; ++i) Engine::Random::Range(0, 12 - i);
  Engine::Random::Range(0, 2);
  EXPECT_EQ(Engine::Random::NextUInt32(), after);
}

// A single element cannot move, yet its draw must still be taken, or every later number from the
// same seed would shift by one.
TEST(PatternGenerator, ShuffleOfOneElementStillDraws) {
  std::vector<int> one{7};
  Gen::Shuffle(one, 5);
  EXPECT_EQ(one, std::vector<int>{7});
  const uint32_t after = Engine::Random::NextUInt32();
  Engine::Random::InitState(5);
  Engine::Random::NextUInt32();  // Range(0, 1) takes one output
  EXPECT_EQ(Engine::Random::NextUInt32(), after);
}

// A ball that is already placed makes the deal throw, so a map cannot be used for a second deal
// without clearing it.
TEST(PatternGenerator, AnIdAlreadyInTheMapIsRefused) {
  Gen::BallPosMap rack;
  rack.emplace(8, Fix64Vec3::Zeros);
  EXPECT_THROW(Gen::Generate8BallPattern(rack, 0, PhysicsConstants::DEFAULT_RADIUS, kApex), Orvane::ArgumentException);
}

class PatternLog : public EngineTest::RuntimeFixture {
 protected:
  EngineTest::LogCapture log;
};

// The logged numbers are raw and relative to the apex: 3952022710 plus the apex's 38654705664
// gives 42606728374, the z of row 1 in the golden racks. The seven free places are listed row by
// row.
TEST_F(PatternLog, NineBallDealLogsTheSpacingAndTheFreeSlots) {
  Gen::BallPosMap rack;
  Gen::Generate9BallPattern(rack, 0, PhysicsConstants::DEFAULT_RADIUS, kApex);
  EXPECT_TRUE(log.Contains(
      "[Pattern] radius = 2281701376, ballPos =\n(-2281701376,3952022710),\n(2281701376,3952022710),\n"
      "(-4563402752,7904045421),\n(4563402752,7904045421),\n(-2281701376,11856068131),\n"
      "(2281701376,11856068131),\n(0,15808090842)"));
}

}  // namespace
