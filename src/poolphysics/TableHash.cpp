/*
 * Folds each ball's motion and state into one running hash passed on by reference, so the order of
 * the calls is part of the result.
 */
#include "poolphysics/TableHash.h"

namespace Orvane::PoolPhysics {

namespace {

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

// Shifts the lowest byte out first, so the host's byte order plays no part; with bytes = 4 the
// upper half of value is left out.
void HashBytes(uint64_t& h, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    h ^= (value >> (8 * i)) & 0xffu;
    h *= kFnvPrime;
  }
}

void HashVector(uint64_t& h, const FixedMath::Fix64Vec3& v) {
  HashBytes(h, static_cast<uint64_t>(v.x.RawValue()), 8);
  HashBytes(h, static_cast<uint64_t>(v.y.RawValue()), 8);
  HashBytes(h, static_cast<uint64_t>(v.z.RawValue()), 8);
}

}  // namespace

uint64_t TableHash::Of(std::span<Ball* const> ballsById) {
  uint64_t h = kFnvOffset;
  for (const Ball* ball : ballsById) {
    HashVector(h, ball->Position());
    HashVector(h, ball->LinearVelocity());
    HashVector(h, ball->AngularVelocity());
    HashBytes(h, static_cast<uint64_t>(static_cast<uint32_t>(ball->DynamicState())), 4);
  }
  return h;
}

}  // namespace Orvane::PoolPhysics
