/*
 * Checks the integer grid helpers: line walking between cells, a rectangle that orders its bounds,
 * and a value grid that can be inactive. Callbacks and lazy sequences are both covered, and a lazy
 * sequence does its work, and reports its failures, only while it is walked. The value grids are
 * mostly filled with their own flat index, so the numbers read back show which cells were visited
 * and in what order. Rectangles passed to the grid include both corners.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "collections/GridMath2D.h"
#include "collections/IntRect2.h"
#include "collections/ValueGrid2.h"
#include "collections/Vec2Value.h"
#include "fixedmath/Exceptions.h"

namespace {

using VornTool::Grids::GridMath2D;
using VornTool::Grids::IntRect2;
using VornTool::Grids::ValueGrid2;
using VornTool::Grids::Vec2Value;
using Cells = std::vector<std::pair<int, int>>;

// Walks a sequence once and copies what it yields. The decay strips const and reference from the
// element type, which a vector cannot store.
template <class Seq>
auto Collect(const Seq& seq) {
  std::vector<std::decay_t<decltype(*seq.begin())>> out;
  for (const auto& v : seq) out.push_back(v);
  return out;
}

TEST(GridMath2DTest, BresenhamVisitsTheCellsOfTheLine) {
  struct Case {
    int x0, y0, x1, y1;
    Cells cells;
  };
  // Both end points are visited and the longer axis moves one cell per step. From (0, 0) to (3, 1)
  // the row changes between x = 1 and x = 2, and the reversed line visits the same cells
  // backwards. A line whose ends coincide still yields one cell.
  const Case cases[] = {
      {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {2, 2, 2, 2, {{2, 2}}},
      {0, 0, -2, -2, {{0, 0}, {-1, -1}, {-2, -2}}},
      {0, 0, 0, 3, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
      {3, 1, 0, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
    Cells eager;
    // A callback without a result runs at once for each cell. The same call with a function that
    // returns a value gives a sequence instead, and both must agree.
    GridMath2D::Bresenham(c.x0, c.y0, c.x1, c.y1, [&](int x, int y) { eager.emplace_back(x, y); });
    EXPECT_EQ(eager, c.cells);
    Cells lazy;
    for (const auto& cell : GridMath2D::Bresenham(c.x0, c.y0, c.x1, c.y1, [](int x, int y) { return std::make_pair(x, y); })) {
      lazy.push_back(cell);
    }
    EXPECT_EQ(lazy, c.cells);
  }
}

TEST(GridMath2DTest, LazyFormsComputeOnlyWhenWalked) {
  int calls = 0;
  // The line has four cells and results are not cached, so two full walks make 2 * 4 = 8 calls.
  auto seq = GridMath2D::Bresenham(0, 0, 3, 0, [&](int x, int) {
    ++calls;
    return x * 10;
  });
  EXPECT_EQ(calls, 0);
  std::vector<int> first = Collect(seq);
  std::vector<int> second = Collect(seq);  // starts again from the beginning
  EXPECT_EQ(first, (std::vector<int>{0, 10, 20, 30}));
  EXPECT_EQ(second, first);
  EXPECT_EQ(calls, 8);

  // The try form skips the cells whose function answers false.
  auto odd = GridMath2D::Bresenham<std::string>(0, 0, 5, 0, [](int x, int, std::string& v) {
    v = "c" + std::to_string(x);
    return x % 2 == 1;
  });
  std::vector<std::string> kept = Collect(odd);
  EXPECT_EQ(kept, (std::vector<std::string>{"c1", "c3", "c5"}));
  // With every cell refused, begin already has to search forward to the end, or an empty sequence
  // would look as if it held an element.
  auto none = GridMath2D::Bresenham<int>(0, 0, 2, 2, [](int, int, int&) { return false; });
  EXPECT_TRUE(none.begin() == none.end());
}

TEST(IntRect2Test, OrdersItsBounds) {
  // Bounds are ordered per axis: x takes 5 and 2 and stores 2 to 5, while y already arrives as 1
  // to 4.
  const IntRect2 r(5, 1, 2, 4);
  EXPECT_EQ(r.MinX(), 2);
  EXPECT_EQ(r.MinY(), 1);
  EXPECT_EQ(r.MaxX(), 5);
  EXPECT_EQ(r.MaxY(), 4);
  EXPECT_EQ(r, IntRect2(2, 4, 5, 1));
  EXPECT_NE(r, IntRect2(2, 1, 5, 5));
  // Equal rectangles must hash alike, even when built from different corners.
  EXPECT_EQ(r.GetHashCode(), IntRect2(2, 4, 5, 1).GetHashCode());
  EXPECT_EQ(Vec2Value<int>(1, 2, 3), Vec2Value<int>(1, 2, 3));
  EXPECT_NE(Vec2Value<int>(1, 2, 3), Vec2Value<int>(1, 2, 4));
  EXPECT_NE(Vec2Value<int>(1, 2, 3), Vec2Value<int>(2, 1, 3));
}

ValueGrid2<int> Numbered(int column, int row) {
  ValueGrid2<int> g(column, row);
  // Gives each cell its flat index, x + y * column; the column count is captured by value.
  g.Fill([column](int x, int y) { return x + y * column; });
  return g;
}

TEST(ValueGrid2Test, IndexesAndCells) {
  ValueGrid2<int> g = Numbered(3, 2);
  int64_t index = 0;
  EXPECT_TRUE(g.TryXyToIndex(2, 1, index));
  EXPECT_EQ(index, 5);
  EXPECT_EQ(g(2, 1), 5);
  int x = 0;
  int y = 0;
  EXPECT_TRUE(g.TryIndexToXy(5, x, y));
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(2, 1));
  EXPECT_FALSE(g.TryIndexToXy(6, x, y));
  // A failed conversion overwrites the outputs with -1, so the earlier (2, 1) does not linger.
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(-1, -1));
  // x is checked on its own: 3 + 0 * 3 = 3 is a valid flat index, but it belongs to cell (0, 1).
  EXPECT_FALSE(g.TryXyToIndex(3, 0, index));
  EXPECT_EQ(index, -1);
  std::vector<int> all(g.begin(), g.end());
  EXPECT_EQ(all, (std::vector<int>{0, 1, 2, 3, 4, 5}));

  struct Case {
    const char* name;
    std::function<void()> op;
    const char* message;
  };
  // Both accessors are tried for reading and for writing, and each has its own message. The
  // constructor rejects zero as well as negative sizes.
  const Case cases[] = {
      {"index 6", [&] { (void)g[6]; }, "Index is out of range."},
      {"index -1", [&] { g[-1] = 0; }, "Index is out of range."},
      {"x 3", [&] { (void)g(3, 0); }, "XY pair is out of range."},
      {"y -1", [&] { g(0, -1) = 0; }, "XY pair is out of range."},
      {"no rows", [] { ValueGrid2<int>(3, 0); }, "Column and row should be both positive integers."},
      {"negative columns", [] { ValueGrid2<int>(-1, 2); }, "Column and row should be both positive integers."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.op();
      ADD_FAILURE() << "no failure";
    } catch (const Orvane::ArgumentOutOfRangeException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(ValueGrid2Test, ActiveAndInactive) {
  ValueGrid2<int> inactive;
  EXPECT_FALSE(inactive.IsActive());
  // An inactive grid reports -1 rather than 0 for its sizes, and its iterators form an empty
  // range.
  EXPECT_EQ(inactive.Column(), -1);
  EXPECT_EQ(inactive.Count(), -1);
  EXPECT_TRUE(inactive.begin() == inactive.end());

  ValueGrid2<int> source = Numbered(3, 2);
  ValueGrid2<int> copy(&source);
  EXPECT_EQ(copy.Column(), 3);
  EXPECT_EQ(copy(1, 1), 4);
  // Copying from an inactive grid, or from a null pointer, drops the cells held so far and leaves
  // the target inactive.
  copy.Set(&inactive);
  EXPECT_FALSE(copy.IsActive());
  copy.Set(nullptr);
  EXPECT_FALSE(copy.IsActive());

  ValueGrid2<std::string> text;
  text.ConvertFrom(&source, [](const int& v) { return std::to_string(v * 2); });
  EXPECT_EQ(text(2, 1), "10");
  // The source type is spelled out because it cannot be deduced from a null converter. The text
  // grid was active before this call, so the check shows that its old content is dropped.
  text.ConvertFrom<int>(&source, nullptr);  // a missing converter
  EXPECT_FALSE(text.IsActive());
  source.Clear();
  EXPECT_FALSE(source.IsActive());
  EXPECT_EQ(source.Row(), -1);
}

TEST(ValueGrid2Test, RectangleWalks) {
  const ValueGrid2<int> g = Numbered(4, 3);
  std::vector<int> values;
  // The corners become columns 1 to 2 and rows 1 to 2 of a grid four wide, so the first value is 1
  // + 1 * 4 = 5 and the next row starts at 9.
  for (int v : g.GetRectValues(2, 2, 1, 1)) values.push_back(v);  // the corners are ordered first
  EXPECT_EQ(values, (std::vector<int>{5, 6, 9, 10}));
  std::vector<std::pair<int64_t, int>> keyed;
  // The key is the flat index in the whole grid, not the position within the rectangle.
  for (const auto& kv : g.GetRectKeyValues(IntRect2(0, 0, 1, 0))) keyed.push_back(kv);
  EXPECT_EQ(keyed, (std::vector<std::pair<int64_t, int>>{{0, 0}, {1, 1}}));
  std::vector<Vec2Value<int>> cells;
  // Column 3 in rows 1 and 2 holds 3 + 4 = 7 and 3 + 8 = 11.
  for (const auto& c : g.GetRectVec2Values(3, 2, 3, 1)) cells.push_back(c);
  EXPECT_EQ(cells, (std::vector<Vec2Value<int>>{{3, 1, 7}, {3, 2, 11}}));
  std::string seen;
  g.IterateRect(IntRect2(0, 1, 1, 2), [&](int x, int y, const int& v) {
    seen += std::to_string(x) + std::to_string(y) + "=" + std::to_string(v) + " ";
  });
  EXPECT_EQ(seen, "01=4 11=5 02=8 12=9 ");
  seen.clear();
  // Cell (3, 0) has flat index 3 and value 3, so the text is their sum, 6.
  g.IterateRectWithIndex(IntRect2(3, 0, 3, 0), [&](int64_t i, const int& v) { seen += std::to_string(i + v); });
  EXPECT_EQ(seen, "6");
  g.IterateRect(IntRect2(0, 0, 0, 0), nullptr);  // nothing
  // Not clipped: a cell index beyond the values fails instead of reading past them.
  auto beyond = g.GetRectValues(0, 3, 0, 3);
  // Cell (0, 3) would be index 12, one past the twelve values. Building the sequence does not
  // fail; the walk does, hence the throw is expected around Collect.
  EXPECT_THROW(Collect(beyond), Orvane::IndexOutOfRangeException);
}

}  // namespace
