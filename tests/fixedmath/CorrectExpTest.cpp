// The correctly rounded exponential, checked bit for bit against MPFR's
// correctly rounded exponential: on float arguments over the table
// simulation's range, on the Fix64 results, on doubles across the whole
// range, on special cases, and on the exact path that takes over when the
// fast path cannot decide. tools/expcheck checks every float argument.

#include "fixedmath/CorrectExp.h"

#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "fixedmath/Fix64.h"

using FixedMath::CorrectExp;
using FixedMath::Fix64;

namespace {

std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }
std::uint32_t Bits(float x) { return std::bit_cast<std::uint32_t>(x); }
double FromBits(std::uint64_t b) { return std::bit_cast<double>(b); }
float FloatFromBits(std::uint32_t b) { return std::bit_cast<float>(b); }

std::string Hex(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", x);
  return buf;
}

bool IsNan(double x) { return x != x; }

// Same double, NaN matching any NaN.
bool Same(double a, double b) { return Bits(a) == Bits(b) || (IsNan(a) && IsNan(b)); }

// MPFR's correctly rounded double exponential, with the double exponent range
// and subnormal rounding.
class MpfrExp {
 public:
  MpfrExp() : oldEmin_(mpfr_get_emin()), oldEmax_(mpfr_get_emax()) {
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_init2(in_, 53);
    mpfr_init2(out_, 53);
    mpfr_init2(wide_, 128);
    mpfr_init2(arg24_, 24);
  }
  ~MpfrExp() {
    mpfr_clear(in_);
    mpfr_clear(out_);
    mpfr_clear(wide_);
    mpfr_clear(arg24_);
    mpfr_set_emin(oldEmin_);
    mpfr_set_emax(oldEmax_);
  }
  MpfrExp(const MpfrExp&) = delete;
  MpfrExp& operator=(const MpfrExp&) = delete;

  double Exp(double x) {
    mpfr_set_d(in_, x, MPFR_RNDN);  // exact
    int t = mpfr_exp(out_, in_, MPFR_RNDN);
    t = mpfr_subnormalize(out_, t, MPFR_RNDN);
    (void)t;
    return mpfr_get_d(out_, MPFR_RNDN);  // exact
  }

  // r * 2^32 truncated toward zero, saturating at the largest raw value
  // (r is a non-negative exponential).
  std::int64_t TruncatedRaw(double r) {
    mpfr_set_d(wide_, r, MPFR_RNDN);
    mpfr_mul_2ui(wide_, wide_, 32, MPFR_RNDN);
    if (mpfr_cmp_ui_2exp(wide_, 1, 63) >= 0) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(mpfr_get_sj(wide_, MPFR_RNDZ));
  }

  // The argument of Fix64::Exp: the raw value rounded to 24 significant bits
  // (ties to even), times 2^-32.
  double Fix64Argument(std::int64_t raw) {
    mpfr_set_sj(arg24_, static_cast<intmax_t>(raw), MPFR_RNDN);
    mpfr_div_2ui(arg24_, arg24_, 32, MPFR_RNDN);
    return mpfr_get_d(arg24_, MPFR_RNDN);
  }

 private:
  mpfr_exp_t oldEmin_;
  mpfr_exp_t oldEmax_;
  mpfr_t in_;
  mpfr_t out_;
  mpfr_t wide_;
  mpfr_t arg24_;
};

// Counts mismatches and reports the first few.
class Mismatches {
 public:
  void Check(double x, double got, double want, const char* what) {
    ++checked_;
    if (Same(got, want)) return;
    if (++count_ <= 10) {
      ADD_FAILURE() << what << ": exp(" << Hex(x) << ") gave " << Hex(got) << ", MPFR gives " << Hex(want);
    }
  }
  void CheckRaw(double x, std::int64_t got, std::int64_t want) {
    ++checked_;
    if (got == want) return;
    if (++count_ <= 10) {
      ADD_FAILURE() << "Fix64 result of exp(" << Hex(x) << "): raw " << got << ", from MPFR " << want;
    }
  }
  long Count() const { return count_; }
  long Checked() const { return checked_; }

 private:
  long count_ = 0;
  long checked_ = 0;
};

// Sample sizes: large in optimised builds, smaller in unoptimised and
// sanitizer builds so that the suite stays quick everywhere.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
constexpr int kScale = 4;
#else
constexpr int kScale = 1;
#endif

// Float arguments over [-23, 22]: a stride through the bit patterns of every
// binade from 2^-30 up (dense near zero, every low-bit pattern class), a few
// from each smaller binade down to the subnormals, and uniformly distributed
// values over the whole range.
std::vector<float> SimulationRangeFloats() {
  std::vector<float> xs;
  const std::uint32_t lowStart = Bits(0x1p-30f);
  for (const float bound : {22.0f, -23.0f}) {
    const std::uint32_t sign = bound < 0.0f ? 0x80000000U : 0U;
    const std::uint32_t end = Bits(bound) & 0x7FFFFFFFU;
    const std::uint32_t stride = 1201U / static_cast<std::uint32_t>(kScale);
    for (std::uint32_t b = lowStart; b <= end; b += stride) xs.push_back(FloatFromBits(b | sign));
    for (std::uint32_t b = 0; b < lowStart; b += 65537U) xs.push_back(FloatFromBits(b | sign));
    xs.push_back(bound);
  }
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<float> uni(-23.0f, 22.0f);
  for (int i = 0; i < 150000 * kScale; ++i) xs.push_back(uni(rng));
  return xs;
}

// Doubles across the whole domain: uniform over [-746, 710], over the
// subnormal-result range and the overflow edge, random magnitudes from 2^-60
// to 2^10, and random bit patterns.
std::vector<double> WholeRangeDoubles() {
  std::vector<double> xs;
  std::mt19937_64 rng(7);
  const int n = 25000 * kScale;
  std::uniform_real_distribution<double> all(-746.0, 710.0);
  std::uniform_real_distribution<double> sub(-745.2, -707.0);
  std::uniform_real_distribution<double> top(708.0, 709.8);
  std::uniform_real_distribution<double> unit(1.0, 2.0);
  std::uniform_int_distribution<int> scale(-60, 9);
  for (int i = 0; i < n; ++i) {
    xs.push_back(all(rng));
    xs.push_back(sub(rng));
    xs.push_back(top(rng));
    double m = unit(rng);
    for (int e = scale(rng); e > 0; --e) m *= 2.0;
    for (int e = scale(rng); e < 0; ++e) m *= 0.5;
    xs.push_back((rng() & 1U) != 0 ? m : -m);
    xs.push_back(FromBits(rng()));
  }
  return xs;
}

TEST(CorrectExp, MatchesMpfrOnFloatArgumentsOverTheSimulationRange) {
  MpfrExp mpfr;
  Mismatches doubles;
  Mismatches raws;
  long fallbacks = 0;
  for (const float f : SimulationRangeFloats()) {
    const double x = f;
    const double got = CorrectExp::Exp(x);
    const double want = mpfr.Exp(x);
    doubles.Check(x, got, want, "double result");
    raws.CheckRaw(x, static_cast<Fix64>(got).RawValue(), mpfr.TruncatedRaw(want));
    double fast = 0.0;
    if (!CorrectExp::TryFast(x, fast)) ++fallbacks;
  }
  EXPECT_EQ(doubles.Count(), 0) << "of " << doubles.Checked();
  EXPECT_EQ(raws.Count(), 0) << "of " << raws.Checked();
  // The exact path has been taken (and checked) on part of the sample.
  EXPECT_GT(fallbacks, 20);
}

TEST(CorrectExp, Fix64ExpMatchesMpfrOnRawArguments) {
  MpfrExp mpfr;
  Mismatches raws;
  std::mt19937_64 rng(99);
  std::uniform_int_distribution<std::int64_t> sim(-23 * Fix64::ONE, 22 * Fix64::ONE);
  std::uniform_int_distribution<std::int64_t> small(-(std::int64_t{1} << 36), std::int64_t{1} << 36);
  std::uniform_int_distribution<std::int64_t> any(std::numeric_limits<std::int64_t>::min(),
                                                  std::numeric_limits<std::int64_t>::max());
  std::vector<std::int64_t> rawArgs = {0, 1, -1, Fix64::ONE, -Fix64::ONE, 22 * Fix64::ONE, -23 * Fix64::ONE,
                                       Fix64::MAX_VALUE, Fix64::MIN_VALUE};
  for (int i = 0; i < 100000 * kScale; ++i) {
    rawArgs.push_back(sim(rng));
    rawArgs.push_back(small(rng));
  }
  for (int i = 0; i < 1000; ++i) rawArgs.push_back(any(rng));
  for (const std::int64_t raw : rawArgs) {
    const double x = mpfr.Fix64Argument(raw);
    raws.CheckRaw(x, Fix64::Exp(Fix64::FromRaw(raw)).RawValue(), mpfr.TruncatedRaw(mpfr.Exp(x)));
  }
  EXPECT_EQ(raws.Count(), 0) << "of " << raws.Checked();
}

TEST(CorrectExp, MatchesMpfrOnDoublesAcrossTheWholeRange) {
  MpfrExp mpfr;
  Mismatches results;
  for (const double x : WholeRangeDoubles()) results.Check(x, CorrectExp::Exp(x), mpfr.Exp(x), "double result");
  EXPECT_EQ(results.Count(), 0) << "of " << results.Checked();
}

struct SpecialCase {
  const char* name;
  double x;
  std::uint64_t expected;  // result bits, checked against MPFR too
};

constexpr std::uint64_t kInfBits = 0x7FF0000000000000ULL;
constexpr std::uint64_t kOneBits = 0x3FF0000000000000ULL;

TEST(CorrectExp, SpecialCases) {
  const SpecialCase cases[] = {
      {"zero", 0.0, kOneBits},
      {"negative zero", -0.0, kOneBits},
      {"one gives the double nearest e", 1.0, 0x4005BF0A8B145769ULL},
      {"minus one", -1.0, 0x3FD78B56362CEF38ULL},
      {"smallest subnormal argument", FromBits(1), kOneBits},
      {"tiny argument", 1e-300, kOneBits},
      {"2^-54", 0x1p-54, kOneBits},
      {"-2^-54", -0x1p-54, kOneBits},
      {"just above 2^-54", FromBits(0x3C90000000000001ULL), kOneBits},
      {"2^-53 rounds above one", 0x1p-53, 0x3FF0000000000001ULL},
      {"just below -2^-54 rounds below one", -FromBits(0x3C90000000000001ULL), 0x3FEFFFFFFFFFFFFFULL},
      {"-2^-53", -0x1p-53, 0x3FEFFFFFFFFFFFFFULL},
      {"2^-52", 0x1p-52, 0x3FF0000000000001ULL},
      {"ln2 as a double: just below two, rounds to two", 0x1.62e42fefa39efp-1, 0x4000000000000000ULL},
      {"largest finite result", 0x1.62e42fefa39efp+9, 0x7FEFFFFFFFFFFF2AULL},
      {"first overflowing argument", 0x1.62e42fefa39f0p+9, kInfBits},
      {"709.8 overflows", 709.8, kInfBits},
      {"largest double", std::numeric_limits<double>::max(), kInfBits},
      {"+inf", std::numeric_limits<double>::infinity(), kInfBits},
      {"-inf", -std::numeric_limits<double>::infinity(), 0},
      {"most negative double", -std::numeric_limits<double>::max(), 0},
      {"-745.2 underflows", -745.2, 0},
      {"near the smallest normal result", -708.3964185322641, 0x001000000000007CULL},
      {"subnormal result", -720.0, 0x0000000993B4DC95ULL},
      {"smallest subnormal result", -745.0, 1},
      {"last argument giving the smallest subnormal", -0x1.74910d52d3051p+9, 1},
      {"first argument rounding to zero", -0x1.74910d52d3052p+9, 0},
      {"31 ln2: just above 2^31", 21.487562597358306, 0x41E0000000000004ULL},
      {"22", 22.0, 0x41EAB5ADB9C43600ULL},
      {"-23", -23.0, 0x3DDC3527E433FAB1ULL},
  };
  MpfrExp mpfr;
  for (const SpecialCase& c : cases) {
    SCOPED_TRACE(c.name);
    const double got = CorrectExp::Exp(c.x);
    EXPECT_EQ(Bits(got), Bits(mpfr.Exp(c.x))) << Hex(got) << " vs MPFR " << Hex(mpfr.Exp(c.x));
    EXPECT_EQ(Bits(got), c.expected) << Hex(got) << " vs " << Hex(FromBits(c.expected));
    EXPECT_EQ(Bits(CorrectExp::ExpAccurate(c.x)), Bits(got));
    for (int level = 0; level < CorrectExp::AccurateLevels; ++level) {
      double r = 0.0;
      EXPECT_TRUE(CorrectExp::TryAccurate(c.x, level, r)) << "level " << level;
      EXPECT_EQ(Bits(r), Bits(got)) << "level " << level;
    }
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(IsNan(CorrectExp::Exp(nan)));
  EXPECT_TRUE(IsNan(CorrectExp::Exp(-nan)));
  EXPECT_TRUE(IsNan(CorrectExp::Exp(std::numeric_limits<double>::signaling_NaN())));
  EXPECT_TRUE(IsNan(CorrectExp::ExpAccurate(nan)));
  double r = 0.0;
  EXPECT_TRUE(CorrectExp::TryAccurate(nan, 0, r));
  EXPECT_TRUE(IsNan(r));
  // A level that does not exist decides nothing.
  EXPECT_FALSE(CorrectExp::TryAccurate(1.0, -1, r));
  EXPECT_FALSE(CorrectExp::TryAccurate(1.0, CorrectExp::AccurateLevels, r));
  EXPECT_EQ(CorrectExp::AccurateFractionBits(CorrectExp::AccurateLevels), 0);
  EXPECT_EQ(CorrectExp::AccurateFractionBits(0), 128);
}

// The float arguments whose exponential lies nearest a midpoint between two
// doubles, found by tools/expcheck: overall (tiny arguments, within 3e-17 ulp)
// and with |x| >= 2^-10 (within 1.6e-9 ulp). The fast path must decline each
// (its error bound is far larger than the distance) and the exact path's first
// level must decide it.
TEST(CorrectExp, HardestFloatArguments) {
  const float cases[] = {
      0x1p-53f,        -0x1.8p-53f,      0x1.8p-52f,       -0x1.4p-52f,      0x1.2p-50f,
      -0x1.d3db06p-5f, -0x1.3aea98p+3f,  -0x1.7e1ep-8f,    -0x1.133b42p-10f, 0x1.6560b4p-6f,
      -0x1.f09c0cp+3f, 0x1.a066a8p-3f,   -0x1.d9f862p+0f,  0x1.661106p-2f,
  };
  MpfrExp mpfr;
  for (const float f : cases) {
    const double x = f;
    SCOPED_TRACE(Hex(x));
    const double want = mpfr.Exp(x);
    EXPECT_EQ(Bits(CorrectExp::Exp(x)), Bits(want));
    double r = 0.0;
    EXPECT_FALSE(CorrectExp::TryFast(x, r));
    ASSERT_TRUE(CorrectExp::TryAccurate(x, 0, r));
    EXPECT_EQ(Bits(r), Bits(want));
  }
}

// Arguments near the simulation range on which the fast path declines.
std::vector<double> FastPathFallbacks(int wanted) {
  std::vector<double> found;
  std::mt19937_64 rng(4242);
  std::uniform_real_distribution<float> uni(-23.0f, 22.0f);
  while (static_cast<int>(found.size()) < wanted) {
    const double x = uni(rng);
    double r = 0.0;
    if (!CorrectExp::TryFast(x, r)) found.push_back(x);
  }
  return found;
}

TEST(CorrectExp, ExactPathDecidesAndMatchesMpfrAtEveryLevel) {
  MpfrExp mpfr;
  std::vector<double> xs = FastPathFallbacks(40 * kScale);
  const std::vector<double> more = WholeRangeDoubles();
  for (std::size_t i = 0; i < more.size(); i += 50) {
    const double x = more[i];
    const std::uint64_t mag = Bits(x) & 0x7FFFFFFFFFFFFFFFULL;
    // The levels take finite arguments with 2^-54 < |x| in [-745.2, 709.8].
    if (mag > 0x3C90000000000000ULL && x >= -745.2 && x <= 709.8) xs.push_back(x);
  }
  Mismatches results;
  long undecided = 0;
  for (const double x : xs) {
    const double want = mpfr.Exp(x);
    results.Check(x, CorrectExp::ExpAccurate(x), want, "exact path");
    for (int level = 0; level < CorrectExp::AccurateLevels; ++level) {
      double r = 0.0;
      if (!CorrectExp::TryAccurate(x, level, r)) {
        ++undecided;
        continue;
      }
      results.Check(x, r, want, "exact path level");
    }
  }
  EXPECT_EQ(results.Count(), 0) << "of " << results.Checked();
  EXPECT_EQ(undecided, 0);
}

TEST(CorrectExp, FastPathDeclinesOnlyNearRoundingBoundaries) {
  // On arguments where it declines, the exact value lies within 2^-14 ulp of a
  // midpoint between two doubles (the fast path's error is below 2^-15 ulp).
  MpfrExp mpfr;
  mpfr_t v;
  mpfr_t mid;
  mpfr_init2(v, 200);
  mpfr_init2(mid, 200);
  for (const double x : FastPathFallbacks(30)) {
    mpfr_set_d(mid, x, MPFR_RNDN);
    mpfr_exp(v, mid, MPFR_RNDN);
    const double lo = mpfr_get_d(v, MPFR_RNDD);
    const double ulp = FromBits(Bits(lo) + 1) - lo;
    mpfr_set_d(mid, lo, MPFR_RNDN);
    mpfr_add_d(mid, mid, ulp / 2, MPFR_RNDN);  // exact
    mpfr_sub(mid, v, mid, MPFR_RNDN);
    mpfr_div_d(mid, mid, ulp, MPFR_RNDN);
    const double distance = mpfr_get_d(mid, MPFR_RNDN);
    EXPECT_LT(distance < 0 ? -distance : distance, 0x1p-13) << Hex(x);
    EXPECT_TRUE(Same(CorrectExp::Exp(x), mpfr.Exp(x))) << Hex(x);
  }
  mpfr_clear(v);
  mpfr_clear(mid);
}

TEST(CorrectExp, ConstantTablesMatchMpfr) {
  mpfr_t a;
  mpfr_init2(a, 2200);
  for (int j = 0; j < CorrectExp::TableSize; ++j) {
    SCOPED_TRACE(j);
    mpfr_set_si(a, j, MPFR_RNDN);
    mpfr_div_2ui(a, a, CorrectExp::TableBits, MPFR_RNDN);
    mpfr_exp2(a, a, MPFR_RNDN);
    const CorrectExp::PowerOfTwo& e = CorrectExp::PowerTable[static_cast<std::size_t>(j)];
    EXPECT_EQ(Bits(e.hi), Bits(mpfr_get_d(a, MPFR_RNDN)));
    mpfr_sub_d(a, a, e.hi, MPFR_RNDN);
    EXPECT_EQ(Bits(e.lo), Bits(mpfr_get_d(a, MPFR_RNDN)));
  }

  // ln2/256 split: Part1 a multiple of 2^-42 below 2^-8, Part2 a multiple of
  // 2^-76 below 2^-43, and what the three parts miss below 2^-130.
  const double p1 = CorrectExp::Ln2Part1 * 0x1p42;
  EXPECT_EQ(p1, static_cast<double>(static_cast<std::int64_t>(p1)));
  EXPECT_LT(p1, 0x1p34);
  const double p2 = CorrectExp::Ln2Part2 * 0x1p76;
  EXPECT_EQ(p2, static_cast<double>(static_cast<std::int64_t>(p2)));
  EXPECT_LT(p2 < 0 ? -p2 : p2, 0x1p33);
  mpfr_const_log2(a, MPFR_RNDN);
  mpfr_div_2ui(a, a, 8, MPFR_RNDN);
  mpfr_sub_d(a, a, CorrectExp::Ln2Part1, MPFR_RNDN);
  mpfr_sub_d(a, a, CorrectExp::Ln2Part2, MPFR_RNDN);
  mpfr_sub_d(a, a, CorrectExp::Ln2Part3, MPFR_RNDN);
  mpfr_abs(a, a, MPFR_RNDN);
  EXPECT_LT(mpfr_cmp_ui_2exp(a, 1, -130), 0);

  // floor(ln2 2^2048), most significant limb first.
  mpfr_const_log2(a, MPFR_RNDZ);
  mpfr_mul_2ui(a, a, 2048, MPFR_RNDZ);
  mpz_t z;
  mpz_init(z);
  mpfr_get_z(z, a, MPFR_RNDZ);
  for (int i = 0; i < CorrectExp::Ln2Limbs; ++i) {
    mpz_t limb;
    mpz_init(limb);
    mpz_tdiv_q_2exp(limb, z, static_cast<mp_bitcnt_t>(64 * (CorrectExp::Ln2Limbs - 1 - i)));
    mpz_tdiv_r_2exp(limb, limb, 64);
    char buf[40];
    gmp_snprintf(buf, sizeof buf, "%016Zx", limb);
    char mine[40];
    std::snprintf(mine, sizeof mine, "%016llx",
                  static_cast<unsigned long long>(CorrectExp::Ln2Bits[static_cast<std::size_t>(i)]));
    EXPECT_STREQ(mine, buf) << "limb " << i;
    mpz_clear(limb);
  }
  mpz_clear(z);
  mpfr_clear(a);
}

}  // namespace
