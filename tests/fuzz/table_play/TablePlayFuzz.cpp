// An accepted table file is played: its scene built with the table
// simulator, the cue ball struck (the shot's speed, direction, elevation and
// tip taken from the input's last bytes), and 40 steps run, without a crash,
// an exception or an allocation beyond the broad phase's cap.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "FuzzDataHome.h"
#include "ShotTable.h"
#include "poolphysics/TableLayout.h"

namespace {

using FixedMath::Fix64;
using FixedMath::Fix64Vec2;
using FixedMath::Fix64Vec3;

constexpr int kSteps = 40;

// A shot from four bytes: speed 1-256, a direction of 256 angles, an
// elevation up to about 1.5 and a tip in the unit square.
ShotRunner::Shot ShotFrom(const uint8_t* b) {
  ShotRunner::Shot shot;
  shot.speed = Fix64(static_cast<int>(b[0]) + 1);
  const Fix64 angle = Fix64(static_cast<int>(b[1])) * Fix64::PiTimes2 / Fix64(256);
  shot.direction = Fix64Vec3(Fix64::Sin(angle), Fix64::Zero, Fix64::Cos(angle));
  shot.elevation = Fix64(static_cast<int>(b[2] % 16)) / Fix64(10);
  shot.tip = Fix64Vec2(Fix64(static_cast<int>(b[3] % 16) - 8) / Fix64(8), Fix64(static_cast<int>(b[3] / 16) - 8) / Fix64(8));
  return shot;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSupport::MakeDataHome();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Orvane::PoolPhysics::TableLayout layout;
  std::string error;
  if (!Orvane::PoolPhysics::TableLayout::TryParse(text, layout, error)) return 0;
  const uint8_t none[4] = {79, 0, 0, 136};
  const ShotRunner::Shot shot = ShotFrom(size >= 4 ? data + size - 4 : none);
  ShotRunner::ShotTable table(layout);
  table.Strike(shot);
  for (int i = 0; i < kSteps; ++i) table.Step();
  FUZZ_CHECK(table.StepCount() == kSteps);
  return 0;
}
