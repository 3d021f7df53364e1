#pragma once
// TableHash: one 64-bit value for the state of every ball of a table, the
// same on every machine for the same table, bit for bit.
//
// FNV-1a (64 bits) over the balls in the order given (callers give them in
// ascending id): the raw values of each ball's position, linear and angular
// velocity (x, y, z each, as little-endian 64-bit integers) and its state
// (as a little-endian 32-bit integer). The shot and match records of the
// determinism checks and the match driver's computer match all hash a table
// this way, so their hashes compare.

#include <cstdint>
#include <span>

#include "poolphysics/Ball.h"

namespace Orvane::PoolPhysics {

struct TableHash {
  static uint64_t Of(std::span<Ball* const> ballsById);
};

}  // namespace Orvane::PoolPhysics
