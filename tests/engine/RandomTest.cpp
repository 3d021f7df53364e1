// The seeded generator's sequence is fixed: these first values must never
// change, on any build or platform, or a rack dealt from a seed would differ
// between two devices.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "engine/Random.h"

namespace EngineTest {
namespace {

using Engine::Random;

struct SeedCase {
  int32_t seed;
  uint32_t raw[4];
  int32_t die[6];     // Range(1, 7) from a fresh reset
  uint32_t unit[3];   // bits of Range(0.0f, 1.0f) from a fresh reset
};

const SeedCase kSeeds[] = {
    {0, {0xDEC9045Du, 0x9A089D75u, 0xAB77D362u, 0xC3E16405u}, {6, 4, 5, 5, 3, 3}, {0x3F5EC905u, 0x3F1A089Eu, 0x3F2B77D4u}},
    {1, {0x650941BAu, 0x54D30301u, 0x25D2F321u, 0x3FABDCA9u}, {3, 2, 1, 2, 2, 6}, {0x3ECA1283u, 0x3EA9A607u, 0x3E174BCDu}},
    {42, {0x69E85A2Au, 0xF843FAD0u, 0x0105185Fu, 0x8A1F1EA6u}, {3, 6, 1, 4, 4, 4}, {0x3ED3D0B5u, 0x3F7843FBu, 0x3B828C01u}},
    {-7, {0xA524CA7Eu, 0x22E436F0u, 0x2A677175u, 0x88F53A3Bu}, {4, 1, 1, 4, 4, 6}, {0x3F2524CBu, 0x3E0B90D9u, 0x3E299DC5u}},
    {2147483647, {0x7DCD9B14u, 0xC207C817u, 0xAE68873Bu, 0xBEDCC702u}, {3, 5, 5, 5, 6, 2}, {0x3EFB9B37u, 0x3F4207C9u, 0x3F2E6888u}},
};

TEST(RandomTest, FirstValuesOfFixedSeeds) {
  for (const SeedCase& c : kSeeds) {
    Random::InitState(c.seed);
    for (uint32_t expected : c.raw) EXPECT_EQ(Random::NextUInt32(), expected) << "seed " << c.seed;
    Random::InitState(c.seed);
    for (int32_t expected : c.die) EXPECT_EQ(Random::Range(1, 7), expected) << "seed " << c.seed;
    Random::InitState(c.seed);
    for (uint32_t expected : c.unit) EXPECT_EQ(std::bit_cast<uint32_t>(Random::Range(0.0f, 1.0f)), expected) << "seed " << c.seed;
  }
}

TEST(RandomTest, IntegerRangeIsHalfOpenAndEverySingleValueCallDraws) {
  Random::InitState(5);
  bool sawMin = false, sawMax = false;
  for (int i = 0; i < 2000; ++i) {
    const int32_t v = Random::Range(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    sawMin |= v == -3;
    sawMax |= v == 3;
  }
  EXPECT_TRUE(sawMin && sawMax);

  // A range of one value gives it and still draws once; an empty range gives
  // min and draws nothing.
  Random::InitState(0);
  EXPECT_EQ(Random::Range(9, 10), 9);
  EXPECT_EQ(Random::NextUInt32(), kSeeds[0].raw[1]);
  Random::InitState(0);
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, -5), 5);
  EXPECT_EQ(Random::NextUInt32(), kSeeds[0].raw[0]);

  // The widest range is accepted.
  Random::InitState(0);
  const int32_t wide = Random::Range(INT32_MIN, INT32_MAX);
  EXPECT_LT(wide, INT32_MAX);
}

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
  Random::InitState(11);
  for (int i = 0; i < 2000; ++i) {
    const float v = Random::Range(-0.1f, 0.3f);
    ASSERT_GE(v, -0.1f);
    ASSERT_LE(v, 0.3f);
  }
  EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
  const float reversed = Random::Range(1.0f, -1.0f);
  EXPECT_TRUE(reversed >= -1.0f && reversed <= 1.0f);
}

}  // namespace
}  // namespace EngineTest
