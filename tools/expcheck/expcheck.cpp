// Exhaustive check of the correctly rounded exponential on float arguments:
// every float x in [-22.5, 21.75] (a superset of the floats whose Fix64
// exponential neither saturates nor vanishes, about 2.2 billion values) gets
// CorrectExp::Exp(x) compared bit for bit with MPFR's correctly rounded
// double exponential, and the Fix64 result (r * 2^32 truncated toward zero,
// saturating) compared as well.
//
//   expcheck [threads] [stride]
//
// threads defaults to 6; stride (default 1) checks only every stride-th float
// of the range, for a quicker partial run. Progress goes to standard output
// every ten seconds; the exit code is 0 only when nothing differs. It also
// lists the arguments whose exponential lies nearest a midpoint between two
// doubles (the hardest to round).

#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fixedmath/CorrectExp.h"

namespace {

using FixedMath::CorrectExp;

constexpr float kLow = -22.5f;
constexpr float kHigh = 21.75f;
constexpr std::uint64_t kChunk = 1U << 16;
constexpr std::size_t kHardest = 12;

struct HardCase {
  float x;
  double distance;  // |e^x - nearest midpoint| in ulps of the result
};

// The kHardest cases nearest a midpoint, nearest first.
struct HardList {
  std::vector<HardCase> cases;
  void Add(const HardCase& c) {
    if (cases.size() >= kHardest && c.distance >= cases.back().distance) return;
    cases.push_back(c);
    std::sort(cases.begin(), cases.end(),
              [](const HardCase& a, const HardCase& b) { return a.distance < b.distance; });
    if (cases.size() > kHardest) cases.pop_back();
  }
};

struct Shared {
  std::atomic<std::uint64_t> next{0};
  std::atomic<std::uint64_t> done{0};
  std::atomic<std::uint64_t> mismatches{0};
  std::atomic<std::uint64_t> rawMismatches{0};
  std::atomic<std::uint64_t> fallbacks{0};
  std::mutex mutex;
  HardList hardest;       // all arguments
  HardList hardestLarge;  // |x| >= 2^-10
  std::vector<std::string> firstMismatches;
};

// Index i of the checked sequence: the positive floats 0 .. kHigh by bit
// pattern, then the negative floats -0 .. kLow.
std::uint64_t PositiveCount() { return std::uint64_t{std::bit_cast<std::uint32_t>(kHigh)} + 1; }
std::uint64_t NegativeCount() { return std::uint64_t{std::bit_cast<std::uint32_t>(kLow) & 0x7FFFFFFFU} + 1; }

float FloatAt(std::uint64_t i) {
  if (i < PositiveCount()) return std::bit_cast<float>(static_cast<std::uint32_t>(i));
  return std::bit_cast<float>(static_cast<std::uint32_t>(i - PositiveCount()) | 0x80000000U);
}

std::int64_t TruncatedRaw(double r) {
  const double scaled = r * 4294967296.0;
  if (!(scaled < 9223372036854775808.0)) return INT64_MAX;
  return static_cast<std::int64_t>(scaled);
}

void Worker(Shared& shared, std::uint64_t total, std::uint64_t stride) {
  mpfr_set_emin(-1073);
  mpfr_set_emax(1024);
  mpfr_t in;
  mpfr_t out;
  mpfr_t wide;
  mpfr_t mid;
  mpfr_init2(in, 53);
  mpfr_init2(out, 53);
  mpfr_init2(wide, 160);
  mpfr_init2(mid, 160);
  HardList hardest;
  HardList hardestLarge;
  for (;;) {
    const std::uint64_t begin = shared.next.fetch_add(kChunk);
    if (begin >= total) break;
    const std::uint64_t end = std::min(total, begin + kChunk);
    std::uint64_t mismatches = 0;
    std::uint64_t rawMismatches = 0;
    std::uint64_t fallbacks = 0;
    for (std::uint64_t i = begin; i < end; ++i) {
      const float f = FloatAt(i * stride);
      const double x = f;
      const double got = CorrectExp::Exp(x);
      mpfr_set_d(in, x, MPFR_RNDN);
      const int t = mpfr_exp(out, in, MPFR_RNDN);
      mpfr_subnormalize(out, t, MPFR_RNDN);
      const double want = mpfr_get_d(out, MPFR_RNDN);
      if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(want)) {
        ++mismatches;
        if (TruncatedRaw(got) != TruncatedRaw(want)) ++rawMismatches;
        char buf[160];
        std::snprintf(buf, sizeof buf, "exp(%a) = %a, MPFR %a", x, got, want);
        const std::lock_guard<std::mutex> lock(shared.mutex);
        if (shared.firstMismatches.size() < 20) shared.firstMismatches.emplace_back(buf);
      }
      // Arguments with |x| <= 2^-54 give 1 without either path.
      const bool trivial = (std::bit_cast<std::uint64_t>(x) & 0x7FFFFFFFFFFFFFFFULL) <= 0x3C90000000000000ULL;
      double fast = 0.0;
      if (!trivial && !CorrectExp::TryFast(x, fast)) {
        ++fallbacks;
        // Distance of e^x from the midpoint nearest to it, in ulps.
        mpfr_exp(wide, in, MPFR_RNDN);
        const double below = mpfr_get_d(wide, MPFR_RNDD);
        const double above = std::bit_cast<double>(std::bit_cast<std::uint64_t>(below) + 1);
        const double ulp = above - below;
        mpfr_set_d(mid, below, MPFR_RNDN);
        mpfr_add_d(mid, mid, ulp * 0.5, MPFR_RNDN);
        mpfr_sub(mid, wide, mid, MPFR_RNDN);
        mpfr_abs(mid, mid, MPFR_RNDN);
        mpfr_div_d(mid, mid, ulp, MPFR_RNDN);
        const double distance = mpfr_get_d(mid, MPFR_RNDN);
        hardest.Add({f, distance});
        if (!(f > -0x1p-10f && f < 0x1p-10f)) hardestLarge.Add({f, distance});
      }
    }
    shared.mismatches += mismatches;
    shared.rawMismatches += rawMismatches;
    shared.fallbacks += fallbacks;
    shared.done += end - begin;
  }
  mpfr_clear(in);
  mpfr_clear(out);
  mpfr_clear(wide);
  mpfr_clear(mid);
  mpfr_free_cache();
  const std::lock_guard<std::mutex> lock(shared.mutex);
  for (const HardCase& c : hardest.cases) shared.hardest.Add(c);
  for (const HardCase& c : hardestLarge.cases) shared.hardestLarge.Add(c);
}

}  // namespace

int main(int argc, char** argv) {
  long threads = 6;
  long stride = 1;
  if (argc > 1) threads = std::strtol(argv[1], nullptr, 10);
  if (argc > 2) stride = std::strtol(argv[2], nullptr, 10);
  if (argc > 3 || threads < 1 || threads > 256 || stride < 1) {
    std::fprintf(stderr, "usage: expcheck [threads 1..256] [stride >= 1]\n");
    return 2;
  }
  const std::uint64_t all = PositiveCount() + NegativeCount();
  const auto step = static_cast<std::uint64_t>(stride);
  const std::uint64_t total = (all + step - 1) / step;
  std::printf("checking %" PRIu64 " float arguments in [%g, %g] with %ld threads\n", total,
              static_cast<double>(kLow), static_cast<double>(kHigh), threads);
  std::fflush(stdout);

  Shared shared;
  std::vector<std::thread> pool;
  for (long t = 0; t < threads; ++t) pool.emplace_back(Worker, std::ref(shared), total, step);

  const auto start = std::chrono::steady_clock::now();
  while (shared.done.load() < total) {
    for (int i = 0; i < 100 && shared.done.load() < total; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::uint64_t done = shared.done.load();
    std::printf("%6.2f%%  %" PRIu64 " checked, %" PRIu64 " mismatches, %" PRIu64 " exact-path arguments, %.0f s\n",
                100.0 * static_cast<double>(done) / static_cast<double>(total), done, shared.mismatches.load(),
                shared.fallbacks.load(), seconds);
    std::fflush(stdout);
  }
  for (std::thread& t : pool) t.join();

  for (const std::string& line : shared.firstMismatches) std::printf("MISMATCH %s\n", line.c_str());
  const auto print = [](const char* title, const HardList& list) {
    std::printf("hardest arguments%s (distance of e^x from a midpoint, in ulps):\n", title);
    for (const HardCase& h : list.cases) {
      std::printf("  x = %a (%.9g): %.3e\n", static_cast<double>(h.x), static_cast<double>(h.x), h.distance);
    }
  };
  print("", shared.hardest);
  print(" with |x| >= 2^-10", shared.hardestLarge);
  std::printf("done: %" PRIu64 " checked, %" PRIu64 " mismatches (%" PRIu64 " in the Fix64 result), %" PRIu64
              " exact-path arguments\n",
              shared.done.load(), shared.mismatches.load(), shared.rawMismatches.load(), shared.fallbacks.load());
  return shared.mismatches.load() == 0 ? 0 : 1;
}
