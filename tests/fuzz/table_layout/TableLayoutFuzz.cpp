// The table file reader: any bytes give a layout or a refusal with a short
// message, never a crash; an accepted layout keeps every bound and cap of a
// table file; a number text accepted as exact reads back from its own
// hexadecimal form.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "poolphysics/TableLayout.h"

namespace {

using Orvane::PoolPhysics::TableLayout;

bool InRange(const Engine::Vector3& p) {
  const float m = TableLayout::kMaxCoordinate;
  return std::fabs(p.x) <= m && std::fabs(p.y) <= m && std::fabs(p.z) <= m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  float number = 0.0f;
  if (TableLayout::TryParseExactFloat(text, number)) {
    FUZZ_CHECK(std::isfinite(number));
    char hex[64];
    std::snprintf(hex, sizeof hex, "%a", static_cast<double>(number));
    float back = 1.0f;
    FUZZ_CHECK(TableLayout::TryParseExactFloat(hex, back));
    FUZZ_CHECK(back == number && std::signbit(back) == std::signbit(number));
  }

  TableLayout layout;
  std::string error;
  if (!TableLayout::TryParse(text, layout, error)) {
    FUZZ_CHECK(!error.empty() && error.size() < 400);
    return 0;
  }
  FUZZ_CHECK(!layout.cushions.empty() && layout.cushions.size() <= TableLayout::kMaxCushions);
  FUZZ_CHECK(!layout.pockets.empty() && layout.pockets.size() <= TableLayout::kMaxPockets);
  FUZZ_CHECK(layout.balls.size() <= TableLayout::kMaxBalls);
  for (const auto& cushion : layout.cushions) {
    FUZZ_CHECK(cushion.points.size() >= 2 && cushion.points.size() <= TableLayout::kMaxCushionPoints);
    for (const auto& p : cushion.points) FUZZ_CHECK(InRange(p));
  }
  for (const auto& pocket : layout.pockets) {
    FUZZ_CHECK(InRange(pocket.position));
    FUZZ_CHECK(pocket.radiusFactor > 0.0f);
    FUZZ_CHECK(pocket.radiusFactor * TableLayout::kPocketRadiusPerFactor <= TableLayout::kMaxRadius);
  }
  for (const auto& ball : layout.balls) {
    FUZZ_CHECK(ball.id >= 0 && ball.id <= TableLayout::kMaxBallId);
    FUZZ_CHECK(InRange(ball.position));
  }
  FUZZ_CHECK(layout.strikerBall == TableLayout::kCueBallId && layout.FindBall(layout.strikerBall) != nullptr);
  FUZZ_CHECK(InRange(layout.ballInHandMin) && InRange(layout.ballInHandMax));
  return 0;
}
