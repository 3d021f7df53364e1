/*
 * Splits a rectangle into cells and converts between coordinates and cell numbers, treating x and
 * y as two independent axes. GenerateGrid sizes the boundary vectors and Reposition fills them, so
 * the lookups depend on both having run. Point lookups bisect the boundaries, while edge and
 * centre queries read them directly and extend past the grid by the cached cell size. Empty
 * vectors mark an index without a grid.
 */
#include "collections/FixGrid2Index.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "fixedmath/Exceptions.h"

namespace VornTool::Grids {

namespace {

using FixedMath::Fix64;

std::size_t At(int32_t i) { return static_cast<std::size_t>(i); }

// b[0] = min, b[n-1] = max, b[i] = min + ((max - min) * i) / (n - 1).
void SplitAxis(std::vector<Fix64>& b, Fix64 min, Fix64 max) {
  const int32_t n = static_cast<int32_t>(b.size());
  const Fix64 span = max - min;
  // Both counts are positive, so an axis has at least two boundaries and this divisor is at least
  // 1.
  const Fix64 last(n - 1);
  b[0] = min;
  // Each boundary is computed from min, not from its neighbour, so rounding does not build up
  // along the axis; the last one is set to max exactly.
  for (int32_t i = 1; i < n - 1; ++i) b[At(i)] = min + (span * Fix64(i)) / last;
  b[At(n - 1)] = max;
}

// The whole part of a Fix64, rounded toward minus infinity, kept within the
// range of a 32-bit cell index.
int64_t FloorToInt(Fix64 v) { return static_cast<int64_t>(v); }

int32_t ToCell(int64_t v) {
  // Clamping before the cast keeps a very distant point on its own side of the grid instead of
  // wrapping to an unrelated cell.
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Bisection between the boundaries lo and hi for b[lo] <= v < b[hi].
int32_t Bisect(const std::vector<Fix64>& b, Fix64 v, int32_t lo, int32_t hi) {
  int32_t mid = (hi + lo) / 2;
  // With boundaries 0, 10, 20, 30, 40 and v = 25, the range 0..4 narrows to 2..4, then 2..3, and
  // cell 2 is returned.
  while (hi - lo > 1) {
    if (v < b[At(mid)]) {
      hi = mid;
    } else {
      lo = mid;
    }
    mid = (hi + lo) / 2;
  }
  return lo;
}

// The cell of v on the boundaries b and whether it lies inside.
bool AxisLookup(const std::vector<Fix64>& b, Fix64 v, int32_t& index) {
  const int32_t last = static_cast<int32_t>(b.size()) - 1;
  const Fix64 c = b[1] - b[0];
  if (v < b[0]) {
    // Rounding down matters here: with a minimum of 0 and cells of 10, v = -5 gives -0.5 and so
    // cell -1, not cell 0.
    index = ToCell(FloorToInt((v - b[0]) / c));
    return false;
  }
  // Cells are half-open, so a value equal to the maximum is already outside and gets the index
  // just past the last cell.
  if (v >= b[At(last)]) {
    index = ToCell(last + FloorToInt((v - b[At(last)]) / c));
    return false;
  }
  index = Bisect(b, v, 0, last);
  return true;
}

// Here hi is the last cell, not the last boundary, so anything from that cell's lower edge upward
// returns hi. With a single cell, lo equals hi and one of the two early returns always applies.
int32_t ClampedLookup(const std::vector<Fix64>& b, Fix64 v, int32_t lo, int32_t hi) {
  if (v < b[At(lo)]) return lo;
  if (v >= b[At(hi)]) return hi;
  return Bisect(b, v, lo, hi);
}

bool EdgeOf(const std::vector<Fix64>& b, int32_t cells, Fix64 cell, int32_t g, Fix64& out) {
  if (b.empty()) {
    out = Fix64::Zero;
    return false;
  }
  // There is one more boundary than cells, so g == cells is valid and yields the far edge of the
  // grid.
  if (g >= 0 && g <= cells) {
    out = b[At(g)];
    return true;
  }
  // With four cells of 10 from 0 to 40, g = 6 gives 40 + 2 * 10 = 60 and g = -2 gives -20.
  out = g < 0 ? b[0] + Fix64(g) * cell : b[At(cells)] + Fix64(g - cells) * cell;
  return false;
}

bool CentreOf(const std::vector<Fix64>& b, int32_t cells, Fix64 cell, int32_t g, Fix64& out) {
  if (b.empty()) {
    out = Fix64::Zero;
    return false;
  }
  const Fix64 half = Fix64::FromRaw(Fix64::ONE / 2);
  if (g >= 0 && g < cells) {
    out = (b[At(g)] + b[At(g + 1)]) / Fix64::TWO;
    return true;
  }
  // On that same grid, g = -1 gives a centre of -5 and g = 4 gives 45.
  out = g < 0 ? b[0] + (Fix64(g) + half) * cell : b[At(cells)] + (Fix64(g - cells) + half) * cell;
  return false;
}

}  // namespace

FixGrid2Index& FixGrid2Index::GenerateGrid(Fix64 minx, Fix64 miny, Fix64 maxx, Fix64 maxy, int32_t numx,
                                           int32_t numy) {
  if (numx <= 0 || numy <= 0) {
    throw Orvane::ArgumentOutOfRangeException("numx", "Number of grid along each edge should be positive.");
  }
  column = numx;
  row = numy;
  count = static_cast<int64_t>(numx) * numy;
  // The vectors must have their final size before Reposition, which rejects empty ones and takes
  // the number of cells from their length.
  gridx.assign(At(numx) + 1, Fix64::Zero);
  gridy.assign(At(numy) + 1, Fix64::Zero);
  return Reposition(minx, miny, maxx, maxy);
}

FixGrid2Index& FixGrid2Index::GenerateGrid(const FixGrid2Index* another) {
  if (another == nullptr) throw Orvane::ArgumentNullException("another", "Source of cloning cannot be Null.");
  if (another == this) return *this;
  column = another->column;
  row = another->row;
  count = another->count;
  cellx = another->cellx;
  celly = another->celly;
  gridx = another->gridx;
  gridy = another->gridy;
  return *this;
}

FixGrid2Index& FixGrid2Index::Reposition(Fix64 minx, Fix64 miny, Fix64 maxx, Fix64 maxy) {
  if (!IsActive()) throw Orvane::InvalidOperationException("The grid index has no grid to reposition.");
  // Bisection needs ascending boundaries, so a reversed pair is swapped before the split.
  if (maxx < minx) std::swap(minx, maxx);
  if (maxy < miny) std::swap(miny, maxy);
  SplitAxis(gridx, minx, maxx);
  SplitAxis(gridy, miny, maxy);
  cellx = gridx[1] - gridx[0];
  celly = gridy[1] - gridy[0];
  return *this;
}

void FixGrid2Index::Clear() {
  gridx.clear();
  gridy.clear();
  column = row = 0;
  count = 0;
  cellx = celly = Fix64::Zero;
}

FixedMath::Fix64Vec2 FixGrid2Index::Min() const {
  return IsActive() ? Fix64Vec2(gridx[0], gridy[0]) : Fix64Vec2::Zeros;
}

FixedMath::Fix64Vec2 FixGrid2Index::Max() const {
  return IsActive() ? Fix64Vec2(gridx[At(column)], gridy[At(row)]) : Fix64Vec2::Zeros;
}

FixedMath::Fix64Vec2 FixGrid2Index::Cell() const {
  return IsActive() ? Fix64Vec2(gridx[1] - gridx[0], gridy[1] - gridy[0]) : Fix64Vec2::Zeros;
}

bool FixGrid2Index::TryXYtoGridXY(Fix64 x, Fix64 y, int32_t& gx, int32_t& gy) const {
  if (!IsActive()) {
    gx = gy = -1;
    return false;
  }
  // Both axes are looked up before the results are combined, so gy is written even when x lies
  // outside.
  const bool insideX = AxisLookup(gridx, x, gx);
  const bool insideY = AxisLookup(gridy, y, gy);
  return insideX && insideY;
}

bool FixGrid2Index::TryXYtoIndex(Fix64 x, Fix64 y, int64_t& index) const {
  int32_t gx = 0;
  int32_t gy = 0;
  if (!TryXYtoGridXY(x, y, gx, gy)) {
    index = -1;
    return false;
  }
  // Cells are numbered row by row: with 4 columns, gx = 2 and gy = 3 give 14. The widening keeps
  // the product in 64 bits.
  index = gx + static_cast<int64_t>(gy) * column;
  return true;
}

void FixGrid2Index::XYtoClampGridXY(Fix64 x, Fix64 y, int32_t& gx, int32_t& gy) const {
  if (!IsActive()) {
    gx = gy = -1;
    return;
  }
  gx = ClampedLookup(gridx, x, 0, column - 1);
  gy = ClampedLookup(gridy, y, 0, row - 1);
}

bool FixGrid2Index::TryGetMinX(int32_t gx, Fix64& x) const { return EdgeOf(gridx, column, cellx, gx, x); }
bool FixGrid2Index::TryGetMaxX(int32_t gx, Fix64& x) const {
  // A cell's upper edge is the next cell's lower edge; the largest index is handled first because
  // gx + 1 would overflow.
  return gx == std::numeric_limits<int32_t>::max() ? (x = Fix64::Zero, false) : TryGetMinX(gx + 1, x);
}
bool FixGrid2Index::TryGetCenterX(int32_t gx, Fix64& x) const { return CentreOf(gridx, column, cellx, gx, x); }
bool FixGrid2Index::TryGetMinY(int32_t gy, Fix64& y) const { return EdgeOf(gridy, row, celly, gy, y); }
bool FixGrid2Index::TryGetMaxY(int32_t gy, Fix64& y) const {
  return gy == std::numeric_limits<int32_t>::max() ? (y = Fix64::Zero, false) : TryGetMinY(gy + 1, y);
}
bool FixGrid2Index::TryGetCenterY(int32_t gy, Fix64& y) const { return CentreOf(gridy, row, celly, gy, y); }

std::string FixGrid2Index::ToString() const {
  // The general format of the decimal text is the plain decimal text.
  return "FixGrid2Index (Size = " + std::to_string(column) + "x" + std::to_string(row) + ", Min = " +
         Min().ToString() + ", Max = " + Max().ToString() + ")";
}

}  // namespace VornTool::Grids
