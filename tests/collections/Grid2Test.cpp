/*
 * Exercises a fixed-size two-dimensional container through its flat index, its column/row access
 * and its iterators. The shared grid stores each cell's own flat index, so an expected list of
 * values is also the list of cells visited and their order. Reads of rows, columns and regions are
 * checked in eager and lazy form. Failures are sorted by exception type, as bad positions and
 * reversed ranges raise different ones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "collections/Grid2.h"
#include "fixedmath/Exceptions.h"

namespace {

using VornTool::Collections::Grid2;

// A 3 x 2 grid whose cells hold their own flat index.
Grid2<int> MakeGrid() {
  // The fill function runs once per cell in flat order, so the counter leaves 0, 1, 2 in row 0 and
  // 3, 4, 5 in row 1.
  int next = 0;
  return Grid2<int>(3, 2, [&] { return next++; });
}

TEST(Grid2Test, IndexingAndSizes) {
  Grid2<int> g = MakeGrid();
  // Cells lie row by row: column 2 of row 1 is 2 + 1 * 3 = 5.
  EXPECT_EQ(g.SubToIndex(2, 1), 5);
  EXPECT_EQ(g(2, 1), 5);
  EXPECT_EQ(g[4], 4);
  EXPECT_EQ(g.ColumnSize(), 3);
  EXPECT_EQ(g.RowSize(), 2);
  EXPECT_EQ(g.Length(), 6);
  EXPECT_EQ(g.IndexOf(3), 3);
  EXPECT_EQ(g.IndexOf(9), -1);
  EXPECT_TRUE(g.Contains(0));
  g(0, 1) = 42;
  EXPECT_EQ(g[3], 42);
  EXPECT_THROW(g[6], Orvane::ArgumentOutOfRangeException);
  EXPECT_THROW(g[-1], Orvane::ArgumentOutOfRangeException);
  EXPECT_THROW(g(0, 2), Orvane::ArgumentOutOfRangeException);
  Grid2<std::string*> empty(2, 2);
  EXPECT_EQ(empty[3], nullptr);  // no fill function: cells hold null
}

TEST(Grid2Test, ColumnsRowsAndRegions) {
  const Grid2<int> g = MakeGrid();
  struct Case {
    const char* name;
    std::function<std::vector<int>()> read;
    std::vector<int> cells;
  };
  // Region arguments are first column, last column, first row, last row, with both ends included.
  // (1, 2, 0, 1) therefore reads columns 1 and 2 of rows 0 and 1, giving 1, 2, 4, 5.
  const Case cases[] = {
      {"row 1", [&] { return g.GetRow(1); }, {3, 4, 5}},
      {"row 0", [&] { return g.GetRow(0); }, {0, 1, 2}},
      {"column 2", [&] { return g.GetColumn(2); }, {2, 5}},
      {"region (1, 2, 0, 1)", [&] { return g.GetRegion(1, 2, 0, 1); }, {1, 2, 4, 5}},
      {"single cell", [&] { return g.GetRegion(0, 0, 1, 1); }, {3}},
      {"lazy region", [&] {
         std::vector<int> out;
         for (int c : g.GetRegionEnumerable(0, 1, 0, 1)) out.push_back(c);
         return out;
       },
       {0, 1, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.read(), c.cells);
  }
}

TEST(Grid2Test, Failures) {
  const Grid2<int> g = MakeGrid();
  struct Case {
    const char* name;
    std::function<void()> op;
    const char* argumentMessage;  // null: an out-of-range failure
  };
  const Case cases[] = {
      {"row 2", [&] { g.GetRow(2); }, nullptr},
      {"column 3", [&] { g.GetColumn(3); }, nullptr},
      {"column -1", [&] { g.GetColumn(-1); }, nullptr},
      {"region beyond the grid", [&] { g.GetRegion(0, 3, 0, 0); }, nullptr},
      {"region with max below min", [&] { g.GetRegion(2, 1, 0, 0); }, "Max-value should not be smaller than min-value"},
      {"region with row max below min", [&] { g.GetRegion(0, 0, 1, 0); },
       "Max-value should not be smaller than min-value"},
      {"no rows", [] { Grid2<int>(3, 0); }, nullptr},
      {"no columns", [] { Grid2<int>(0, 1); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.op();
      ADD_FAILURE() << "no failure";
    } catch (const Orvane::ArgumentOutOfRangeException&) {
      // The out-of-range type is caught ahead of the general argument type, so a case that expects
      // a message fails here when the grid reports a bad position instead of a reversed range.
      EXPECT_EQ(c.argumentMessage, nullptr);
    } catch (const Orvane::ArgumentException& e) {
      ASSERT_NE(c.argumentMessage, nullptr);
      EXPECT_STREQ(e.what(), c.argumentMessage);
    }
  }
  try {
    Grid2<int> bad(3, 0);
    ADD_FAILURE() << "no failure";
  } catch (const Orvane::ArgumentOutOfRangeException& e) {
    EXPECT_STREQ(e.what(), "The cols and rows of Grid2 should larger than zero.");
  }
  // The lazy forms check when their walk takes its first step.
  auto lazy = g.GetRowEnumerable(7);
  EXPECT_THROW(lazy.begin(), Orvane::ArgumentOutOfRangeException);
}

TEST(Grid2Test, CopyToAndEnumeration) {
  const Grid2<int> g = MakeGrid();
  std::vector<int> all(g.begin(), g.end());
  EXPECT_EQ(all, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // Seven slots hold the six cells when copying starts at 1, and slot 0 keeps its -1. Starting at
  // 2 would need eight slots, so that copy is refused.
  std::vector<int> target(7, -1);
  g.CopyTo(target, 1);
  EXPECT_EQ(target, (std::vector<int>{-1, 0, 1, 2, 3, 4, 5}));
  EXPECT_THROW(g.CopyTo(target, 2), Orvane::ArgumentException);
}

}  // namespace
