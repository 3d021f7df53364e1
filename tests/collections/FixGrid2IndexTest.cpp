/*
 * Checks a fixed-point grid index that maps x/y positions to cells and cells back to their edges
 * and centres. Most tests share one small grid of 4 by 2 cells, small enough to work out each
 * expected value by hand. Lookups are tried inside, on and beyond the bounds, since a failed
 * lookup still writes defined results. The last test covers the life of the object: cloning,
 * moving, clearing, and the exceptions for bad input.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "collections/FixGrid2Index.h"
#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"

namespace {

using FixedMath::Fix64;
using VornTool::Grids::FixGrid2Index;

Fix64 F(double v) { return Fix64(v); }

// 4 columns over [0, 4] and 2 rows over [10, 6] (given the wrong way round).
FixGrid2Index MakeIndex() {
  FixGrid2Index g;
  // The corners come as x, y, x, y, followed by columns and rows. The cell size is (4 - 0) / 4 = 1
  // across and (10 - 6) / 2 = 2 up, so row 0 covers y from 6 to 8 and row 1 from 8 to 10.
  g.GenerateGrid(F(0), F(10), F(4), F(6), 4, 2);
  return g;
}

TEST(FixGrid2IndexTest, Boundaries) {
  FixGrid2Index g = MakeIndex();
  EXPECT_TRUE(g.IsActive());
  EXPECT_EQ(g.Count(), 8);
  EXPECT_EQ(g.Min().x, F(0));
  EXPECT_EQ(g.Min().y, F(6));
  EXPECT_EQ(g.Max().y, F(10));
  EXPECT_EQ(g.Cell().x, F(1));
  EXPECT_EQ(g.Cell().y, F(2));
  EXPECT_EQ(g.ToString(), "FixGrid2Index (Size = 4x2, Min = (0, 6), Max = (4, 10))");

  // Thirds: b[i] = min + ((max - min) * i) / 3 in Fix64, so the inner
  // boundaries are rounded divisions and the last one is max exactly.
  FixGrid2Index thirds;
  thirds.GenerateGrid(F(0), F(0), F(1), F(1), 3, 1);
  Fix64 edge;
  EXPECT_TRUE(thirds.TryGetMinX(1, edge));
  // Raw values are compared against the same fixed-point division, so the rounding has to match to
  // the last bit.
  EXPECT_EQ(edge.RawValue(), (Fix64::One / Fix64(3)).RawValue());
  EXPECT_TRUE(thirds.TryGetMinX(2, edge));
  EXPECT_EQ(edge.RawValue(), (Fix64(2) / Fix64(3)).RawValue());
  EXPECT_TRUE(thirds.TryGetMaxX(2, edge));
  EXPECT_EQ(edge, Fix64::One);
}

TEST(FixGrid2IndexTest, AxisLookup) {
  const FixGrid2Index g = MakeIndex();
  struct Case {
    double x;
    int32_t gx;
    bool inside;
  };
  // Outside the grid the cell number carries on as a floor: -0.5 and -1.0 both give -1, while -1.5
  // gives -2. The upper bound is exclusive, so 4.0 already belongs to cell 4 and counts as
  // outside.
  const Case cases[] = {
      {2.5, 2, true}, {0.0, 0, true}, {3.999, 3, true}, {-0.5, -1, false},
      {-1.0, -1, false}, {-1.5, -2, false}, {4.0, 4, false}, {5.5, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // 99 is no expected result, so an output left unwritten on failure would show up.
    int32_t gx = 99;
    int32_t gy = 99;
    EXPECT_EQ(g.TryXYtoGridXY(F(c.x), F(7), gx, gy), c.inside);
    EXPECT_EQ(gx, c.gx);
    EXPECT_EQ(gy, 0);
    int64_t index = 0;
    EXPECT_EQ(g.TryXYtoIndex(F(c.x), F(9), index), c.inside);
    // y = 9 lies in row 1, which adds one row of 4 cells: x = 2.5 gives 2 + 4 = 6. Outside, the
    // flat index is -1 and not an extrapolated number.
    EXPECT_EQ(index, c.inside ? c.gx + 4 : -1);
  }
  struct ClampCase {
    double x;
    double y;
    int32_t gx;
    int32_t gy;
  };
  // Each axis is clamped on its own, so (9, 100) ends in the last cell (3, 1). y = 8 sits on the
  // inner boundary and belongs to the upper row, while 7.9 stays in row 0.
  const ClampCase clamps[] = {{-3, 0, 0, 0}, {9, 100, 3, 1}, {1.5, 8, 1, 1}, {3.5, 7.9, 3, 0}};
  for (const ClampCase& c : clamps) {
    int32_t gx = 0;
    int32_t gy = 0;
    g.XYtoClampGridXY(F(c.x), F(c.y), gx, gy);
    EXPECT_EQ(gx, c.gx) << c.x;
    EXPECT_EQ(gy, c.gy) << c.y;
  }
}

TEST(FixGrid2IndexTest, EdgesAndCentres) {
  const FixGrid2Index g = MakeIndex();
  struct Case {
    const char* name;
    // A member pointer lets one table drive the six edge and centre readers, which share this
    // signature.
    bool (FixGrid2Index::*read)(int32_t, Fix64&) const;
    int32_t cell;
    double value;
    bool inside;
  };
  // The value is written even when the answer is false, by stepping on with the cell size: the
  // lower edge of row -1 is 6 - 2 = 4. Min accepts cell 4, because that boundary closes the last
  // column, whereas max and centre reject it.
  const Case cases[] = {
      {"centre 3", &FixGrid2Index::TryGetCenterX, 3, 3.5, true},
      {"centre 4", &FixGrid2Index::TryGetCenterX, 4, 4.5, false},
      {"centre -1", &FixGrid2Index::TryGetCenterX, -1, -0.5, false},
      {"min 4", &FixGrid2Index::TryGetMinX, 4, 4.0, true},
      {"min 6", &FixGrid2Index::TryGetMinX, 6, 6.0, false},
      {"min -2", &FixGrid2Index::TryGetMinX, -2, -2.0, false},
      {"max 3", &FixGrid2Index::TryGetMaxX, 3, 4.0, true},
      {"max 4", &FixGrid2Index::TryGetMaxX, 4, 5.0, false},
      {"y centre 1", &FixGrid2Index::TryGetCenterY, 1, 9.0, true},
      {"y min -1", &FixGrid2Index::TryGetMinY, -1, 4.0, false},
      {"y max 1", &FixGrid2Index::TryGetMaxY, 1, 10.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fix64 v;
    EXPECT_EQ((g.*c.read)(c.cell, v), c.inside);
    EXPECT_EQ(v, F(c.value));
  }
}

TEST(FixGrid2IndexTest, CloneClearAndFailures) {
  const FixGrid2Index g = MakeIndex();
  FixGrid2Index copy;
  copy.GenerateGrid(&g);
  EXPECT_EQ(copy.ToString(), g.ToString());
  copy.Reposition(F(-4), F(0), F(0), F(2));
  EXPECT_EQ(g.Min().x, F(0));  // the arrays were cloned, not shared
  EXPECT_EQ(copy.Min().x, F(-4));
  copy.Clear();
  EXPECT_FALSE(copy.IsActive());
  EXPECT_EQ(copy.Count(), 0);
  EXPECT_EQ(copy.Min(), FixedMath::Fix64Vec2::Zeros);
  int32_t gx = 0;
  int32_t gy = 0;
  // On a cleared grid the try lookup answers false, but Reposition throws because there is no grid
  // to move.
  EXPECT_FALSE(copy.TryXYtoGridXY(F(1), F(1), gx, gy));
  EXPECT_THROW(copy.Reposition(F(0), F(0), F(1), F(1)), Orvane::InvalidOperationException);

  // A plain try block is used because the message is checked as well as the type; an exception of
  // another type escapes and fails the test.
  try {
    FixGrid2Index().GenerateGrid(F(0), F(0), F(1), F(1), 0, 3);
    ADD_FAILURE() << "no failure";
  } catch (const Orvane::ArgumentOutOfRangeException& e) {
    EXPECT_STREQ(e.what(), "Number of grid along each edge should be positive.");
  }
  try {
    FixGrid2Index().GenerateGrid(nullptr);
    ADD_FAILURE() << "no failure";
  } catch (const Orvane::ArgumentNullException& e) {
    EXPECT_STREQ(e.what(), "Source of cloning cannot be Null.");
  }
  // A flat axis has cell size Zero: looking up a value outside it divides by zero.
  FixGrid2Index flat;
  flat.GenerateGrid(F(1), F(0), F(1), F(1), 2, 1);
  EXPECT_THROW(flat.TryXYtoGridXY(F(2), F(0.5), gx, gy), Orvane::DivideByZeroException);
}

}  // namespace
