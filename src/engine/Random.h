#pragma once
// Random: the game's seeded pseudo-random generator.
//
// The algorithm is fixed here so that every build on every platform draws the
// same sequence from the same seed: the seed, widened to 64 bits, is spread
// over the 128-bit state of a xoshiro128** generator by SplitMix64; each draw
// takes one 32-bit output (an integer range may take more, see Range). The
// standard library's distributions are not used: they differ between
// standard libraries.
//
// The generator is shared by the whole process and is meant for the main
// thread. Until InitState is called it starts from a seed taken from the
// system.

#include <cstdint>

namespace Engine {

class Random {
 public:
  Random() = delete;

  static void InitState(int32_t seed);
  // A value from min to max - 1, each equally likely (Lemire's multiply-shift
  // with rejection, so an integer draw may take more than one output). Every
  // call draws, including one over a single value; when max <= min the result
  // is min and nothing is drawn.
  static int32_t Range(int32_t min, int32_t max);
  // A value from min to max, both ends included: min + (max - min) * u with
  // u = (output >> 8) / (2^24 - 1) in single precision, kept within the ends.
  static float Range(float min, float max);
  // The next raw 32-bit output.
  static uint32_t NextUInt32();
};

}  // namespace Engine
