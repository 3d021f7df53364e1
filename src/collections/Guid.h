#pragma once
// Guid: a 128-bit identifier. NewGuid draws a random one (never the empty
// value); the empty value is all zero bits.

#include <cstdint>

namespace Orvane::Utilities {

struct Guid {
  uint64_t hi = 0;
  uint64_t lo = 0;

  static constexpr Guid Empty() { return Guid{}; }

  static Guid NewGuid();

  friend constexpr bool operator==(const Guid&, const Guid&) = default;
};

}  // namespace Orvane::Utilities
