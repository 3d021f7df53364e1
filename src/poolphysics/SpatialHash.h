#pragma once
// SpatialHash<Titem>: the facade of a broad phase for plain items. Its
// GridXZAdapter gives a grid of some other entry type (the step engine's
// containers) to callers that think in the items themselves (table bodies):
// the mirror pools' single-ball tests ask the pool engine's adapter for the
// bodies near a ball.

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "collections/InsertionOrderedSet.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/GridXZ.h"

namespace FixedPhysics {

template <class Titem>
class SpatialHash {
 public:
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec3 = FixedMath::Fix64Vec3;
  using ItemSet = VornTool::Collections::InsertionOrderedSet<Titem*>;
  using ItemList = std::vector<Titem*>;
  using Predicate = std::function<bool(Titem*)>;
  using Comparison = std::function<int(Titem*, Titem*)>;
  // (item, column index, row index); nothing uses it.
  using FilterFn = std::function<bool(Titem*, int, int)>;

  template <class Tsource>
  class GridXZAdapter;

  SpatialHash(const SpatialHash&) = delete;
  SpatialHash& operator=(const SpatialHash&) = delete;
  virtual ~SpatialHash() = default;

  virtual bool InstallGrid(const Fix64Vec3& min, const Fix64Vec3& max, Fix64 cellSize) = 0;
  virtual bool Uninstall() = 0;
  virtual void CustomUpdate() = 0;
  virtual void CustomUpdate(const Predicate& match) = 0;
  virtual void UpdateAll() = 0;
  virtual void ClearAllDynamicObjects() = 0;
  virtual void ClearAllStaticObjects() = 0;
  virtual void RegisterObject(Titem* item) = 0;
  virtual void RegisterObject(std::span<Titem* const> items) = 0;
  virtual void UnRegisterObject(Titem* item) = 0;
  virtual void UnRegisterObject(std::span<Titem* const> items) = 0;
  virtual void DebugDraw() = 0;
  // Adds the items near obj to the collection, in the broad phase's order.
  virtual void GetInsertTestList(Titem* obj, ItemSet& collections) = 0;
  virtual void GetInsertTestList(Titem* obj, ItemList& collections) = 0;
  // The same into the list, then the list sorted with the comparison.
  virtual void GetInsertTestList(Titem* obj, ItemList& cacheList, const Comparison& comparison) = 0;
  virtual void RefreshIdsOfObjectWithoutBucket(Titem* item) = 0;

  // A new adapter over the grid `source` (not owned; it must outlive the
  // adapter): getLayer names an item's layer, convFn1 turns an entry into
  // its item and convFn2 an item into its entry.
  template <class Tsource>
  static std::unique_ptr<SpatialHash> GetAdapter(GridXZ<Tsource>& source, std::function<int(Titem*)> getLayer,
                                                 std::function<Titem*(Tsource*)> convFn1,
                                                 std::function<Tsource*(Titem*)> convFn2) {
    return std::make_unique<GridXZAdapter<Tsource>>(source, std::move(getLayer), std::move(convFn1),
                                                    std::move(convFn2));
  }

 protected:
  SpatialHash() = default;
};

template <class Titem>
template <class Tsource>
class SpatialHash<Titem>::GridXZAdapter : public SpatialHash<Titem> {
 public:
  using Base = SpatialHash<Titem>;
  using typename Base::Comparison;
  using typename Base::ItemList;
  using typename Base::ItemSet;
  using typename Base::Predicate;

  GridXZAdapter(GridXZ<Tsource>& core_, std::function<int(Titem*)> getLayer, std::function<Titem*(Tsource*)> conv1,
                std::function<Tsource*(Titem*)> conv2)
      : core(core_), GetLayer(std::move(getLayer)), convFn1(std::move(conv1)), convFn2(std::move(conv2)) {}

  // The grid's owner sets its region and registers its entries, so the
  // adapter leaves those alone.
  bool InstallGrid(const FixedMath::Fix64Vec3&, const FixedMath::Fix64Vec3&, FixedMath::Fix64) override {
    return false;
  }
  bool Uninstall() override { return true; }
  void UpdateAll() override { core.Update(); }
  void CustomUpdate() override {}
  void CustomUpdate(const Predicate&) override {}
  void ClearAllDynamicObjects() override {}
  void ClearAllStaticObjects() override {}
  void RegisterObject(Titem*) override {}
  void RegisterObject(std::span<Titem* const>) override {}
  void UnRegisterObject(Titem*) override {}
  void UnRegisterObject(std::span<Titem* const>) override {}
  void DebugDraw() override { core.DrawGizmos(); }

  // Every item of any layer linked to a cell under obj's current box.
  void GetInsertTestList(Titem* obj, ItemSet& collections) override {
    FillCache(obj);
    for (Tsource* entry : cacheItem) collections.Add(convFn1(entry));
  }
  void GetInsertTestList(Titem* obj, ItemList& collections) override {
    FillCache(obj);
    for (Tsource* entry : cacheItem) collections.push_back(convFn1(entry));
  }
  void GetInsertTestList(Titem* obj, ItemList& cacheList, const Comparison& comparison) override {
    GetInsertTestList(obj, cacheList);
    if (comparison) {
      std::stable_sort(cacheList.begin(), cacheList.end(),
                       [&comparison](Titem* a, Titem* b) { return comparison(a, b) < 0; });
    }
  }

  // Re-links only the entry of this item in its layer.
  void RefreshIdsOfObjectWithoutBucket(Titem* item) override {
    if (item == nullptr) return;
    Tsource* entry = convFn2(item);
    core.Update(GetLayer(item), [entry](Tsource* candidate) { return candidate == entry; });
  }

 private:
  void FillCache(Titem* obj) {
    cacheItem.Clear();
    if (obj == nullptr) return;
    core.GetContains(cacheItem, obj->Bound());
  }

  GridXZ<Tsource>& core;
  VornTool::Collections::InsertionOrderedSet<Tsource*> cacheItem;
  std::function<int(Titem*)> GetLayer;
  std::function<Titem*(Tsource*)> convFn1;
  std::function<Tsource*(Titem*)> convFn2;
};

}  // namespace FixedPhysics
