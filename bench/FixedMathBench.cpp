// Fix64 operations beside the same operation on double, so the cost ratio
// can be read from one run. Inputs cycle through a small array so the
// compiler cannot fold the work away.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstddef>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;

namespace {

// A power of two, because the runners wrap their index with a mask of kCount - 1: 255 + 1 = 256,
// and 256 & 255 = 0. With a count such as 300 the mask would skip part of the inputs.
constexpr size_t kCount = 256;

// T appears only in the return type, so callers must name it. The arrays are filled during static
// initialisation, which keeps the conversion from double out of the timings.
template <typename T, typename Make>
std::array<T, kCount> MakeInputs(Make make) {
  std::array<T, kCount> values{};
  for (size_t i = 0; i < kCount; ++i) values[i] = make(static_cast<double>(i));
  return values;
}

// Values in (0.1, 13]: positive, away from zero, within the ranges the table
// simulation uses.
const auto kFix = MakeInputs<Fix64>([](double i) { return Fix64(0.1 + std::fmod(i * 0.37, 13.0)); });
// Stays within [0.2, 7.2), so it can serve as a divisor: i = 10 gives 7.3 mod 7 = 0.3, hence 0.5.
// The step differs from kFix's, so the pairing of operands varies.
const auto kFix2 = MakeInputs<Fix64>([](double i) { return Fix64(0.2 + std::fmod(i * 0.73, 7.0)); });
// The double arrays must keep the same formulas as the Fix64 ones, or the two sides of a ratio
// would work on different values.
const auto kDbl = MakeInputs<double>([](double i) { return 0.1 + std::fmod(i * 0.37, 13.0); });
const auto kDbl2 = MakeInputs<double>([](double i) { return 0.2 + std::fmod(i * 0.73, 7.0); });

// Op is a template parameter, so the lambda can be inlined. The load, the index step and
// DoNotOptimize are timed too, equally for both types, which pulls the ratio of very cheap
// operations towards 1.
template <typename T, typename Op>
void RunBinary(benchmark::State& state, const std::array<T, kCount>& a, const std::array<T, kCount>& b, Op op) {
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(op(a[i], b[i]));
    i = (i + 1) & (kCount - 1);
  }
}

template <typename T, typename Op>
void RunUnary(benchmark::State& state, const std::array<T, kCount>& a, Op op) {
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(op(a[i]));
    i = (i + 1) & (kCount - 1);
  }
}

void Fix64_Add(benchmark::State& s) { RunBinary(s, kFix, kFix2, [](Fix64 x, Fix64 y) { return x + y; }); }
void Double_Add(benchmark::State& s) { RunBinary(s, kDbl, kDbl2, [](double x, double y) { return x + y; }); }
void Fix64_Multiply(benchmark::State& s) { RunBinary(s, kFix, kFix2, [](Fix64 x, Fix64 y) { return x * y; }); }
void Double_Multiply(benchmark::State& s) { RunBinary(s, kDbl, kDbl2, [](double x, double y) { return x * y; }); }
void Fix64_Divide(benchmark::State& s) { RunBinary(s, kFix, kFix2, [](Fix64 x, Fix64 y) { return x / y; }); }
void Double_Divide(benchmark::State& s) { RunBinary(s, kDbl, kDbl2, [](double x, double y) { return x / y; }); }
void Fix64_Sqrt(benchmark::State& s) { RunUnary(s, kFix, [](Fix64 x) { return Fix64::Sqrt(x); }); }
void Double_Sqrt(benchmark::State& s) { RunUnary(s, kDbl, [](double x) { return std::sqrt(x); }); }
// The inputs pass two full turns (about 12.57), so larger angles are covered as well.
void Fix64_Sin(benchmark::State& s) { RunUnary(s, kFix, [](Fix64 x) { return Fix64::Sin(x); }); }
void Double_Sin(benchmark::State& s) { RunUnary(s, kDbl, [](double x) { return std::sin(x); }); }
void Fix64_Exp(benchmark::State& s) { RunUnary(s, kFix, [](Fix64 x) { return Fix64::Exp(x); }); }
void Double_Exp(benchmark::State& s) { RunUnary(s, kDbl, [](double x) { return std::exp(x); }); }

// x and y are positive, so the length is never zero even where x - y is: i = 0 gives (0.1, 0.2,
// -0.1).
void Fix64Vec3_Normalize(benchmark::State& s) {
  RunBinary(s, kFix, kFix2, [](Fix64 x, Fix64 y) { return Fix64Vec3(x, y, x - y).Normalize(); });
}
void Double3_Normalize(benchmark::State& s) {
  struct V {
    double x, y, z;
  };
  RunBinary(s, kDbl, kDbl2, [](double x, double y) {
    const V v{x, y, x - y};
    const double m = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return V{v.x / m, v.y / m, v.z / m};
  });
}

}  // namespace

// Each Fix64 case is registered just before its double twin, so the report lists them together.
BENCHMARK(Fix64_Add);
BENCHMARK(Double_Add);
BENCHMARK(Fix64_Multiply);
BENCHMARK(Double_Multiply);
BENCHMARK(Fix64_Divide);
BENCHMARK(Double_Divide);
BENCHMARK(Fix64_Sqrt);
BENCHMARK(Double_Sqrt);
BENCHMARK(Fix64_Sin);
BENCHMARK(Double_Sin);
BENCHMARK(Fix64_Exp);
BENCHMARK(Double_Exp);
BENCHMARK(Fix64Vec3_Normalize);
BENCHMARK(Double3_Normalize);

BENCHMARK_MAIN();
