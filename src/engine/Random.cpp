/*
 * Keeps one process-wide generator state in a function-local static and turns its 32-bit outputs
 * into integers and floats. Both Range overloads draw through NextUInt32, so mixing them with raw
 * draws advances the same sequence.
 */
#include "engine/Random.h"

#include <algorithm>
#include <random>

namespace Engine {

namespace {

struct State {
  uint32_t s[4];
};

uint64_t SplitMix64(uint64_t& x) {
  x += 0x9E3779B97F4A7C15ull;
  uint64_t z = x;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

State Seeded(int32_t seed) {
  uint64_t x = static_cast<uint64_t>(static_cast<int64_t>(seed));
  const uint64_t a = SplitMix64(x);
  const uint64_t b = SplitMix64(x);
  return State{{static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
                static_cast<uint32_t>(b >> 32)}};
}

State& Shared() {
  static State state = Seeded(static_cast<int32_t>(std::random_device{}()));
  return state;
}

constexpr uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void Random::InitState(int32_t seed) { Shared() = Seeded(seed); }

uint32_t Random::NextUInt32() {
  uint32_t* s = Shared().s;
  const uint32_t result = Rotl(s[1] * 5u, 7) * 9u;
  const uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

int32_t Random::Range(int32_t min, int32_t max) {
  if (max <= min) return min;
  const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  uint64_t m = static_cast<uint64_t>(NextUInt32()) * span;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < span) {
    // This is 2^32 mod span, computed in 32 bits. For span 6 it is 4: draws whose low half is 0 to
    // 3 are repeated, which leaves each result the same number of outputs.
    const uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = static_cast<uint64_t>(NextUInt32()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int32_t>(static_cast<int64_t>(min) + static_cast<int64_t>(m >> 32));
}

float Random::Range(float min, float max) {
  // The shift leaves 24 bits, which a float holds exactly, so the largest output gives u = 1 and
  // max can be reached.
  const float u = static_cast<float>(NextUInt32() >> 8) / 16777215.0f;
  const float value = min + (max - min) * u;
  return std::clamp(value, std::min(min, max), std::max(min, max));
}

}  // namespace Engine
