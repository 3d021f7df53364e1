/*
 * Holds four bounds that equality and hashing both read, and the std::hash specialization forwards
 * to GetHashCode so rectangles can key unordered containers. The fields are public, so writing one
 * directly bypasses the ordering that Set applies.
 */
#pragma once
// IntRect2: an integer rectangle with inclusive bounds. The constructor and
// Set order each pair, so the smaller value becomes the minimum.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace VornTool::Grids {

struct IntRect2 {
  int32_t minx = 0;
  int32_t miny = 0;
  int32_t maxx = 0;
  int32_t maxy = 0;

  constexpr IntRect2() = default;
  constexpr IntRect2(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { Set(x1, y1, x2, y2); }

  // Each axis is ordered separately: Set(5, 1, 2, 8) gives minx 2, maxx 5, miny 1, maxy 8.
  constexpr IntRect2& Set(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    minx = x1 < x2 ? x1 : x2;
    maxx = x1 < x2 ? x2 : x1;
    miny = y1 < y2 ? y1 : y2;
    maxy = y1 < y2 ? y2 : y1;
    return *this;
  }

  constexpr int32_t MinX() const { return minx; }
  constexpr int32_t MinY() const { return miny; }
  constexpr int32_t MaxX() const { return maxx; }
  constexpr int32_t MaxY() const { return maxy; }

  friend constexpr bool operator==(const IntRect2&, const IntRect2&) = default;
  bool Equals(const IntRect2& other) const { return *this == other; }

  // Unsigned arithmetic lets negative bounds and overflow wrap; (0, 0, 1, 2) gives 1 * 31 + 2 =
  // 33.
  std::size_t GetHashCode() const {
    std::size_t h = static_cast<uint32_t>(minx);
    h = h * 31u + static_cast<uint32_t>(miny);
    h = h * 31u + static_cast<uint32_t>(maxx);
    h = h * 31u + static_cast<uint32_t>(maxy);
    return h;
  }
};

}  // namespace VornTool::Grids

template <>
struct std::hash<VornTool::Grids::IntRect2> {
  std::size_t operator()(const VornTool::Grids::IntRect2& r) const noexcept { return r.GetHashCode(); }
};
