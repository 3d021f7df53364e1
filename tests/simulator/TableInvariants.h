#pragma once
// Checks of a table at the end of a shot: where a ball in play may lie.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Vector3.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Cushion.h"

namespace SimTest {

// The distance in the table plane from p to the segment a-b (display
// precision: these are checks, not simulation).
inline double SegmentDistance(double px, double pz, double ax, double az, double bx, double bz) {
  const double dx = bx - ax, dz = bz - az;
  const double len2 = dx * dx + dz * dz;
  double t = len2 > 0 ? ((px - ax) * dx + (pz - az) * dz) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const double cx = ax + t * dx - px, cz = az + t * dz - pz;
  return std::sqrt(cx * cx + cz * cz);
}

// Empty when the ball's centre lies on the bed and the ball keeps clear of
// every cushion segment (a tolerance of 0.01 for the de-overlap's last
// push); else what is wrong. The bed is the polygon of the cushions'
// polylines chained end to first point, each pocket's mouth closed by the
// line between the two jaws beside it.
template <class CushionRange>
std::string OutsideTheCushions(const FixedMath::Fix64Vec3& position, const CushionRange& cushions) {
  struct P {
    double x, z;
  };
  std::vector<std::vector<P>> lines;
  for (const Orvane::PoolPhysics::Cushion* cushion : cushions) {
    std::vector<P> line;
    for (const auto& q : cushion->FixedPoints()) {
      const Engine::Vector3 v(q);
      line.push_back({v.x, v.z});
    }
    if (!line.empty()) lines.push_back(line);
  }
  const Engine::Vector3 centre(position);
  const double px = centre.x, pz = centre.z;
  const std::string where = "(" + std::to_string(px) + ", " + std::to_string(pz) + ")";
  if (lines.empty()) return "no cushions";
  // Chain the polylines: each next one starts nearest to where the last ended.
  std::vector<P> polygon = lines.front();
  std::vector<bool> used(lines.size(), false);
  used[0] = true;
  for (std::size_t n = 1; n < lines.size(); ++n) {
    std::size_t best = 0;
    double bestD = 1e300;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (used[i]) continue;
      const double d = std::hypot(lines[i].front().x - polygon.back().x, lines[i].front().z - polygon.back().z);
      if (d < bestD) {
        bestD = d;
        best = i;
      }
    }
    used[best] = true;
    polygon.insert(polygon.end(), lines[best].begin(), lines[best].end());
  }
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const P& a = polygon[i];
    const P& b = polygon[j];
    if ((a.z > pz) != (b.z > pz) && px < (b.x - a.x) * (pz - a.z) / (b.z - a.z) + a.x) inside = !inside;
  }
  if (!inside) return "off the bed at " + where;
  for (const auto& line : lines) {
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      const double d = SegmentDistance(px, pz, line[i].x, line[i].z, line[i + 1].x, line[i + 1].z);
      if (d < 0.49) return "in a cushion at " + where + ", " + std::to_string(d) + " from its line";
    }
  }
  return {};
}

}  // namespace SimTest
