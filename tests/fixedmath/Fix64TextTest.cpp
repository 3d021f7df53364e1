// The decimal conversions of Fix64 and its text form: the texts peers
// exchange, the reading of decimals into raw values (truncation toward zero,
// rounding of too-long products, overflow), parse errors, and the one-unit
// loss of a text round trip.

#include <gtest/gtest.h>

#include "fixedmath/RawValues.h"

#include <cstdint>
#include <locale>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fixedmath/Decimal.h"
#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"

using FixedMath::Decimal;
using FixedMath::Fix64;

namespace {

using namespace FixTest;

struct TextCase {
  int64_t raw;
  std::string_view text;
};

TEST(Fix64TextTest, ToStringOfTheNamedValues) {
  const TextCase cases[] = {
      {Fix64::One.RawValue(), "1"},
      {0x80000000LL, "0.5"},
      {-0x80000000LL, "-0.5"},
      {Fix64::Epsilon.RawValue(), "0.0000000002328306436538696289"},
      {0x55555555LL, "0.333333333255723118782043457"},
      // The exact value ends in ...3125: a tie at the 28th digit, to even.
      {Fix64::Pi.RawValue(), "3.1415926534682512283325195312"},
      {Fix64::MinValue.RawValue(), "-2147483648"},
      {Fix64::MaxValue.RawValue(), "2147483647.9999999997671693563"},
      {0, "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(R(c.raw).ToString(), c.text) << "raw " << c.raw;
  }
}

// The exact quotient raw / 2^32 rounded, halves to even, at 28 fraction digits
// or at the last one a 96-bit mantissa keeps, trailing zeros dropped; the
// texts come from exact rational arithmetic outside this code.
TEST(Fix64TextTest, ToStringMatchesTheExactQuotientRounded) {
  const TextCase cases[] = {
      {-1, "-0.0000000002328306436538696289"},
      {0xAAAAAAABLL, "0.666666666744276881217956543"},
      {-0x55555555LL, "-0.333333333255723118782043457"},
      {0x100000001LL, "1.0000000002328306436538696289"},
      {0x517CC1B7LL, "0.3183098861481994390487670898"},
      {0x2B7E15163LL, "2.7182818285655230283737182617"},
      {0x199999A0LL, "0.100000001490116119384765625"},
      {0x4000000000000000LL, "1073741824"},
      {0x20000000000001LL, "2097152.0000000002328306436539"},
      {12345678901234567LL, "2874452.3649184422101825475693"},
      {-98765432109876543LL, "-22995619.128895118599757552147"},
      {0x9E184, "0.0001507708802819252014160156"},
      {0x6FBD9818BB2LL, "1787.8496329602785408496856689"},
      {-0xF73A, "-0.0000147358514368534088134766"},
      {0x16C8AD1B5LL, "1.423993212403729557991027832"},
      {-0xE66EA1DC4563LL, "-58990.632267319364473223686218"},
      {0x3FB, "0.0000002372544258832931518555"},
      {-0x1803B2B2F45F69LL, "-1573810.6990413314197212457657"},
      {-0x58BA1A9398141AFLL, "-93036969.22462854883633553982"},
      {-0x333CB9C9C3DCBFC8LL, "-859617737.7650871146470308304"},
      {0x5, "0.0000000011641532182693481445"},
      {0x6BF4B619LL, "0.4217027483973652124404907227"},
      {0x7E82D861E3E0E8LL, "8291032.382383400574326515198"},
      {-0xB2A57C20FLL, "-11.165401581441983580589294434"},
      {-0x1C8, "-0.0000001061707735061645507812"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(R(c.raw).ToString(), c.text) << "raw " << c.raw;
  }
}

TEST(Fix64TextTest, ConversionToDecimalDropsTrailingZeros) {
  struct Case {
    int64_t raw;
    std::string_view value;
    int scale;
  };
  const Case cases[] = {
      {Fix64::One.RawValue(), "1", 0},
      {-0x80000000LL, "-0.5", 1},
      {0x40000000LL, "0.25", 2},
      {0x55555555LL, "0.333333333255723118782043457", 27},
      {Fix64::Pi.RawValue(), "3.1415926534682512283325195312", 28},
      {Fix64::MaxValue.RawValue(), "2147483647.9999999997671693563", 19},
      {kMin, "-2147483648", 0},
      {0, "0", 0},
  };
  for (const auto& c : cases) {
    const auto d = static_cast<Decimal>(R(c.raw));
    EXPECT_EQ(d, Decimal::Parse(c.value)) << c.raw;
    EXPECT_EQ(d.Scale(), c.scale) << c.raw;
    EXPECT_EQ(d.IsNegative(), c.raw < 0) << c.raw;
  }
}

TEST(Fix64TextTest, PrecisionIsTheDecimalOfOneRawUnit) {
  const Decimal& p = Fix64::Precision();
  EXPECT_EQ(p.ToString(), "0.0000000002328306436538696289");
  EXPECT_EQ(p.MantissaLow(), 2328306436538696289ull);
  EXPECT_EQ(p.MantissaHigh(), 0u);
  EXPECT_EQ(p.Scale(), 28);
  EXPECT_FALSE(p.IsNegative());
  EXPECT_EQ(&p, &Fix64::Precision());
}

struct FromDecimalCase {
  std::string_view text;
  std::optional<int64_t> raw;  // empty: an overflow
};

// Decimal times 2^32 in decimal arithmetic, truncated toward zero. Expected
// raw values come from exact rational arithmetic outside this code.
TEST(Fix64TextTest, FromDecimalTruncatesTowardZeroAfterRoundingTooLongProducts) {
  const FromDecimalCase cases[] = {
      // Exact products.
      {"1", Fix64::ONE},
      {"0.5", 0x80000000LL},
      {"-0.5", -0x80000000LL},
      {"-0.75", -0xC0000000LL},
      {"0", 0},
      {"-0", 0},
      {"2147483647", 0x7FFFFFFF00000000LL},
      {"-2147483648", kMin},
      // Truncation toward zero, also for negative values.
      {"0.0000000002328306436538696289", 0},
      {"-0.0000000002328306436538696289", 0},
      {"-0.0000000002328306437", -1},
      {"-1.00000000001", -Fix64::ONE},
      {"0.9999999999999999999999999999", 0xFFFFFFFFLL},
      {"-0.9999999999999999999999999999", -0xFFFFFFFFLL},
      {"0.0000000000000000000000000001", 0},
      {"2147483647.99999999999", kMax},
      {"-2147483648.0000000002", kMin},
      // The constants written as decimals.
      {"0.3183098861837906715377675267", 0x517CC1B7LL},
      {"0.6366197723675813430755350535", 0xA2F9836ELL},
      {"3.1415926535897932384626433833", Fix64::PI},
      {"7.9228162514264337593543950335", 0x7EC3DAF94LL},
      {"-7.9228162514264337593543950335", -0x7EC3DAF94LL},
      // Products longer than a decimal are rounded to nearest before the
      // truncation: 1.99...9 (28 nines) times 2^32 is 8589934591.99...957,
      // which rounds to 8589934592 at 18 fraction digits.
      {"1.9999999999999999999999999999", 2 * Fix64::ONE},
      {"-1.9999999999999999999999999999", -2 * Fix64::ONE},
      {"-2147483647.9999999999999999999", kMin},
      // Outside the raw range.
      {"2147483648", std::nullopt},
      {"-2147483648.00000000024", std::nullopt},
      {"-2147483648.0000000002328306436", std::nullopt},
      {"2147483647.9999999999999999999", std::nullopt},      // the product rounds up to 2^63
      {"2147483647.9999999999999999999999", std::nullopt},  // the text itself rounds up to 2^31
      {"79228162514264337593543950335", std::nullopt},
      {"-79228162514264337593543950335", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const Decimal d = Decimal::Parse(c.text);
    Fix64 viaTry = R(12345);
    if (c.raw) {
      EXPECT_EQ(Fix64(d).RawValue(), *c.raw);
      EXPECT_EQ(Fix64::Parse(c.text).RawValue(), *c.raw);
      ASSERT_TRUE(Fix64::TryParse(c.text, viaTry));
      EXPECT_EQ(viaTry.RawValue(), *c.raw);
    } else {
      EXPECT_THROW(Fix64{d}, Orvane::OverflowException);
      EXPECT_THROW((void)Fix64::Parse(c.text), Orvane::OverflowException);
      EXPECT_FALSE(Fix64::TryParse(c.text, viaTry));
      EXPECT_EQ(viaTry.RawValue(), 12345);
    }
  }
}

TEST(Fix64TextTest, FromDecimalBuiltFromParts) {
  // (2^96 - 1) / 10^28 and its product with 2^32 need 39 digits.
  EXPECT_EQ(Fix64(Decimal(~0ull, ~0u, 28, false)).RawValue(), 0x7EC3DAF94LL);
  EXPECT_EQ(Fix64(Decimal(~0ull, ~0u, 28, true)).RawValue(), -0x7EC3DAF94LL);
  EXPECT_THROW(Fix64(Decimal(~0ull, ~0u, 18, false)), Orvane::OverflowException);
  EXPECT_EQ(Fix64(Decimal()).RawValue(), 0);
}

TEST(Fix64TextTest, MalformedTextIsAFormatError) {
  const std::string_view cases[] = {"", "-", ".", "0,5", "1e3", " 1", "1 ", "--1", "0x1", "1.2.3", "abc", "12a"};
  for (const auto text : cases) {
    SCOPED_TRACE(std::string(text));
    EXPECT_THROW((void)Fix64::Parse(text), Orvane::FormatException);
    Fix64 untouched = Fix64::One;
    EXPECT_FALSE(Fix64::TryParse(text, untouched));
    EXPECT_EQ(untouched, Fix64::One);
  }
}

// The text of a value read back: exact when the text was rounded away from
// zero, one raw unit toward zero when it was rounded toward zero.
TEST(Fix64TextTest, RoundTripCanLoseOneRawUnitTowardZero) {
  const TextCase lossy[] = {
      {0x55555555LL, "0.333333333255723118782043457"},  // ...457|03125 rounded down
      {1, "0.0000000002328306436538696289"},
      {-1, "-0.0000000002328306436538696289"},
      {0x517CC1B7LL, "0.3183098861481994390487670898"},
  };
  for (const auto& c : lossy) {
    const Fix64 x = R(c.raw);
    ASSERT_EQ(x.ToString(), c.text);
    EXPECT_EQ(Fix64::Parse(c.text).RawValue(), c.raw - Fix64::Sign(x)) << c.text;
  }
  EXPECT_EQ(Fix64::Parse("0.333333333255723118782043457").RawValue(), 0x55555554LL);

  const int64_t exact[] = {0, kMax, kMin, kMin + 1, kMax - 1, Fix64::ONE, -0x80000000LL, Fix64::PI, 0xAAAAAAABLL,
                           0x100000001LL};
  for (const int64_t raw : exact) {
    EXPECT_EQ(Fix64::Parse(R(raw).ToString()).RawValue(), raw) << R(raw).ToString();
  }
}

TEST(Fix64TextTest, RoundTripOfManyValuesIsExactOrOneUnitTowardZero) {
  std::vector<int64_t> raws = {0, 1, -1, 2, -2, kMax, kMax - 1, kMin, kMin + 1, Fix64::ONE - 1, Fix64::ONE + 1,
                               -Fix64::ONE - 1, -Fix64::ONE + 1};
  for (int bit = 0; bit < 63; ++bit) {
    const int64_t p = int64_t{1} << bit;
    for (const int64_t r : {p, p - 1, p + 1, -p, -p - 1, -p + 1}) raws.push_back(r);
  }
  std::mt19937_64 gen(0x5EEDF1C5u);
  for (int i = 0; i < 200000; ++i) {
    const auto bits = static_cast<int64_t>(gen());
    raws.push_back(bits >> (gen() % 64));  // every magnitude, both signs
  }
  int exactCount = 0;
  int lossCount = 0;
  for (const int64_t raw : raws) {
    const Fix64 x = R(raw);
    const std::string text = x.ToString();
    Fix64 back;
    ASSERT_TRUE(Fix64::TryParse(text, back)) << text;
    if (back == x) {
      ++exactCount;
    } else {
      ASSERT_EQ(back.RawValue(), raw - Fix64::Sign(x)) << "raw " << raw << " text " << text;
      ++lossCount;
    }
  }
  // Both outcomes are common.
  EXPECT_GT(exactCount, 10000);
  EXPECT_GT(lossCount, 10000);
}

// A number format whose decimal separator is a comma.
struct CommaSeparator : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(Fix64TextTest, TextIgnoresTheDeviceNumberFormat) {
  const std::locale comma(std::locale::classic(), new CommaSeparator);
  const std::locale previous = std::locale::global(comma);
  const std::string half = R(0x80000000LL).ToString();
  const std::string max = Fix64::MaxValue.ToString();
  Fix64 parsed;
  const bool dotParsed = Fix64::TryParse("0.5", parsed);
  const bool commaParsed = Fix64::TryParse("0,5", parsed);
  std::ostringstream os;
  os.imbue(comma);
  os << R(-0x80000000LL) << ' ' << Fix64::MinValue;
  std::locale::global(previous);

  EXPECT_EQ(half, "0.5");
  EXPECT_EQ(max, "2147483647.9999999997671693563");
  EXPECT_TRUE(dotParsed);
  EXPECT_FALSE(commaParsed);
  EXPECT_EQ(os.str(), "-0.5 -2147483648");
}

}  // namespace
