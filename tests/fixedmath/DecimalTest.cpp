// The small decimal behind the fixed-point text: its parts, its text, its
// parse (with rounding of texts too long for it) and its rounding step.

#include "fixedmath/Decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "fixedmath/Exceptions.h"
#include "fixedmath/Int128.h"

using FixedMath::Decimal;
using FixedMath::UInt128;

namespace {

// A mantissa written in decimal digits.
UInt128 U(std::string_view digits) {
  // Appends each digit by multiplying by ten and adding, so "125" goes 1, 12, 125. Characters are
  // not checked, so callers must pass plain digits. The 29-digit mantissas and the values derived
  // from them here stay far below 2^128.
  UInt128 v = 0;
  for (char c : digits) v = v * 10 + static_cast<unsigned>(c - '0');
  return v;
}

// Remainders arrive lowest digit first, so each one goes in at the front. The loop tests after its
// body, which makes zero give "0" and not an empty string.
std::string Digits(UInt128 v) {
  std::string s;
  do {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != 0);
  return s;
}

// Splits the mantissa into its low 64 bits and the 32 bits above them. The narrowing cast would
// silently drop bits from 96 up, so the mantissa passed in must be below 2^96.
Decimal Make(UInt128 mantissa, int scale, bool negative) {
  return Decimal(static_cast<uint64_t>(mantissa), static_cast<uint32_t>(mantissa >> 64), scale, negative);
}

constexpr std::string_view kMaxMantissa = "79228162514264337593543950335";  // 2^96 - 1

// The mantissa is held as digits because the largest ones do not fit any integer literal.
struct TextCase {
  std::string_view mantissa;
  int scale;
  bool negative;
  std::string_view text;
};

TEST(DecimalTest, TextHasSignWholeDigitsAndExactlyScaleFractionDigits) {
  // When the scale reaches or exceeds the number of digits, the text needs padding zeros and a
  // whole "0": mantissa 5 at scale 1 is "0.5", and 1 at scale 28 has 27 zeros after the point.
  const TextCase cases[] = {
      {"0", 0, false, "0"},
      {"0", 3, false, "0.000"},
      {"0", 2, true, "0.00"},  // a negative zero has no sign
      {"5", 1, false, "0.5"},
      {"5", 1, true, "-0.5"},
      {"150", 2, false, "1.50"},
      {"1", 28, false, "0.0000000000000000000000000001"},
      {"1", 28, true, "-0.0000000000000000000000000001"},
      {"123456789", 0, false, "123456789"},
      {"123456789", 4, true, "-12345.6789"},
      {kMaxMantissa, 0, false, "79228162514264337593543950335"},
      {kMaxMantissa, 28, true, "-7.9228162514264337593543950335"},
      {kMaxMantissa, 10, false, "7922816251426433759.3543950335"},
  };
  for (const auto& c : cases) {
    const Decimal d = Make(U(c.mantissa), c.scale, c.negative);
    EXPECT_EQ(d.ToString(), c.text) << c.mantissa << " scale " << c.scale;
  }
}

TEST(DecimalTest, PartsReadBack) {
  // Every byte of the low word differs, and the high word differs from all of it, so swapped or
  // shifted halves would show.
  const Decimal d(0x89ABCDEF01234567ull, 0x1234u, 17, true);
  EXPECT_EQ(d.MantissaLow(), 0x89ABCDEF01234567ull);
  EXPECT_EQ(d.MantissaHigh(), 0x1234u);
  EXPECT_TRUE(d.Mantissa() == ((static_cast<UInt128>(0x1234u) << 64) | 0x89ABCDEF01234567ull));
  EXPECT_EQ(d.Scale(), 17);
  EXPECT_TRUE(d.IsNegative());
  EXPECT_FALSE(d.IsZero());
  EXPECT_TRUE(Decimal().IsZero());
  EXPECT_EQ(Decimal().Scale(), 0);
  EXPECT_FALSE(Decimal().IsNegative());
}

TEST(DecimalTest, ScaleOutsideZeroToTwentyEightIsRejected) {
  // 29 and -1 are the nearest scales on either side of the allowed range, and 28 below is its last
  // valid one.
  EXPECT_THROW(Decimal(1, 0, 29, false), Orvane::ArgumentOutOfRangeException);
  EXPECT_THROW(Decimal(1, 0, -1, false), Orvane::ArgumentOutOfRangeException);
  EXPECT_NO_THROW(Decimal(1, 0, 28, false));
}

TEST(DecimalTest, EqualityIsByValue) {
  // 15 at scale 1 and 150 at scale 2 are both 1.5. Equality therefore says nothing about scale,
  // and tests that care about it must compare the parts.
  EXPECT_EQ(Make(15, 1, false), Make(150, 2, false));
  EXPECT_EQ(Make(0, 0, true), Make(0, 5, false));
  // The widest scale gap: 10^28 at scale 28 is exactly 1.
  EXPECT_EQ(Make(1, 0, false), Make(U("10000000000000000000000000000"), 28, false));
  EXPECT_NE(Make(15, 1, false), Make(15, 1, true));
  EXPECT_NE(Make(1, 1, false), Make(1, 2, false));
  EXPECT_NE(Make(15, 1, false), Make(151, 2, false));
}

TEST(DecimalTest, NormalizedDropsTrailingFractionZerosOnly) {
  // 1.500 loses its two trailing zeros, so 1500 at scale 3 becomes 15 at scale 1 with the sign
  // kept.
  const Decimal n = Make(1500, 3, true).Normalized();
  EXPECT_EQ(Digits(n.Mantissa()), "15");
  EXPECT_EQ(n.Scale(), 1);
  EXPECT_TRUE(n.IsNegative());
  // At scale 0 the zeros are whole digits. Removing them would change the value, so normalizing
  // has to stop there.
  const Decimal whole = Make(1500, 0, false).Normalized();
  EXPECT_EQ(Digits(whole.Mantissa()), "1500");
  EXPECT_EQ(whole.Scale(), 0);
  EXPECT_EQ(Make(0, 7, false).Normalized().Scale(), 0);
}

// Expected parts are listed separately because equality ignores the scale and the sign of zero,
// both of which parsing has to keep.
struct ParseCase {
  std::string_view text;
  std::string_view mantissa;
  int scale;
  bool negative;
};

TEST(DecimalTest, ParseKeepsTheWrittenScaleAndRoundsTooLongTextsHalfEven) {
  const std::string hundredZeros(100, '0');
  const std::string oneAndZeros = "1." + hundredZeros;
  // The 29th fraction digit is 5 after an even 2, a tie that would stay at 2. The lone 1 thirty
  // zeros later puts the value above half, so the result is 3.
  const std::string stickyTie = "0.00000000000000000000000000025" + std::string(30, '0') + "1";
  // Leading zeros are not significant digits and must not use up the mantissa's room.
  const std::string leadingZeros = std::string(60, '0') + "12.5";
  // In 7.92281625142643375935439503355, rounding at 28 fraction digits would give 2^96, one too
  // many. The scale drops to 27 and the original digits are rounded afresh: the tail 55 is above
  // half, so ...5033 becomes ...5034.
  const ParseCase cases[] = {
      {"0", "0", 0, false},
      {"-0", "0", 0, true},
      {"-0.000", "0", 3, true},
      {"+12.5", "125", 1, false},
      {"-12.5", "125", 1, true},
      {"1.50", "150", 2, false},
      {".5", "5", 1, false},
      {"5.", "5", 0, false},
      {"007.0100", "70100", 4, false},
      {leadingZeros, "125", 1, false},
      {"0.0000000000000000000000000001", "1", 28, false},
      {"79228162514264337593543950335", kMaxMantissa, 0, false},
      {"-7.9228162514264337593543950335", kMaxMantissa, 28, true},
      // More than 28 fraction digits: rounded at the 28th, halves to even.
      {"0.00000000000000000000000000005", "0", 28, false},
      {"0.00000000000000000000000000015", "2", 28, false},
      {"0.00000000000000000000000000025", "2", 28, false},
      {"0.000000000000000000000000000251", "3", 28, false},
      // A tie decided by a non-zero digit far beyond the kept ones.
      {stickyTie, "3", 28, false},
      {oneAndZeros, "10000000000000000000000000000", 28, false},
      // More significant digits than the mantissa holds: the scale drops
      // until the rounded mantissa stays below 2^96.
      {"12.000000000000000000000000000000", "12000000000000000000000000000", 27, false},
      {"7.92281625142643375935439503355", "7922816251426433759354395034", 27, false},
      {"79228162514264337593543950335.4", kMaxMantissa, 0, false},
      {"-79228162514264337593543950334.5", "79228162514264337593543950334", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const Decimal d = Decimal::Parse(c.text);
    EXPECT_EQ(Digits(d.Mantissa()), c.mantissa);
    EXPECT_EQ(d.Scale(), c.scale);
    EXPECT_EQ(d.IsNegative(), c.negative);
    // The non-throwing form must give the same mantissa and scale as Parse.
    Decimal viaTry;
    ASSERT_TRUE(Decimal::TryParse(c.text, viaTry));
    EXPECT_EQ(Digits(viaTry.Mantissa()), c.mantissa);
    EXPECT_EQ(viaTry.Scale(), c.scale);
  }
}

TEST(DecimalTest, TextOfADecimalParsesBackToTheSameParts) {
  // Covers the largest mantissa at both ends of the scale, the smallest fraction, a trailing zero
  // and a scaled zero. A negative zero would not survive the trip, since its text carries no sign.
  const Decimal values[] = {Make(U(kMaxMantissa), 28, true), Make(U(kMaxMantissa), 0, false), Make(1, 28, false),
                            Make(150, 2, false), Make(0, 4, false)};
  for (const auto& v : values) {
    const Decimal back = Decimal::Parse(v.ToString());
    EXPECT_TRUE(back.Mantissa() == v.Mantissa()) << v;
    EXPECT_EQ(back.Scale(), v.Scale()) << v;
    EXPECT_EQ(back.IsNegative(), v.IsNegative()) << v;
  }
}

TEST(DecimalTest, MalformedTextIsAFormatError) {
  // The bad character comes after 41 digits, already too many for the mantissa. The text must
  // still be reported as malformed and not as an overflow.
  const std::string longThenBad = "1" + std::string(40, '0') + "x";
  // The view holding an embedded NUL is given an explicit length of 2, as a plain literal would
  // end at the NUL and read as a valid "1".
  const std::string_view cases[] = {
      "",     "-",   "+",   ".",   "-.",   "1.2.3", "1e5", "1E5",         " 1",        "1 ",        "1,5",
      "--1",  "+-1", "0x10", "1_000", "∞",  "NaN",   "inf", std::string_view("1\0", 2), longThenBad,
  };
  for (const auto text : cases) {
    SCOPED_TRACE(std::string(text));
    EXPECT_THROW((void)Decimal::Parse(text), Orvane::FormatException);
    // Starts from 4.2 because a default zero would hide a failed parse that had cleared its
    // output.
    Decimal untouched = Make(42, 1, false);
    EXPECT_FALSE(Decimal::TryParse(text, untouched));
    EXPECT_EQ(untouched.ToString(), "4.2");
  }
}

TEST(DecimalTest, ValuesBeyondTheMantissaAreAnOverflow) {
  // 10^40 is beyond even 128 bits, whose limit is about 3.4 * 10^38, so an accumulator that
  // wrapped could mistake it for a small number.
  const std::string forty = "1" + std::string(40, '0');
  // The first two are 2^96 with either sign, the smallest magnitude that does not fit. In the
  // last, 10^29 is too large by its whole part alone, so giving up fraction digits cannot help.
  const std::string_view cases[] = {
      "79228162514264337593543950336",
      "-79228162514264337593543950336",
      // Rounds up to 2^96.
      "79228162514264337593543950335.5",
      forty,
      "100000000000000000000000000000.0000000001",
  };
  for (const auto text : cases) {
    SCOPED_TRACE(std::string(text));
    EXPECT_THROW((void)Decimal::Parse(text), Orvane::OverflowException);
    Decimal untouched;
    EXPECT_FALSE(Decimal::TryParse(text, untouched));
    EXPECT_TRUE(untouched.IsZero());
  }
}

TEST(DecimalTest, TryRoundKeepsWhatFitsAndRoundsTheRest) {
  Decimal r;
  // Fits at its own scale: kept exactly.
  ASSERT_TRUE(Decimal::TryRound(true, 150, 2, false, r));
  EXPECT_EQ(Digits(r.Mantissa()), "150");
  EXPECT_EQ(r.Scale(), 2);
  EXPECT_TRUE(r.IsNegative());
  // Scale above 28: rounded to 28 digits, halves to even.
  ASSERT_TRUE(Decimal::TryRound(false, 35, 29, false, r));
  EXPECT_EQ(Digits(r.Mantissa()), "4");
  EXPECT_EQ(r.Scale(), 28);
  // 3.5 and 4.5 both become 4. Rounding halves up would give 4 and 5, and truncating would give 3
  // and 4, so the pair pins down half-even.
  ASSERT_TRUE(Decimal::TryRound(false, 45, 29, false, r));
  EXPECT_EQ(Digits(r.Mantissa()), "4");
  // Unkept digits: never taken at the given scale, and a half rounds up.
  ASSERT_TRUE(Decimal::TryRound(false, 45, 2, true, r));
  // With digits lost below it, 45 at scale 2 must give up one more digit. At scale 1 it is 4.5
  // plus something, which is above half, so it becomes 5 where an exact tie would give 4.
  EXPECT_EQ(Digits(r.Mantissa()), "5");
  EXPECT_EQ(r.Scale(), 1);
  // (2^96 - 1).5 rounds to the even 2^96, which no scale holds.
  Decimal untouched = Make(7, 0, false);
  // The output must stay as it was when no scale can hold the rounded value.
  EXPECT_FALSE(Decimal::TryRound(false, U(kMaxMantissa) * 10 + 5, 1, false, untouched));
  EXPECT_EQ(untouched.ToString(), "7");
  // (2^96 - 2).5 rounds to the even 2^96 - 2.
  ASSERT_TRUE(Decimal::TryRound(false, (U(kMaxMantissa) - 1) * 10 + 5, 1, false, r));
  EXPECT_EQ(Digits(r.Mantissa()), "79228162514264337593543950334");
  EXPECT_EQ(r.Scale(), 0);
  // A full 128-bit product at scale 28 keeps 29 digits.
  ASSERT_TRUE(Decimal::TryRound(false, ~static_cast<UInt128>(0), 28, false, r));
  // (2^128 - 1) / 10^28 = 34028236692.093846346337460743176...
  EXPECT_EQ(Digits(r.Mantissa()), "34028236692093846346337460743");
  // 2^128 - 1 has 39 digits. Keeping 29 drops ten, which takes the scale from 28 to 18.
  EXPECT_EQ(r.Scale(), 18);
  // A negative scale is a bad argument and throws, whereas a value that does not fit returns
  // false.
  EXPECT_THROW(Decimal::TryRound(false, 1, -1, false, r), Orvane::ArgumentOutOfRangeException);
}

}  // namespace
