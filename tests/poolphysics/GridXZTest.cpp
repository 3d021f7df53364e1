// The XZ grid broad phase: region and cell arithmetic, linking, layers,
// queries and their orders.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collections/InsertionOrderedSet.h"
#include "collections/RecycleCan.h"
#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/Region3/FixRegion3.h"
#include "poolphysics/GridXZ.h"

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using FixedMath::Region3::FixRegion3;
using FixedMath::Region3::IFixAABB3;

namespace {

// The grid is given pointers to these items and reads their boxes through Bound, so an item has to
// outlive its registration. Height is zero throughout because cells are laid out in x and z only.
struct GridItem {
  FixRegion3 box;
  GridItem() = default;
  GridItem(float minX, float minZ, float maxX, float maxZ)
      : box(Fix64Vec3(minX, 0.0f, minZ), Fix64Vec3(maxX, 0.0f, maxZ)) {}
  const IFixAABB3* Bound() const { return &box; }
  // Changes the box without telling the grid. The links made from the old box stay until an
  // Update, which several tests below depend on.
  void MoveTo(float minX, float minZ, float maxX, float maxZ) {
    box.SetMinMax(Fix64Vec3(minX, 0.0f, minZ), Fix64Vec3(maxX, 0.0f, maxZ));
  }
};

using Grid = FixedPhysics::GridXZ<GridItem>;
using ItemSet = VornTool::Collections::InsertionOrderedSet<GridItem*>;

// Keeps the cells in the order the grid yields them, since that order is part of what is checked.
std::vector<int> Ids(const Grid& grid, const IFixAABB3& box) {
  std::vector<int> ids;
  for (int id : grid.GetOverlapCellsId(box)) ids.push_back(id);
  return ids;
}

// The set iterates in insertion order, so the vector shows the order in which a query found its
// items.
std::vector<GridItem*> Items(const ItemSet& set) { return std::vector<GridItem*>(set.begin(), set.end()); }

// A region from (0, 0, 0) to (10, 0, 5) in cells of 2.5: four columns, two rows.
class GridFixture : public ::testing::Test {
 protected:
  void SetUp() override { grid.SetRegion(Fix64Vec3(0.0f, 0.0f, 0.0f), Fix64Vec3(10.0f, 0.0f, 5.0f), Fix64(2.5f)); }
  Grid grid;
};

TEST_F(GridFixture, RegionCellCountsAndBorders) {
  EXPECT_TRUE(grid.IsGridDeployed());
  EXPECT_EQ(grid.Cols(), 4);
  EXPECT_EQ(grid.Rows(), 2);
  EXPECT_EQ(grid.Len(), 8);
  // Four columns have five borders, at 0, 2.5, 5, 7.5 and 10. They are compared as raw values so
  // that a rounding slip in a single unit would show.
  const std::vector<int64_t> expectedX = {0, 0x0000000280000000LL, 0x0000000500000000LL, 0x0000000780000000LL,
                                          0x0000000A00000000LL};
  ASSERT_EQ(grid.GridX().size(), expectedX.size());
  for (std::size_t i = 0; i < expectedX.size(); ++i) EXPECT_EQ(grid.GridX()[i].RawValue(), expectedX[i]) << i;
  ASSERT_EQ(grid.GridZ().size(), 3u);
  EXPECT_EQ(grid.GridZ()[2].RawValue(), 0x0000000500000000LL);
  EXPECT_EQ(grid.MaxXZ(), Fix64Vec3(Fix64(10), Fix64(0), Fix64(5)));
  EXPECT_EQ(grid.CellXZ(), Fix64Vec3(Fix64(2.5f), Fix64(0), Fix64(2.5f)));
  EXPECT_EQ(grid.ToString(), "[Grid Hash] Cell# = 4x2");
}

TEST_F(GridFixture, CoveredCellsGoColumnByColumn) {
  struct Case {
    const char* name;
    GridItem item;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {"box across a cell corner", GridItem(2.4f, 2.4f, 2.6f, 2.6f), {0, 4, 1, 5}},
      {"box inside one cell", GridItem(5.5f, 0.5f, 6.0f, 1.0f), {2}},
      {"box left of the region", GridItem(-3.0f, 1.0f, -1.0f, 1.5f), {0}},
      {"box beyond the far border", GridItem(11.0f, 1.0f, 12.0f, 1.5f), {3}},
      {"max exactly on a border counts the next cell", GridItem(4.0f, 0.5f, 5.0f, 1.0f), {1, 2}},
      {"box covering everything", GridItem(-1.0f, -1.0f, 20.0f, 20.0f), {0, 4, 1, 5, 2, 6, 3, 7}},
  };
  for (const Case& c : cases) EXPECT_EQ(Ids(grid, c.item.box), c.ids) << c.name;
}

TEST(GridXZTest, SizeNotAWholeNumberOfCellsRoundsUp) {
  Grid grid;
  grid.SetRegion(Fix64Vec3(0.0f, 0.0f, 0.0f), Fix64Vec3(10.1f, 0.0f, 5.0f), Fix64(2.5f));
  // 10.1 / 2.5 is 4.04, which needs a fifth column. The far border then moves out to 5 * 2.5 =
  // 12.5 rather than staying at 10.1.
  EXPECT_EQ(grid.Cols(), 5);
  EXPECT_EQ(grid.MaxXZ().x.RawValue(), 0x0000000C80000000LL);
}

// A valid region is set first so that each refusal can be checked for side effects: the arguments
// have to be judged before the grid changes anything.
TEST(GridXZTest, RegionWithoutAWholeCellIsRefused) {
  Grid grid;
  grid.SetRegion(Fix64Vec3(0.0f, 0.0f, 0.0f), Fix64Vec3(10.0f, 0.0f, 5.0f), Fix64(2.5f));
  // Zero width leaves no column, whatever the depth is.
  EXPECT_THROW(grid.SetRegion(Fix64Vec3(0.0f, 0.0f, 0.0f), Fix64Vec3(0.0f, 0.0f, 5.0f), Fix64(2.5f)),
               Orvane::ArgumentException);
  // A cell size of zero would otherwise end up as a divisor.
  EXPECT_THROW(grid.SetRegion(Fix64Vec3(0.0f, 0.0f, 0.0f), Fix64Vec3(10.0f, 0.0f, 5.0f), Fix64(0)),
               Orvane::ArgumentException);
  // Swapped corners give negative sizes on both axes.
  EXPECT_THROW(grid.SetRegion(Fix64Vec3(10.0f, 0.0f, 5.0f), Fix64Vec3(0.0f, 0.0f, 0.0f), Fix64(1)),
               Orvane::ArgumentException);
  // The grid keeps its region.
  EXPECT_TRUE(grid.IsGridDeployed());
  EXPECT_EQ(grid.Cols(), 4);
}

// Each case asks for more cells than a grid may have; the grid keeps the
// region it had and deploys nothing larger.
TEST(GridXZTest, RegionOfTooManyCellsIsRefused) {
  struct Case {
    const char* name;
    float minX, minZ, maxX, maxZ, cell;
  } cases[] = {
      {"a pocket far out in x", -1048576.0f, -20.0f, 20.0f, 20.0f, 2.5f},
      {"far out in both", -8388608.0f, -8388608.0f, 20.0f, 20.0f, 2.5f},
      {"just over the cap", 0.0f, 0.0f, 513.0f, 512.0f, 1.0f},
      {"one row too long", 0.0f, 0.0f, 262145.0f, 1.0f, 1.0f},
      {"tiny cells", 0.0f, 0.0f, 10.0f, 10.0f, 0.001f},
  };
  // The cap is 2^18 = 262144 cells. 513 by 512 makes 262656, and the single row of 262145 is over
  // by one. The far corner in both axes needs over three million cells each way, a product that
  // does not fit in a 32-bit int.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid grid;
    grid.SetRegion(Fix64Vec3(0.0f, 0.0f, 0.0f), Fix64Vec3(10.0f, 0.0f, 5.0f), Fix64(2.5f));
    EXPECT_THROW(grid.SetRegion(Fix64Vec3(c.minX, 0.0f, c.minZ), Fix64Vec3(c.maxX, 0.0f, c.maxZ), Fix64(c.cell)),
                 Orvane::ArgumentException);
    EXPECT_EQ(grid.Cols(), 4);
    EXPECT_EQ(grid.Rows(), 2);
    // SetGrid takes the cell counts directly, so it needs the same limit: 1024 * 512 is 524288,
    // twice the cap.
    EXPECT_THROW(grid.SetGrid(Fix64Vec3(c.minX, 0.0f, c.minZ), Fix64Vec3::Ones, 1 << 10, 1 << 9),
                 Orvane::ArgumentException);
  }
  // The cap itself is allowed.
  Grid grid;
  grid.SetRegion(Fix64Vec3(0.0f, 0.0f, 0.0f), Fix64Vec3(512.0f, 0.0f, 512.0f), Fix64(1));
  // 512 * 512 is exactly 2^18, so the limit is inclusive.
  EXPECT_EQ(grid.Len(), 1 << 18);
}

// The index is the offset divided by the cell size and floored, then raised to lo, then cut to hi.
// -0.1 floors to -1 and is raised to 0; 9.99 / 2.5 is 3.996 and gives 3. The last row has an empty
// range: 0 is raised to 0 and then cut to -1. Clamping in the other order would give 0.
TEST(GridXZTest, ReducePositionFloorsAndClampsLowerBoundFirst) {
  struct Case {
    float value;
    int lo, hi;
    int expected;
  };
  const Case cases[] = {{2.4f, 0, 3, 0}, {2.5f, 0, 3, 1}, {-0.1f, 0, 3, 0}, {9.99f, 0, 3, 3}, {100.0f, 0, 3, 3},
                        {-100.0f, 0, 3, 0}, {1.0f, 0, -1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(Grid::GetReducePosition(Fix64(c.value), Fix64(0), Fix64(2.5f), c.lo, c.hi), c.expected) << c.value;
  }
}

TEST_F(GridFixture, ItemsRegisterOnceAndUnregisteredRemovalFails) {
  GridItem a(1.0f, 1.0f, 1.5f, 1.5f);
  GridItem stranger(1.0f, 1.0f, 1.5f, 1.5f);
  grid.AddToLayer(0, &a);
  // A second add of the same pointer must neither count twice nor enter the cell list twice.
  grid.AddToLayer(0, &a);
  const Grid::Layer* layer = grid.GetLayer(0);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->ItemCount(), 1);
  EXPECT_EQ(layer->grids[0].size(), 1u);
  EXPECT_EQ(layer->ToString(), "Layer: 1 items in 8 grids");
  // The stranger has the same box as a, but items are told apart by address.
  EXPECT_FALSE(grid.RemoveFromLayer(0, &stranger));
  // A layer that was never used gives a plain false, with no error.
  EXPECT_FALSE(grid.RemoveFromLayer(7, &a));
  EXPECT_TRUE(grid.RemoveFromLayer(0, &a));
  EXPECT_EQ(layer->ItemCount(), 0);
  EXPECT_TRUE(layer->grids[0].empty());
  EXPECT_TRUE(grid.CheckData());
}

// Overlap here means sharing a cell, not touching: main ends at x = 1.5 and near starts at 2.0,
// yet each is a candidate for the other through cell 0. An exact test has to follow such a query.
TEST_F(GridFixture, OverlapQueriesFindItemsSharingACell) {
  GridItem main(1.0f, 1.0f, 1.5f, 1.5f);      // cell 0
  GridItem near(2.0f, 0.5f, 3.0f, 1.0f);      // cells 0 and 1
  GridItem far(8.0f, 3.0f, 9.0f, 4.0f);       // cell 7
  GridItem otherLayer(0.5f, 0.5f, 0.6f, 0.6f);  // cell 0, layer 1
  grid.AddToLayer(0, &main);
  grid.AddToLayer(0, &near);
  grid.AddToLayer(0, &far);
  grid.AddToLayer(1, &otherLayer);

  ItemSet same;
  // The first layer says where the item is registered and the last one where to look. The item
  // itself is part of its own result.
  grid.GetOverlapItems(same, 0, &main, 0);
  EXPECT_EQ(Items(same), (std::vector<GridItem*>{&main, &near}));

  ItemSet all;
  // Without a target layer the layers are searched in turn, so the item of layer 1 follows those
  // of layer 0.
  grid.GetOverlapItems(all, 0, &main);
  EXPECT_EQ(Items(all), (std::vector<GridItem*>{&main, &near, &otherLayer}));

  ItemSet listed;
  // The listed layers are searched in the given order, and 9, which does not exist, is skipped.
  // That puts the layer 1 item in front.
  grid.GetOverlapItems(listed, 0, &main, std::array<int, 3>{1, 9, 0});
  EXPECT_EQ(Items(listed), (std::vector<GridItem*>{&otherLayer, &main, &near}));

  // Four ways to find nothing: an unknown source layer, an item not registered in its source
  // layer, an unknown target layer and a null item. Each must leave the set as it is without
  // throwing.
  ItemSet none;
  grid.GetOverlapItems(none, 5, &main, 0);
  grid.GetOverlapItems(none, 1, &main, 0);  // main is not registered in layer 1
  grid.GetOverlapItems(none, 0, &main, 5);
  grid.GetOverlapItems(none, 0, nullptr, 0);
  EXPECT_TRUE(none.Empty());

  ItemSet boxed;
  const GridItem probe(7.6f, 2.6f, 7.7f, 2.7f);
  // This query takes a bare box, so the probe need not be registered. 7.6 / 2.5 gives column 3 and
  // 2.6 / 2.5 gives row 1, which is cell 3 + 4 = 7, the one that holds far.
  grid.GetContains(boxed, probe.Bound());
  EXPECT_EQ(Items(boxed), (std::vector<GridItem*>{&far}));
  // A null box adds nothing and does not clear what an earlier query put into the set.
  grid.GetContains(boxed, nullptr);
  EXPECT_EQ(boxed.Count(), 1);
}

// Both items lie in cells 0 and 1, so a walk over the cells meets each of them twice. A vector
// does not drop repeats by itself, so the query has to.
TEST_F(GridFixture, ListQueriesSkipRepeatsAndSort) {
  GridItem a(1.0f, 1.0f, 3.0f, 1.5f);  // cells 0 and 1
  GridItem b(2.0f, 0.5f, 3.0f, 1.0f);  // cells 0 and 1
  grid.AddToLayer(0, &a);
  grid.AddToLayer(0, &b);
  std::vector<GridItem*> list;
  // The rule is three-way and puts b first, against the order of adding, so the result shows that
  // sorting took place.
  grid.GetOverlapItems(list, 0, &a, 0, [&b](GridItem* x, GridItem* y) { return x == &b ? -1 : (y == &b ? 1 : 0); });
  EXPECT_EQ(list, (std::vector<GridItem*>{&b, &a}));
}

// Layer order comes from the item map, which reuses the place of the item removed last. With b
// gone, d takes the place between a and c instead of the end.
TEST_F(GridFixture, MapOrderPutsALateItemInTheLatestRemovedPlace) {
  GridItem a(1.0f, 1.0f, 1.2f, 1.2f), b(1.0f, 1.0f, 1.2f, 1.2f), c(1.0f, 1.0f, 1.2f, 1.2f), d(1.0f, 1.0f, 1.2f, 1.2f);
  grid.AddToLayer(0, &a);
  grid.AddToLayer(0, &b);
  grid.AddToLayer(0, &c);
  grid.RemoveFromLayer(0, &b);
  grid.AddToLayer(0, &d);
  // Re-linking lists the cells in map order again, so that the cell query and the plain copy of
  // the layer below must agree.
  grid.Update();
  ItemSet found;
  grid.GetOverlapItems(found, 0, &a, 0);
  EXPECT_EQ(Items(found), (std::vector<GridItem*>{&a, &d, &c}));
  std::vector<GridItem*> copied;
  Grid::CopyItemsInLayer(copied, *grid.GetLayer(0));
  EXPECT_EQ(copied, (std::vector<GridItem*>{&a, &d, &c}));
}

TEST_F(GridFixture, AMovedItemKeepsItsOldCellsUntilRelinked) {
  GridItem mover(1.0f, 1.0f, 1.5f, 1.5f);   // cell 0
  GridItem stay(1.0f, 1.0f, 1.5f, 1.5f);    // cell 0
  GridItem other(8.0f, 3.0f, 9.0f, 4.0f);   // cell 7
  grid.AddToLayer(0, &mover);
  grid.AddToLayer(0, &stay);
  grid.AddToLayer(0, &other);
  // Only the box moves here; the grid still has mover linked in cell 0.
  mover.MoveTo(8.0f, 3.0f, 8.5f, 3.5f);

  ItemSet before;
  // The query goes by the cells stored for mover, not by its box of now, so it still finds stay
  // and misses other.
  grid.GetOverlapItems(before, 0, &mover, 0);
  EXPECT_EQ(Items(before), (std::vector<GridItem*>{&mover, &stay}));

  // Re-linking only the selected item appends it at the end of its new cell.
  grid.Update(0, [&mover](GridItem* item) { return item == &mover; });
  // Mover comes first in the map but arrived late in cell 7, so it stands behind other for now.
  ItemSet after;
  grid.GetOverlapItems(after, 0, &mover, 0);
  EXPECT_EQ(Items(after), (std::vector<GridItem*>{&other, &mover}));

  // A full re-link lists each cell in map order again.
  grid.Update();
  ItemSet relinked;
  grid.GetOverlapItems(relinked, 0, &mover, 0);
  EXPECT_EQ(Items(relinked), (std::vector<GridItem*>{&mover, &other}));
}

// Removing the cells keeps the registrations. With no cells to narrow the search, a query falls
// back to the whole layer, which may report too many items but does not miss one.
TEST_F(GridFixture, WithoutCellsQueriesReturnEveryItemOfTheLayers) {
  GridItem a(1.0f, 1.0f, 1.5f, 1.5f), far(8.0f, 3.0f, 9.0f, 4.0f);
  grid.AddToLayer(0, &a);
  grid.AddToLayer(0, &far);
  grid.RemoveGrids();
  EXPECT_FALSE(grid.IsGridDeployed());
  ItemSet found;
  grid.GetOverlapItems(found, 0, &a, 0);
  EXPECT_EQ(Items(found), (std::vector<GridItem*>{&a, &far}));
  std::vector<GridItem*> list;
  grid.GetContains(list, a.Bound(), 0);
  EXPECT_EQ(list, (std::vector<GridItem*>{&a, &far}));
  // A new region links the registered items again.
  grid.SetRegion(Fix64Vec3(0.0f, 0.0f, 0.0f), Fix64Vec3(10.0f, 0.0f, 5.0f), Fix64(2.5f));
  // With cells back in place, far in cell 7 is no longer a candidate for a in cell 0.
  ItemSet relinked;
  grid.GetOverlapItems(relinked, 0, &a, 0);
  EXPECT_EQ(Items(relinked), (std::vector<GridItem*>{&a}));
}

TEST(GridXZTest, ItemsAddedBeforeARegionAreLinkedWhenItIsSet) {
  Grid grid;
  GridItem a(1.0f, 1.0f, 1.5f, 1.5f), far(8.0f, 3.0f, 9.0f, 4.0f);
  grid.AddToLayer(2, &a);
  grid.AddToLayer(2, &far);
  // The layer exists and remembers its items, but there are no cells yet to link them into.
  EXPECT_EQ(grid.GetLayer(2)->CellCount(), 0);
  grid.SetRegion(Fix64Vec3(0.0f, 0.0f, 0.0f), Fix64Vec3(10.0f, 0.0f, 5.0f), Fix64(2.5f));
  ItemSet found;
  grid.GetOverlapItems(found, 2, &a, 2);
  EXPECT_EQ(Items(found), (std::vector<GridItem*>{&a}));

  Grid copy;
  GridItem b(8.2f, 3.2f, 8.4f, 3.4f);
  copy.AddToLayer(0, &b);
  // far is registered in both grids at once. That works because the links are kept in each grid's
  // layer and not in the item.
  copy.AddToLayer(0, &far);
  // Takes over the region only. The items found below are those added to copy itself, and a, which
  // only the source grid holds, is not among them.
  copy.SetRegion(grid);
  EXPECT_EQ(copy.Cols(), 4);
  ItemSet copied;
  copy.GetOverlapItems(copied, 0, &b, 0);
  EXPECT_EQ(Items(copied), (std::vector<GridItem*>{&b, &far}));
}

TEST_F(GridFixture, ClearAndReleaseForgetItems) {
  GridItem a(1.0f, 1.0f, 1.5f, 1.5f);
  grid.AddToLayer(0, &a);
  grid.AddToLayer(1, &a);
  // Clearing one layer must not touch the same item's registration in another.
  grid.ClearLayer(0);
  EXPECT_EQ(grid.GetLayer(0)->ItemCount(), 0);
  EXPECT_EQ(grid.GetLayer(1)->ItemCount(), 1);
  grid.ClearAllLayers();
  EXPECT_EQ(grid.GetLayer(1)->ItemCount(), 0);
  // Cleared layers stay in place, empty. Release below is what drops them, along with the region.
  EXPECT_EQ(grid.LayerCount(), 2);
  grid.Release();
  EXPECT_EQ(grid.LayerCount(), 0);
  EXPECT_FALSE(grid.IsGridDeployed());
}

TEST_F(GridFixture, LinkerListsAreRecycled) {
  using Can = VornTool::Collections::RecycleCan<Grid::LinkerList>;
  GridItem a(1.0f, 1.0f, 1.5f, 1.5f);
  grid.AddToLayer(0, &a);
  // The pool is static and shared with other tests, so its absolute count says nothing. It is read
  // while a holds its list, and only the difference is checked: one more after the removal, the
  // old count after the list is reused.
  const int before = Can::Count();
  grid.RemoveFromLayer(0, &a);
  EXPECT_EQ(Can::Count(), before + 1);
  grid.AddToLayer(0, &a);
  EXPECT_EQ(Can::Count(), before);
}

TEST_F(GridFixture, CellPropertiesFollowTheCellOrder) {
  const GridItem probe(2.4f, 2.4f, 2.6f, 2.6f);
  // The callback gets column and row, and the results keep the cell order. Columns 0 and 1 with
  // rows 0 and 1 give 0, 1, 10 and 11.
  const std::vector<int> values =
      grid.GetOverlapCellsProperty<int>(probe.box, [](int x, int z) { return x * 10 + z; });
  EXPECT_EQ(values, (std::vector<int>{0, 1, 10, 11}));
}

}  // namespace

namespace {

// Every cell's item list of the layer, cell by cell.
std::vector<std::vector<GridItem*>> CellLists(const Grid& grid, int layerId) {
  // Returns a copy, so a later change to the grid does not alter it. The layer must exist, because
  // the pointer is used directly.
  return grid.GetLayer(layerId)->grids;
}

// A re-link gives the cell lists a fresh grid gives that links the same
// items, in the same map order, at their boxes of now: whatever moved (or
// did not), and however the cells were touched before.
struct RelinkCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  // Gets the grid after a full re-link, with the four items in layer 0, and disturbs it in one
  // way.
  std::function<void(Grid&, std::array<GridItem, 4>&)> change;
};

class RelinkTest : public ::testing::TestWithParam<RelinkCase> {};

TEST_P(RelinkTest, GivesTheCellsOfAFullRelink) {
  // The items cover cell 0, cells 0 and 1, cell 6, and cells 0, 4, 1 and 5. Shared cells matter
  // here: cell 0 starts with three items, so an error in the order of a list can show.
  std::array<GridItem, 4> items = {GridItem(0.5f, 0.5f, 1.5f, 1.5f), GridItem(2.0f, 0.5f, 3.0f, 1.5f),
                                   GridItem(6.0f, 3.0f, 7.0f, 4.0f), GridItem(1.0f, 2.0f, 4.0f, 3.0f)};
  Grid grid;
  grid.SetRegion(Fix64Vec3(0.0f, 0.0f, 0.0f), Fix64Vec3(10.0f, 0.0f, 5.0f), Fix64(2.5f));
  for (GridItem& item : items) grid.AddToLayer(0, &item);
  grid.Update();
  GetParam().change(grid, items);
  // This is the re-link under test. When items[1] has moved to cells 6 and 7, it must come before
  // items[2] in cell 6, because it is earlier in the map. Just appending the moved item would
  // fail.
  grid.Update();

  Grid fresh;
  fresh.SetRegion(Fix64Vec3(0.0f, 0.0f, 0.0f), Fix64Vec3(10.0f, 0.0f, 5.0f), Fix64(2.5f));
  // The fresh grid is filled in the map order of the changed grid, not in array order, since the
  // cell lists follow the map.
  for (const auto& entry : grid.GetLayer(0)->itemCell) fresh.AddToLayer(0, entry.first);
  EXPECT_EQ(CellLists(grid, 0), CellLists(fresh, 0));
  for (const auto& entry : grid.GetLayer(0)->itemCell) {
    // The link is stored in both directions, so each item's own list of cells is compared as well
    // as the cells' lists of items.
    EXPECT_EQ(entry.second->ids, (*fresh.GetLayer(0)->itemCell.Find(entry.first))->ids);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RelinkTest,
    ::testing::Values(
        RelinkCase{"nothing", [](Grid&, std::array<GridItem, 4>&) {}},
        RelinkCase{"moved_within_its_cells",
                   [](Grid&, std::array<GridItem, 4>& items) { items[0].MoveTo(0.25f, 0.25f, 1.25f, 1.25f); }},
        RelinkCase{"moved_to_other_cells",
                   [](Grid&, std::array<GridItem, 4>& items) { items[1].MoveTo(7.0f, 3.0f, 8.0f, 4.0f); }},
        RelinkCase{"moved_off_the_region",
                   [](Grid&, std::array<GridItem, 4>& items) { items[2].MoveTo(12.0f, 6.0f, 13.0f, 7.0f); }},
        RelinkCase{"linked_on_its_own_after_it_moved",
                   [](Grid& grid, std::array<GridItem, 4>& items) {
                     // The new box lies in cell 2, which was empty, and the item leaves cell 0,
                     // where two others stay.
                     items[0].MoveTo(5.5f, 0.5f, 6.5f, 1.5f);
                     // After this the item's stored cells already match its box, so the full
                     // re-link finds it unmoved and must still get the lists right.
                     grid.Update(0, [&items](GridItem* item) { return item == &items[0]; });
                   }},
        RelinkCase{"taken_out_and_put_back",
                   [](Grid& grid, std::array<GridItem, 4>& items) {
                     // Being the last one removed, the item gets its old place in the map back.
                     // Cell 0 must then list it between items[0] and items[3] again.
                     grid.RemoveFromLayer(0, &items[1]);
                     grid.AddToLayer(0, &items[1]);
                   }},
        RelinkCase{"new_region",
                   [](Grid& grid, std::array<GridItem, 4>&) {
                     // For a moment there are only two cells, then eight again. Cell ids kept from
                     // the smaller grid would name the wrong cells, so the links have to be built
                     // anew.
                     grid.SetGrid(Fix64Vec3(0.0f, 0.0f, 0.0f), Fix64Vec3(5.0f, 0.0f, 5.0f), 2, 1);
                     grid.SetRegion(Fix64Vec3(0.0f, 0.0f, 0.0f), Fix64Vec3(10.0f, 0.0f, 5.0f), Fix64(2.5f));
                   }}),
    [](const ::testing::TestParamInfo<RelinkCase>& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
