#pragma once
// FixGrid2Index: maps Fix64 coordinates to the cells of a 2D grid whose cell
// boundaries are Fix64 values. Each axis of n cells has n + 1 boundaries
// b[0..n]: b[0] = min, b[n] = max, b[i] = min + ((max - min) * i) / n in
// Fix64 arithmetic. All lookups are Fix64 operations only, so every device
// maps a point to the same cell.
//
// Lookups on an index without a grid report "outside" (-1, false). An axis
// whose minimum equals its maximum has cell size Zero; looking up a value
// outside such an axis raises the Fix64 divide-by-zero error.

#include <cstdint>
#include <string>
#include <vector>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec2.h"

namespace VornTool::Grids {

class FixGrid2Index {
 public:
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec2 = FixedMath::Fix64Vec2;

  // An index without a grid.
  FixGrid2Index() = default;

  // numx <= 0 or numy <= 0 raises ArgumentOutOfRangeException ("Number of
  // grid along each edge should be positive.").
  FixGrid2Index& GenerateGrid(Fix64 minx, Fix64 miny, Fix64 maxx, Fix64 maxy, int32_t numx, int32_t numy);
  // A copy of another index; a missing source raises ArgumentNullException
  // ("Source of cloning cannot be Null.").
  FixGrid2Index& GenerateGrid(const FixGrid2Index* another);
  // Orders each pair (the smaller becomes the minimum) and splits both axes
  // anew. An index without a grid raises InvalidOperationException.
  FixGrid2Index& Reposition(Fix64 minx, Fix64 miny, Fix64 maxx, Fix64 maxy);
  void Clear();

  bool IsActive() const { return !gridx.empty() && !gridy.empty(); }
  int32_t Column() const { return column; }
  int32_t Row() const { return row; }
  int64_t Count() const { return count; }

  // (gridx[0], gridy[0]), (gridx[column], gridy[row]) and the cell size;
  // Zeros without a grid.
  Fix64Vec2 Min() const;
  Fix64Vec2 Max() const;
  Fix64Vec2 Cell() const;

  // The cell of (x, y); true only when both axes lie inside. Outside, a
  // value below the grid gives a negative cell and one at or above its end
  // gives column (row) or more, counted in whole cells.
  bool TryXYtoGridXY(Fix64 x, Fix64 y, int32_t& gx, int32_t& gy) const;
  // gx + gy * column and true when both lie inside; else -1 and false.
  bool TryXYtoIndex(Fix64 x, Fix64 y, int64_t& index) const;
  // The cell of (x, y) clamped into 0..column-1 and 0..row-1.
  void XYtoClampGridXY(Fix64 x, Fix64 y, int32_t& gx, int32_t& gy) const;

  // Lower edge, upper edge and centre of a cell column (row); true for a
  // cell of the grid, false (with the value extended by whole cells) for one
  // outside it.
  bool TryGetMinX(int32_t gx, Fix64& x) const;
  bool TryGetMaxX(int32_t gx, Fix64& x) const;
  bool TryGetCenterX(int32_t gx, Fix64& x) const;
  bool TryGetMinY(int32_t gy, Fix64& y) const;
  bool TryGetMaxY(int32_t gy, Fix64& y) const;
  bool TryGetCenterY(int32_t gy, Fix64& y) const;

  // "FixGrid2Index (Size = {0}x{1}, Min = {2}, Max = {3})".
  std::string ToString() const;

 private:
  std::vector<Fix64> gridx;
  std::vector<Fix64> gridy;
  int32_t column = 0;
  int32_t row = 0;
  int64_t count = 0;
  Fix64 cellx;
  Fix64 celly;
};

}  // namespace VornTool::Grids
