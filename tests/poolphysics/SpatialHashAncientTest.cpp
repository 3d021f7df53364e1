// The standalone broad phase: items sorted into a static and a dynamic layer
// by their kinematic flag, in a grid of its own.

#include <gtest/gtest.h>

#include <vector>

#include "collections/InsertionOrderedSet.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/Region3/FixRegion3.h"
#include "poolphysics/SpatialHashAncient.h"

namespace {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using FixedMath::Region3::FixRegion3;
using FixedMath::Region3::IFixAABB3;

struct Item {
  // A flat 1 by 1 square centred on (x, z) with no height: Item(0.5, 0.5) covers 0 to 1 on both
  // axes.
  Item(float x, float z, bool kinematic_) : box(Fix64Vec3(x - 0.5f, 0.0f, z - 0.5f), Fix64Vec3(x + 0.5f, 0.0f, z + 0.5f)), kinematic(kinematic_) {}
  const IFixAABB3* Bound() const { return &box; }
  bool IsKinematic() const { return kinematic; }
  FixRegion3 box;
  bool kinematic;
};

using Hash = FixedPhysics::SpatialHashAncient<Item>;

class Ancient : public ::testing::Test {
 protected:
  Ancient() : hash(Fix64Vec3(-10.0f, 0.0f, -10.0f), Fix64Vec3(10.0f, 0.0f, 10.0f), Fix64(2.5f)) {}
  // The result includes the queried item itself once it is registered.
  std::vector<Item*> Near(Item* item) {
    std::vector<Item*> found;
    hash.GetInsertTestList(item, found);
    return found;
  }
  Hash hash;
  // The first three boxes meet around the origin and so share a cell, while far covers 7.5 to 8.5,
  // several cells of 2.5 away.
  Item wall{0.0f, 0.0f, true};
  Item ball{0.5f, 0.5f, false};
  Item other{0.2f, -0.3f, false};
  Item far{8.0f, 8.0f, false};
};

TEST_F(Ancient, ItemsGoToTheLayerOfTheirFlag) {
  EXPECT_EQ(Hash::StaticsLayer, 0);
  EXPECT_EQ(Hash::DynamicLayer, 1);
  EXPECT_EQ(hash.GetLayer(&wall), 0);
  EXPECT_EQ(hash.GetLayer(&ball), 1);
  Item* items[] = {&wall, &ball, &other, &far, nullptr};
  // The null entry is passed over: four items are counted, one static and three dynamic.
  hash.RegisterObject(items);
  EXPECT_EQ(hash.Core().GetLayer(0)->ItemCount(), 1);
  EXPECT_EQ(hash.Core().GetLayer(1)->ItemCount(), 3);
  // The region is 20 wide on x and z, so cells of 2.5 give 8 per side, and cells of 5 give 4.
  EXPECT_EQ(hash.ToString(), "[Grid Hash] Cell# = 8x8");
  EXPECT_TRUE(hash.InstallGrid(Fix64Vec3(-10.0f, 0.0f, -10.0f), Fix64Vec3(10.0f, 0.0f, 10.0f), Fix64(5)));
  EXPECT_EQ(hash.ToString(), "[Grid Hash] Cell# = 4x4");
  EXPECT_TRUE(hash.Uninstall());
}

TEST_F(Ancient, TheNearItemsComeFromBothLayersInTheGridsOrder) {
  for (Item* item : {&wall, &ball, &other, &far}) hash.RegisterObject(item);
  const std::vector<Item*> near = Near(&ball);
  // Static items come first, then dynamic ones.
  EXPECT_EQ(near, (std::vector<Item*>{&wall, &ball, &other}));
  VornTool::Collections::InsertionOrderedSet<Item*> set;
  hash.GetInsertTestList(&far, set);
  EXPECT_EQ(set.Count(), 1);
  std::vector<Item*> sorted;
  // A negative result sorts first, so dynamic items precede the wall; ball and other compare equal
  // and keep the order they were found in.
  hash.GetInsertTestList(&ball, sorted, [](Item* a, Item* b) { return a->kinematic == b->kinematic ? 0 : (a->kinematic ? 1 : -1); });
  EXPECT_EQ(sorted, (std::vector<Item*>{&ball, &other, &wall}));
  // An object that was never registered finds nothing.
  Item stranger(0.0f, 0.0f, false);
  EXPECT_TRUE(Near(&stranger).empty());
  EXPECT_TRUE(Near(nullptr).empty());
}

TEST_F(Ancient, UpdatesRelinkMovedItemsOfTheChosenLayers) {
  for (Item* item : {&wall, &ball, &far}) hash.RegisterObject(item);
  // Changing a box does not relink the item: queries go by the cells of the last registration or
  // update.
  far.box = FixRegion3(Fix64Vec3(0.0f, 0.0f, 0.0f), Fix64Vec3(1.0f, 0.0f, 1.0f));
  wall.box = FixRegion3(Fix64Vec3(7.5f, 0.0f, 7.5f), Fix64Vec3(8.5f, 0.0f, 8.5f));
  EXPECT_EQ(Near(&ball), (std::vector<Item*>{&wall, &ball}));  // last linked cells
  hash.CustomUpdate();  // the dynamic layer only
  // The wall is still found although its box has moved away, because its static layer was not
  // updated.
  EXPECT_EQ(Near(&ball), (std::vector<Item*>{&wall, &ball, &far}));
  hash.RefreshIdsOfObjectWithoutBucket(&wall);
  EXPECT_EQ(Near(&ball), (std::vector<Item*>{&ball, &far}));
  wall.box = FixRegion3(Fix64Vec3(0.0f, 0.0f, 0.0f), Fix64Vec3(1.0f, 0.0f, 1.0f));
  // The predicate picks single items and reaches the static layer too, so the wall returns.
  hash.CustomUpdate([this](Item* item) { return item == &wall; });
  EXPECT_EQ(Near(&ball), (std::vector<Item*>{&wall, &ball, &far}));
  far.box = FixRegion3(Fix64Vec3(7.5f, 0.0f, 7.5f), Fix64Vec3(8.5f, 0.0f, 8.5f));
  hash.UpdateAll();
  EXPECT_EQ(Near(&ball), (std::vector<Item*>{&wall, &ball}));
}

TEST_F(Ancient, AChangedFlagIsLookedForInTheOtherLayer) {
  hash.RegisterObject(&ball);
  // The layer is chosen from the flag at the time of the call, so the flag must match its value at
  // registration for the removal to work.
  ball.kinematic = true;
  hash.UnRegisterObject(&ball);  // looked for among the static items: nothing changes
  EXPECT_EQ(hash.Core().GetLayer(1)->ItemCount(), 1);
  ball.kinematic = false;
  Item* items[] = {&ball, nullptr};
  hash.UnRegisterObject(items);
  EXPECT_EQ(hash.Core().GetLayer(1)->ItemCount(), 0);
}

TEST_F(Ancient, ClearingALayerLeavesTheOther) {
  for (Item* item : {&wall, &ball, &other}) hash.RegisterObject(item);
  hash.ClearAllDynamicObjects();
  EXPECT_EQ(hash.Core().GetLayer(1)->ItemCount(), 0);
  EXPECT_EQ(hash.Core().GetLayer(0)->ItemCount(), 1);
  hash.ClearAllStaticObjects();
  EXPECT_EQ(hash.Core().GetLayer(0)->ItemCount(), 0);
}

}  // namespace
