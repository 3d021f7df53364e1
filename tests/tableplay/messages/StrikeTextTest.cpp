// The decimal text of a strike's fixed-point values: what a peer reads is
// what the sender plays, table positions keep their bits, and the text is the
// same in every locale.

#include "tableplay/messages/StrikeText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <locale>
#include <sstream>
#include <string>

namespace {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using Orvane::PoolControl::StrikeText;
using Orvane::PoolPhysics::Fix64PhysImpulse;

constexpr int64_t kTwo53 = int64_t{1} << 53;

Fix64 Read(const std::string& text) {
  Fix64 value;
  std::string error;
  EXPECT_TRUE(StrikeText::TryRead(text, value, error)) << text << ": " << error;
  return value;
}

// A step of a 64-bit linear congruential generator.
uint64_t Next(uint64_t& state) {
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  return state;
}

struct RawCase {
  const char* name;
  int64_t raw;
};

TEST(StrikeText, EveryValueBelow2To53RawKeepsItsBits) {
  // Table positions and real impulses lie far below 2^21 in value.
  const RawCase edges[] = {
      {"zero", 0},
      {"one raw unit", 1},
      {"minus one raw unit", -1},
      {"a third", 0x55555555},
      {"the cue ball's spot z", -38654705664},
      {"2^53 - 1", kTwo53 - 1},
      {"-(2^53 - 1)", -(kTwo53 - 1)},
      {"-2^53", -kTwo53},
  };
  for (const RawCase& c : edges) {
    EXPECT_EQ(Read(StrikeText::Write(Fix64::FromRaw(c.raw))).RawValue(), c.raw) << c.name;
  }
  uint64_t state = 20261228;
  for (int i = 0; i < 200000; ++i) {
    // Every magnitude from one raw unit up to 2^53, with random low bits.
    const int bits = 1 + static_cast<int>(Next(state) % 53);
    const int64_t magnitude = static_cast<int64_t>(Next(state) >> (64 - bits));
    const int64_t raw = (Next(state) & 1) != 0 ? -magnitude : magnitude;
    ASSERT_EQ(Read(StrikeText::Write(Fix64::FromRaw(raw))).RawValue(), raw) << raw;
  }
}

TEST(StrikeText, EveryTablePositionSurvivesTheRoundTrip) {
  // Every raw step of a 1/16 by 1/16 patch at the corner of the cloth, and a
  // sweep of the whole table (|x| < 16, |z| < 32) at a step that touches
  // every low bit pattern.
  for (int64_t raw = -(int64_t{1} << 28); raw <= (int64_t{1} << 28); raw += 4099) {
    ASSERT_EQ(StrikeText::RoundTrip(Fix64::FromRaw(raw)).RawValue(), raw);
  }
  uint64_t state = 7;
  for (int i = 0; i < 200000; ++i) {
    const Fix64Vec3 position(Fix64::FromRaw(static_cast<int64_t>(Next(state) % (uint64_t{32} << 32)) - (int64_t{16} << 32)),
                             Fix64::FromRaw(static_cast<int64_t>(Next(state) % (uint64_t{1} << 32))),
                             Fix64::FromRaw(static_cast<int64_t>(Next(state) % (uint64_t{64} << 32)) - (int64_t{32} << 32)));
    ASSERT_EQ(StrikeText::RoundTrip(position), position) << position.ToString();
  }
}

TEST(StrikeText, AnImpulseAbove2To53RawGivesSenderAndReceiverTheSameBits) {
  const RawCase cases[] = {
      {"2^53 + 1", kTwo53 + 1},
      {"2^60 + 12345", (int64_t{1} << 60) + 12345},
      {"-(2^62 + 3)", -((int64_t{1} << 62) + 3)},
      {"the largest value", INT64_MAX},
      {"the smallest value", INT64_MIN},
  };
  for (const RawCase& c : cases) {
    const Fix64PhysImpulse impulse(Fix64Vec3(Fix64::FromRaw(c.raw), Fix64::Zero, Fix64::FromRaw(-(c.raw / 3))),
                                   Fix64Vec3(Fix64::FromRaw(c.raw / 7), Fix64::One, Fix64::FromRaw(c.raw)));
    // The sender plays RoundTrip(impulse) and sends the texts of its own value.
    const Fix64PhysImpulse played = StrikeText::RoundTrip(impulse);
    const Fix64PhysImpulse received(Fix64Vec3(Read(StrikeText::Write(impulse.LinearImpulse.x)),
                                              Read(StrikeText::Write(impulse.LinearImpulse.y)),
                                              Read(StrikeText::Write(impulse.LinearImpulse.z))),
                                    Fix64Vec3(Read(StrikeText::Write(impulse.AngularImpulse.x)),
                                              Read(StrikeText::Write(impulse.AngularImpulse.y)),
                                              Read(StrikeText::Write(impulse.AngularImpulse.z))));
    EXPECT_EQ(played, received) << c.name;
    // A value read once reads back as itself.
    EXPECT_EQ(StrikeText::RoundTrip(played), played) << c.name;
  }
  // Above 2^53 the way through a double does lose bits: playing the
  // sender's own value would differ from what the receiver plays.
  EXPECT_NE(StrikeText::RoundTrip(Fix64::FromRaw(kTwo53 + 1)).RawValue(), kTwo53 + 1);
}

TEST(StrikeText, ReadsThroughADoubleNotThroughTheDecimalParse) {
  // The text of raw 0x55555555 is rounded toward zero; the decimal parse
  // truncates it one raw unit short, the double reading does not.
  const std::string text = StrikeText::Write(Fix64::FromRaw(0x55555555));
  EXPECT_EQ(text, "0.333333333255723118782043457");
  EXPECT_EQ(Fix64::Parse(text).RawValue(), 0x55555554);
  EXPECT_EQ(Read(text).RawValue(), 0x55555555);
}

// A number format with a decimal comma.
class CommaPoint : public std::numpunct<char> {
 protected:
  char do_decimal_point() const override { return ','; }
};

TEST(StrikeText, TheTextIsTheSameInEveryLocale) {
  const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  std::ostringstream shown;
  shown << 0.5;
  EXPECT_EQ(shown.str(), "0,5");  // the locale is in force
  EXPECT_EQ(StrikeText::Write(Fix64::FromRaw(int64_t{3} << 31)), "1.5");
  EXPECT_EQ(Read("-2.25").RawValue(), -(int64_t{9} << 30));
  Fix64 value;
  std::string error;
  EXPECT_FALSE(StrikeText::TryRead("1,5", value, error));
  std::locale::global(before);
}

struct BadText {
  const char* name;
  const char* text;
};

TEST(StrikeText, ReportsTextsThatAreNotFiniteDecimalsInRange) {
  const BadText cases[] = {
      {"empty", ""},           {"a word", "fast"},          {"not a number", "nan"},
      {"infinity", "inf"},     {"an exponent", "1e5"},      {"a plus sign", "+1"},
      {"a leading space", " 1"}, {"a trailing space", "1 "}, {"a decimal comma", "0,5"},
      {"no whole digits", ".5"}, {"no fraction digits", "5."}, {"two points", "1.2.3"},
      {"a hex number", "0x10"}, {"beyond the range", "2147483649"},
      {"far beyond the range", "-99999999999999999999999999999999999999"},
  };
  for (const BadText& c : cases) {
    Fix64 value = Fix64::One;
    std::string error;
    EXPECT_FALSE(StrikeText::TryRead(c.text, value, error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_EQ(value, Fix64::One) << c.name;
  }
}

TEST(StrikeText, TheEndsOfTheRangeRead) {
  EXPECT_EQ(Read(StrikeText::Write(Fix64::FromRaw(INT64_MAX))).RawValue(), INT64_MAX);
  EXPECT_EQ(Read(StrikeText::Write(Fix64::FromRaw(INT64_MIN))).RawValue(), INT64_MIN);
  EXPECT_EQ(Read("-2147483648").RawValue(), INT64_MIN);
}

}  // namespace
