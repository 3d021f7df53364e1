// Differential check of the fast Fix64 multiply and divide against their
// step-by-step forms (Fix64Reference), bit for bit:
//
//   fixdiff [count] [threads]
//
// First every pair of a set of edge values (0, +-1, +-2, +-3, the extremes and
// every +-2^k and +-2^k +- 1), then count random operand pairs per operation
// (default 10^8) on threads threads (default 6). Random pairs come in three
// families: both operands shifted right by random amounts (all magnitudes
// and signs), a divisor within two raw units of the division's saturation
// limit |x| >> 31, and a power-of-two divisor. The pairs depend only on their
// index, not on the number of threads. The exit code is 0 only when nothing
// differs; the first differences are listed.

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fixedmath/Fix64Differential.h"

namespace {

using FixedMath::Fix64Differential;

using Check = Fix64Differential::Check;
using Outcome = Fix64Differential::Outcome;

const Check kChecks[] = {Fix64Differential::kMultiply, Fix64Differential::kDivide};

constexpr uint64_t kChunk = uint64_t{1} << 20;
constexpr size_t kListed = 10;

// splitmix64: a well-mixed 64-bit value for each index.
uint64_t Mix(uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int64_t Signed(uint64_t v) { return static_cast<int64_t>(v); }

struct Pair {
  int64_t x;
  int64_t y;
};

// The random pair of index i (of the operation with the given salt).
Pair RandomPair(uint64_t i, uint64_t salt) {
  const uint64_t a = Mix(i * 3 + salt);
  const uint64_t b = Mix(i * 3 + 1 + salt);
  const uint64_t c = Mix(i * 3 + 2 + salt);
  const int64_t x = Signed(a) >> (c & 63);
  switch ((c >> 12) & 7) {
    case 0: {  // divisor at the saturation limit
      const uint64_t magnitude = x >= 0 ? static_cast<uint64_t>(x) : 0 - static_cast<uint64_t>(x);
      const int64_t delta = static_cast<int64_t>((c >> 16) % 5) - 2;
      const int64_t y = Signed(magnitude >> 31) + delta;
      return {x, (c >> 20) & 1 ? -y : y};
    }
    case 1: {  // power-of-two divisor
      const uint64_t power = uint64_t{1} << ((c >> 16) & 63);
      return {x, (c >> 22) & 1 ? Signed(0 - power) : Signed(power)};
    }
    default: return {x, Signed(b) >> ((c >> 6) & 63)};
  }
}

std::string Describe(const Outcome& o) {
  if (o.raised) return "raised";
  char text[32];
  std::snprintf(text, sizeof text, "%" PRId64, o.raw);
  return text;
}

struct Tally {
  std::atomic<uint64_t> next{0};
  std::atomic<uint64_t> compared{0};
  std::atomic<uint64_t> differing{0};
  std::mutex mutex;
  std::vector<std::string> listed;

  void Compare(const Check& check, int64_t x, int64_t y) {
    const Outcome fast = Fix64Differential::Run(check.fast, x, y);
    const Outcome reference = Fix64Differential::Run(check.reference, x, y);
    if (fast == reference) return;
    differing.fetch_add(1);
    const std::lock_guard<std::mutex> lock(mutex);
    if (listed.size() < kListed) {
      char text[160];
      std::snprintf(text, sizeof text, "%s raw %" PRId64 ", raw %" PRId64 ": fast %s, reference %s", check.name, x,
                    y, Describe(fast).c_str(), Describe(reference).c_str());
      listed.emplace_back(text);
    }
  }
};

uint64_t ParseCount(const char* text, uint64_t fallback) {
  if (text == nullptr) return fallback;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (end == text || *end != '\0' || value == 0) {
    std::fprintf(stderr, "fixdiff: expected a positive whole number, got \"%s\"\n", text);
    std::exit(2);
  }
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t count = ParseCount(argc > 1 ? argv[1] : nullptr, 100000000);
  const uint64_t threads = ParseCount(argc > 2 ? argv[2] : nullptr, 6);
  const std::vector<int64_t> edges = Fix64Differential::EdgeValues();
  int status = 0;

  for (size_t k = 0; k < std::size(kChecks); ++k) {
    const Check& check = kChecks[k];
    const uint64_t salt = uint64_t{0x5851F42D4C957F2Dull} * (k + 1);
    Tally tally;
    const auto start = std::chrono::steady_clock::now();

    for (int64_t x : edges) {
      for (int64_t y : edges) tally.Compare(check, x, y);
    }
    const uint64_t edgePairs = uint64_t{edges.size()} * edges.size();

    std::vector<std::thread> workers;
    for (uint64_t t = 0; t < threads; ++t) {
      workers.emplace_back([&] {
        for (;;) {
          const uint64_t first = tally.next.fetch_add(kChunk);
          if (first >= count) return;
          const uint64_t last = first + kChunk < count ? first + kChunk : count;
          for (uint64_t i = first; i < last; ++i) {
            const Pair p = RandomPair(i, salt);
            tally.Compare(check, p.x, p.y);
          }
          tally.compared.fetch_add(last - first);
        }
      });
    }
    for (auto& worker : workers) worker.join();

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %" PRIu64 " edge pairs and %" PRIu64 " random pairs compared in %.1f s, %" PRIu64 " differ\n",
                check.name, edgePairs, tally.compared.load(), seconds, tally.differing.load());
    for (const auto& line : tally.listed) std::printf("  %s\n", line.c_str());
    if (tally.differing.load() != 0) status = 1;
  }
  std::printf(status == 0 ? "fixdiff: the fast forms agree bit for bit\n" : "fixdiff: the fast forms differ\n");
  return status;
}
