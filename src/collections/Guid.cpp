#include "collections/Guid.h"

#include <random>

namespace Orvane::Utilities {

Guid Guid::NewGuid() {
  // One generator per thread, seeded once from the system's entropy source.
  thread_local std::mt19937_64 engine = [] {
    std::random_device rd;
    std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
    return std::mt19937_64(seq);
  }();
  Guid g;
  do {
    g.hi = engine();
    g.lo = engine();
  } while (g.hi == 0 && g.lo == 0);
  return g;
}

}  // namespace Orvane::Utilities
