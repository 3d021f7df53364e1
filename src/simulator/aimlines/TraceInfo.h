#pragma once
// TraceInfo: one polyline of an aim line, a growable list of display points
// (the engine's single-precision vectors, converted from fixed-point
// positions when they are recorded), with two drawing flags: Active (true at
// creation; the aim lines never change it) and FadedOut (false at creation).
//
// The list is reused from query to query: Clear keeps its storage, so a
// trace that has grown once allocates nothing more. Copying a trace copies
// its points and flags; assigning one trace to another is not offered,
// because an aim answer copies only the points into its own trace (see
// AimInfo::SetTrace).
//
// Main thread only.

#include <cstddef>
#include <span>
#include <vector>

#include "engine/Vector3.h"

namespace Orvane::PoolPhysics::AimLines {

class TraceInfo {
 public:
  using Point = Engine::Vector3;
  using const_iterator = std::vector<Point>::const_iterator;
  using iterator = std::vector<Point>::iterator;

  TraceInfo() = default;
  TraceInfo(const TraceInfo&) = default;
  TraceInfo& operator=(const TraceInfo&) = delete;
  TraceInfo(TraceInfo&&) noexcept = default;
  TraceInfo& operator=(TraceInfo&&) = delete;

  // ---- the list --------------------------------------------------------------
  int Count() const { return static_cast<int>(points.size()); }
  bool Empty() const { return points.empty(); }
  // The point at index; an index outside the list raises
  // ArgumentOutOfRangeException.
  Point operator[](int index) const;
  void Add(Point point) { points.push_back(point); }
  void AddRange(std::span<const Point> more) { points.insert(points.end(), more.begin(), more.end()); }
  void AddRange(const TraceInfo& other) { AddRange(std::span<const Point>(other.points)); }
  void Clear() { points.clear(); }
  // The points themselves, for the routines that fill a trace in place.
  std::vector<Point>& Points() { return points; }
  const std::vector<Point>& Points() const { return points; }

  const_iterator begin() const { return points.begin(); }
  const_iterator end() const { return points.end(); }
  iterator begin() { return points.begin(); }
  iterator end() { return points.end(); }

  // The first and the last point; (0, 0, 0) for an empty trace.
  Point StartPoint() const { return points.empty() ? Point() : points.front(); }
  Point EndPoint() const { return points.empty() ? Point() : points.back(); }

  // ---- flags -------------------------------------------------------------------
  bool Active() const { return active; }
  void SetActive(bool value) { active = value; }
  bool FadedOut() const { return fadedOut; }
  void SetFadedOut(bool value) { fadedOut = value; }

 private:
  std::vector<Point> points;
  bool active = true;
  bool fadedOut = false;
};

}  // namespace Orvane::PoolPhysics::AimLines
