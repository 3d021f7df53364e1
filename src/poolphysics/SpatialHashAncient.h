#pragma once
// SpatialHashAncient<Titem>: a broad phase that owns its own grid and sorts
// its items into two layers by their kinematic flag: static items (kinematic,
// the table's cushions and pockets) in layer 0, dynamic items (the balls) in
// layer 1. An item's layer is read from its flag at each call, so an item
// whose flag changed after it was registered is looked for in the other
// layer.
//
// Titem offers Bound() (a pointer to its box) and IsKinematic(), as the table
// bodies do. The grid never owns the items. Main thread only.

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "collections/InsertionOrderedSet.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/GridXZ.h"
#include "poolphysics/SpatialHash.h"

namespace FixedPhysics {

template <class Titem>
class SpatialHashAncient : public SpatialHash<Titem> {
 public:
  using Base = SpatialHash<Titem>;
  using typename Base::Comparison;
  using typename Base::ItemList;
  using typename Base::ItemSet;
  using typename Base::Predicate;
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec3 = FixedMath::Fix64Vec3;

  static constexpr int StaticsLayer = 0;
  static constexpr int DynamicLayer = 1;
  static constexpr std::array<int, 2> AllLayers = {0, 1};

  SpatialHashAncient() = default;
  SpatialHashAncient(const Fix64Vec3& min, const Fix64Vec3& max, Fix64 cellSize) { InstallGrid(min, max, cellSize); }

  bool InstallGrid(const Fix64Vec3& min, const Fix64Vec3& max, Fix64 cellSize) override {
    core.SetRegion(min, max, cellSize);
    return true;
  }
  bool Uninstall() override { return true; }

  int GetLayer(Titem* item) const { return item->IsKinematic() ? StaticsLayer : DynamicLayer; }

  void RegisterObject(Titem* item) override {
    if (item == nullptr) return;
    core.AddToLayer(GetLayer(item), item);
  }
  void RegisterObject(std::span<Titem* const> items) override {
    for (Titem* item : items) RegisterObject(item);
  }
  void UnRegisterObject(Titem* item) override {
    if (item == nullptr) return;
    core.RemoveFromLayer(GetLayer(item), item);
  }
  void UnRegisterObject(std::span<Titem* const> items) override {
    for (Titem* item : items) UnRegisterObject(item);
  }

  // Re-links every item of the dynamic layer.
  void CustomUpdate() override { core.Update(DynamicLayer); }
  // Re-links the selected items of every layer.
  void CustomUpdate(const Predicate& match) override { core.Update(match); }
  void UpdateAll() override { core.Update(); }
  void ClearAllDynamicObjects() override { core.ClearLayer(DynamicLayer); }
  void ClearAllStaticObjects() override { core.ClearLayer(StaticsLayer); }

  // The items of both layers in the cells obj was last linked to, in the
  // grid's order; nothing for an object that was never registered.
  void GetInsertTestList(Titem* obj, ItemSet& collections) override {
    if (!FillCache(obj)) return;
    for (Titem* item : cacheItem) collections.Add(item);
  }
  void GetInsertTestList(Titem* obj, ItemList& collections) override {
    if (!FillCache(obj)) return;
    for (Titem* item : cacheItem) collections.push_back(item);
  }
  // The form above into the list, then the list sorted.
  void GetInsertTestList(Titem* obj, ItemList& cacheList, const Comparison& comparison) override {
    GetInsertTestList(obj, cacheList);
    if (comparison) {
      std::stable_sort(cacheList.begin(), cacheList.end(),
                       [&comparison](Titem* a, Titem* b) { return comparison(a, b) < 0; });
    }
  }

  void RefreshIdsOfObjectWithoutBucket(Titem* item) override {
    if (item == nullptr) return;
    core.Update(GetLayer(item), [item](Titem* candidate) { return candidate == item; });
  }

  void DebugDraw() override { core.DrawGizmos(); }
  std::string ToString() const { return core.ToString(); }

  const GridXZ<Titem>& Core() const { return core; }

 private:
  bool FillCache(Titem* obj) {
    cacheItem.Clear();
    if (obj == nullptr) return false;
    core.GetOverlapItems(cacheItem, GetLayer(obj), obj, AllLayers);
    return true;
  }

  GridXZ<Titem> core;
  VornTool::Collections::InsertionOrderedSet<Titem*> cacheItem;
};

}  // namespace FixedPhysics
