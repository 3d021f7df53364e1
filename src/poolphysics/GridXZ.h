#pragma once
// GridXZ<Titem>: the broad phase of the step engine. A uniform grid of
// square-footed cells over the table plane (XZ; y is ignored) holding several
// independent layers of items. Each item is linked to every cell its box
// covers; a query asks which items of a layer share a cell with an item, or
// lie in the cells under a box, so that only nearby pairs are tested.
//
// Items are held by pointer (Titem*) and must offer `Bound()`, a pointer to
// their box (null for an item without a box, which links to no cell). The
// grid never owns them.
//
// Orders: the layer map and each layer's item map enumerate in insertion
// order, an entry added after removals taking the place of the most recently
// removed entry; each cell lists its items in linking order. Every order of
// the queries follows from these, never from hash values or addresses, so
// two peers that made the same calls see the same orders.
//
// Cells: cell (x, z), 0 <= x < cols, 0 <= z < rows, has the id x + z * cols.
// A box covers the cells from the column of its Min.x to that of its Max.x
// and from the row of its Min.z to that of its Max.z, each clamped onto the
// grid, so a box outside the region falls onto the border cells and a Max
// lying exactly on a border counts the cell beyond it. An item's cells are
// those it was last linked to, not recomputed from its current box.
//
// Reuse: cell lists and linker lists keep their storage; linker lists come
// from and return to the recycle can of id lists. Once warm, re-linking and
// the queries allocate nothing.
//
// Re-linking a layer gives the cells that a full re-link in map order gives,
// with less work: a box with the corners its item's cells were found from
// covers the same cells (the cells follow from the corners and the region
// alone), so its cell ids are kept without the divisions that find them;
// and when no item's cell ids changed and the cells already list their items
// in map order, as the last full re-link left them, the cells are kept as
// they are. Anything else that touches the cells (an item linked or
// unlinked on its own, a new region) clears that mark.
//
// Main thread only.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <ranges>
#include <string>
#include <utility>
#include <vector>

#include "collections/InsertionOrderedMap.h"
#include "collections/InsertionOrderedSet.h"
#include "collections/RecycleCan.h"
#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/Region3/IFixAABB3.h"

namespace FixedPhysics {

template <class Titem>
class GridXZ {
 public:
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec3 = FixedMath::Fix64Vec3;
  using IFixAABB3 = FixedMath::Region3::IFixAABB3;
  // The ids of the cells an item is linked to, and the corners of the box
  // they were found from (none when the item was linked without a box).
  class LinkerList {
   public:
    std::vector<int> ids;
    Fix64Vec3 boxMin;
    Fix64Vec3 boxMax;
    bool fromBox = false;

    void clear() {
      ids.clear();
      fromBox = false;
    }
    void push_back(int id) { ids.push_back(id); }
    std::vector<int>::const_iterator begin() const { return ids.begin(); }
    std::vector<int>::const_iterator end() const { return ids.end(); }
    // Whether the ids were found from a box with these corners.
    bool FoundFrom(const IFixAABB3& box) const { return fromBox && box.Min() == boxMin && box.Max() == boxMax; }
  };
  using ItemSet = VornTool::Collections::InsertionOrderedSet<Titem*>;
  using ItemList = std::vector<Titem*>;
  using Predicate = std::function<bool(Titem*)>;
  using Comparison = std::function<int(Titem*, Titem*)>;
  template <class Tv>
  using GridValueFn = std::function<Tv(int x, int z)>;

  // One layer: its registered items with their linker lists (the ids of the
  // cells each is linked to) and, once cells exist, one item list per cell.
  class Layer {
   public:
    VornTool::Collections::InsertionOrderedMap<Titem*, std::unique_ptr<LinkerList>> itemCell;
    std::vector<std::vector<Titem*>> grids;
    // Whether the cell lists have been made (they may be made empty).
    bool hasCells = false;
    // Whether each cell lists its items in map order, as a full re-link
    // leaves them.
    bool inMapOrder = false;

    int ItemCount() const { return itemCell.Count(); }
    int CellCount() const { return static_cast<int>(grids.size()); }
    // "Layer: {0} items in {1} grids".
    std::string ToString() const {
      return "Layer: " + std::to_string(ItemCount()) + " items in " + std::to_string(CellCount()) + " grids";
    }
  };

  // The cell ids a box covers: x from x0 to x1 and, inside, z from z0 to z1.
  class CellRange {
   public:
    class iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = int;
      using difference_type = std::ptrdiff_t;
      using pointer = const int*;
      using reference = int;

      iterator() = default;
      iterator(const CellRange* range, int x, int z) : range_(range), x_(x), z_(z) {}
      int operator*() const { return x_ + z_ * range_->cols_; }
      int X() const { return x_; }
      int Z() const { return z_; }
      iterator& operator++() {
        if (++z_ > range_->z1_) {
          z_ = range_->z0_;
          ++x_;
        }
        return *this;
      }
      iterator operator++(int) {
        iterator t = *this;
        ++*this;
        return t;
      }
      friend bool operator==(const iterator& a, const iterator& b) { return a.x_ == b.x_ && a.z_ == b.z_; }

     private:
      const CellRange* range_ = nullptr;
      int x_ = 0;
      int z_ = 0;
    };

    CellRange() = default;
    CellRange(int x0, int x1, int z0, int z1, int cols)
        : x0_(x0), x1_(x1), z0_(z0), z1_(z1), cols_(cols), empty_(x1 < x0 || z1 < z0) {}
    iterator begin() const { return empty_ ? end() : iterator(this, x0_, z0_); }
    iterator end() const { return iterator(this, empty_ ? x0_ : x1_ + 1, z0_); }

   private:
    int x0_ = 0;
    int x1_ = -1;
    int z0_ = 0;
    int z1_ = -1;
    int cols_ = 0;
    bool empty_ = true;
  };

  // The most cells a grid deploys, whatever region it is given: every layer
  // holds one list per cell (24 bytes each when empty), so this keeps a layer
  // under 7 MB. A table of the largest accepted size (table files keep every
  // body within 256 units of the centre and radii within 64) needs fewer than
  // 70,000 cells of the step engine's 2.5-unit size.
  static constexpr int64_t kMaxCells = int64_t{1} << 18;

  GridXZ() = default;
  GridXZ(const GridXZ&) = delete;
  GridXZ& operator=(const GridXZ&) = delete;
  virtual ~GridXZ() = default;

  // ---- region and cells -------------------------------------------------------

  bool IsGridDeployed() const { return hasGrid; }
  int Cols() const { return cols; }
  int Rows() const { return rows; }
  int Len() const { return len; }
  const std::vector<Fix64>& GridX() const { return gridX; }
  const std::vector<Fix64>& GridZ() const { return gridZ; }
  Fix64Vec3 MinXZ() const { return minXZ; }
  Fix64Vec3 MaxXZ() const { return maxXZ; }
  Fix64Vec3 CellXZ() const { return cellXZ; }

  // Cells of size cellSize from min to max (rounded up to whole cells in x
  // and z), then every layer's items linked to them. A cell size that is not
  // positive, a region without a whole cell in x or z, or one of more than
  // kMaxCells cells raises ArgumentException and leaves the grid as it was.
  void SetRegion(const Fix64Vec3& min, const Fix64Vec3& max, Fix64 cellSize) {
    if (cellSize <= Fix64::Zero) throw Orvane::ArgumentException("Cell size must be positive.", "cellSize");
    const Fix64Vec3 size = max - min;
    const int64_t c = static_cast<int64_t>(Fix64::Ceiling(size.x / cellSize));
    const int64_t r = static_cast<int64_t>(Fix64::Ceiling(size.z / cellSize));
    CheckCellCounts(c, r);
    RemoveGrids();
    const Fix64Vec3 cellVolume = Fix64Vec3::Ones * cellSize;
    SetGridCore(min, cellVolume, static_cast<int>(c), static_cast<int>(r));
    DeployAndLinkAll();
  }

  // The region of another grid, then every layer's items linked to it.
  void SetRegion(const GridXZ& other) {
    if (&other == this) return;
    RemoveGrids();
    SetGridCore(other);
    DeployAndLinkAll();
  }

  // Sets the region directly; the layers get new empty cells and their items
  // stay registered but unlinked until the next update.
  void SetGrid(const Fix64Vec3& offset, const Fix64Vec3& cellVolume, int cols_, int rows_) {
    CheckCellCounts(cols_, rows_);
    RemoveGrids();
    SetGridCore(offset, cellVolume, cols_, rows_);
    DeployAll();
  }
  void SetGrid(const GridXZ& other) {
    if (&other == this) return;
    RemoveGrids();
    SetGridCore(other);
    DeployAll();
  }

  // Unlinks everything; the items stay registered.
  void RemoveGrids() {
    if (!hasGrid) return;
    hasGrid = false;
    for (auto& entry : layers) {
      Layer& layer = *entry.second;
      for (auto& cell : layer.grids) cell.clear();
      for (auto& item : layer.itemCell) item.second->clear();
      layer.inMapOrder = false;
    }
  }

  // Gives the layer len new empty cell lists.
  void DeployGrid(Layer& layer) {
    layer.grids.assign(static_cast<std::size_t>(len), {});
    layer.hasCells = true;
    layer.inMapOrder = false;
  }

  // clamp(integer part of ((value - offset) / interval), lo, hi), the lower
  // bound tested first; the integer part rounds toward minus infinity.
  static int GetReducePosition(Fix64 value, Fix64 offset, Fix64 interval, int lo, int hi) {
    const int64_t i = static_cast<int64_t>((value - offset) / interval);
    if (i < lo) return lo;
    if (i > hi) return hi;
    return static_cast<int>(i);
  }

  int XZtoId(int x, int z) const { return x + z * cols; }

  // The ids of the cells the box covers (none without cells).
  CellRange GetOverlapCellsId(const IFixAABB3& box) const {
    if (!hasGrid || len <= 0) return CellRange();
    const Fix64Vec3 mn = box.Min();
    const Fix64Vec3 mx = box.Max();
    const int x0 = GetReducePosition(mn.x, minXZ.x, cellXZ.x, 0, cols - 1);
    const int x1 = GetReducePosition(mx.x, minXZ.x, cellXZ.x, 0, cols - 1);
    const int z0 = GetReducePosition(mn.z, minXZ.z, cellXZ.z, 0, rows - 1);
    const int z1 = GetReducePosition(mx.z, minXZ.z, cellXZ.z, 0, rows - 1);
    return CellRange(x0, x1, z0, z1, cols);
  }

  // fn(x, z) of each covered cell, in the order of GetOverlapCellsId.
  template <class Tv>
  std::vector<Tv> GetOverlapCellsProperty(const IFixAABB3& box, const GridValueFn<Tv>& fn) const {
    std::vector<Tv> values;
    if (!fn) return values;
    const CellRange range = GetOverlapCellsId(box);
    for (auto it = range.begin(); it != range.end(); ++it) values.push_back(fn(it.X(), it.Z()));
    return values;
  }

  bool IsLayerDeployed(int layerId) const { return layers.ContainsKey(layerId); }
  int LayerCount() const { return layers.Count(); }
  // The layer of that id, or null.
  const Layer* GetLayer(int layerId) const {
    const auto* found = layers.Find(layerId);
    return found != nullptr ? found->get() : nullptr;
  }

  // Forgets everything but the grid object itself.
  void Release() {
    hasGrid = false;
    for (auto& entry : layers) {
      entry.second->itemCell.Clear();
      entry.second->grids.clear();
      entry.second->hasCells = false;
    }
    layers.Clear();
    gridX.clear();
    gridZ.clear();
    cols = rows = len = 0;
  }

  // "[Grid Hash] Cell# = {0}x{1}".
  std::string ToString() const {
    return "[Grid Hash] Cell# = " + std::to_string(cols) + "x" + std::to_string(rows);
  }
  void DrawGizmos() const {}

  // ---- items ------------------------------------------------------------------

  // Registers the item in the layer (made when absent) and links it when cells
  // exist. A null item is ignored.
  void AddToLayer(int layerId, Titem* item) {
    if (item == nullptr) return;
    AddItemToLayerBase(GetOrMakeLayer(layerId), item);
  }
  template <std::ranges::input_range R>
  void AddToLayer(int layerId, R&& items) {
    for (Titem* item : items) AddToLayer(layerId, item);
  }

  bool RemoveFromLayer(int layerId, Titem* item) {
    Layer* layer = FindLayer(layerId);
    if (layer == nullptr || item == nullptr) return false;
    return RemoveItemFromLayerBase(*layer, item);
  }
  template <std::ranges::input_range R>
  void RemoveFromLayer(int layerId, R&& items) {
    Layer* layer = FindLayer(layerId);
    if (layer == nullptr) return;
    for (Titem* item : items) {
      if (item != nullptr) RemoveItemFromLayerBase(*layer, item);
    }
  }

  // False when the item is registered already; else registers it with a
  // linker list and links it when cells exist.
  virtual bool AddItemToLayerBase(Layer& layer, Titem* item) {
    if (item == nullptr || layer.itemCell.ContainsKey(item)) return false;
    std::unique_ptr<LinkerList> linker = TakeLinkerList();
    LinkerList* linkerPtr = linker.get();
    layer.itemCell.Add(item, std::move(linker));
    if (hasGrid) LinkItemBuckets(layer, item, *linkerPtr);
    return true;
  }

  // False when the item is not registered; else unlinks it, unregisters it
  // and gives its linker list back.
  virtual bool RemoveItemFromLayerBase(Layer& layer, Titem* item) {
    if (item == nullptr) return false;
    std::unique_ptr<LinkerList>* found = layer.itemCell.Find(item);
    if (found == nullptr) return false;
    if (hasGrid) BreakLinksBetweenSingleItemAndBuckets(layer, item, **found);
    std::unique_ptr<LinkerList> linker;
    layer.itemCell.Remove(item, linker);
    GiveBackLinkerList(std::move(linker));
    return true;
  }

  // Empties the layer's cells and forgets its items (their linker lists are
  // dropped, not recycled).
  void ClearLayer(int layerId) {
    Layer* layer = FindLayer(layerId);
    if (layer == nullptr) return;
    ClearLayerBase(*layer);
  }
  void ClearAllLayers() {
    for (auto& entry : layers) ClearLayerBase(*entry.second);
  }

  // Re-links every item of every layer (no rule) or only the items the rule
  // selects; nothing without cells.
  void Update(const Predicate& rule = {}) {
    if (!hasGrid) return;
    for (auto& entry : layers) UpdateLayer(*entry.second, rule);
  }
  void Update(int layerId, const Predicate& rule = {}) {
    if (!hasGrid) return;
    if (Layer* layer = FindLayer(layerId)) UpdateLayer(*layer, rule);
  }
  template <std::ranges::input_range R>
  void Update(R&& layerIds, const Predicate& rule = {}) {
    if (!hasGrid) return;
    for (int layerId : layerIds) {
      if (Layer* layer = FindLayer(layerId)) UpdateLayer(*layer, rule);
    }
  }

  // ---- queries ------------------------------------------------------------------
  // Set outputs ignore repeats and keep first-insertion order. With cells the
  // list outputs never add an item they already hold; without cells they get
  // the layers' items appended as they are.

  // The items of every layer (the main layer too) in the main item's cells.
  void GetOverlapItems(ItemSet& output, int mainLayerId, Titem* mainItem) const {
    const LinkerList* linker = MainLinker(mainLayerId, mainItem);
    if (linker == nullptr) return;
    for (const auto& entry : layers) CollectFromCells(output, *entry.second, *linker);
  }
  // The vice layer's items in the main item's cells.
  void GetOverlapItems(ItemSet& output, int mainLayerId, Titem* mainItem, int viceLayerId) const {
    const LinkerList* linker = MainLinker(mainLayerId, mainItem);
    if (linker == nullptr) return;
    if (const Layer* vice = GetLayer(viceLayerId)) CollectFromCells(output, *vice, *linker);
  }
  template <std::ranges::input_range R>
  void GetOverlapItems(ItemSet& output, int mainLayerId, Titem* mainItem, R&& viceLayerIds) const {
    const LinkerList* linker = MainLinker(mainLayerId, mainItem);
    if (linker == nullptr) return;
    for (int viceLayerId : viceLayerIds) {
      if (const Layer* vice = GetLayer(viceLayerId)) CollectFromCells(output, *vice, *linker);
    }
  }
  // The same as a list: each item once, in the order it is first found.
  void GetOverlapItems(ItemList& output, int mainLayerId, Titem* mainItem, int viceLayerId) const {
    const LinkerList* linker = MainLinker(mainLayerId, mainItem);
    if (linker == nullptr) return;
    if (const Layer* vice = GetLayer(viceLayerId)) CollectFromCells(output, *vice, *linker);
  }
  void GetOverlapItems(ItemList& output, int mainLayerId, Titem* mainItem, int viceLayerId,
                       const Comparison& sortRule) const {
    const LinkerList* linker = MainLinker(mainLayerId, mainItem);
    if (linker == nullptr) return;
    if (const Layer* vice = GetLayer(viceLayerId)) CollectFromCells(output, *vice, *linker);
    SortList(output, sortRule);
  }
  template <std::ranges::input_range R>
  void GetOverlapItems(ItemList& output, int mainLayerId, Titem* mainItem, R&& viceLayerIds,
                       const Comparison& sortRule) const {
    const LinkerList* linker = MainLinker(mainLayerId, mainItem);
    if (linker == nullptr) return;
    for (int viceLayerId : viceLayerIds) {
      if (const Layer* vice = GetLayer(viceLayerId)) CollectFromCells(output, *vice, *linker);
    }
    SortList(output, sortRule);
  }

  // The items of every layer in the cells the box covers; a null box adds
  // nothing.
  void GetContains(ItemSet& output, const IFixAABB3* box) const {
    if (box == nullptr) return;
    for (const auto& entry : layers) CollectUnderBox(output, *entry.second, *box);
  }
  void GetContains(ItemSet& output, const IFixAABB3* box, int viceLayerId) const {
    if (box == nullptr) return;
    if (const Layer* vice = GetLayer(viceLayerId)) CollectUnderBox(output, *vice, *box);
  }
  void GetContains(ItemList& output, const IFixAABB3* box, int viceLayerId) const {
    if (box == nullptr) return;
    if (const Layer* vice = GetLayer(viceLayerId)) CollectUnderBox(output, *vice, *box);
  }
  template <std::ranges::input_range R>
  void GetContains(ItemSet& output, const IFixAABB3* box, R&& viceLayerIds) const {
    if (box == nullptr) return;
    for (int viceLayerId : viceLayerIds) {
      if (const Layer* vice = GetLayer(viceLayerId)) CollectUnderBox(output, *vice, *box);
    }
  }
  template <std::ranges::input_range R>
  void GetContains(ItemList& output, const IFixAABB3* box, R&& viceLayerIds, const Comparison& sortRule) const {
    if (box == nullptr) return;
    for (int viceLayerId : viceLayerIds) {
      if (const Layer* vice = GetLayer(viceLayerId)) CollectUnderBox(output, *vice, *box);
    }
    SortList(output, sortRule);
  }

  // For each cell id in order, the cell's items in cell order (ids outside
  // the layer's cells are skipped).
  template <class Out, std::ranges::input_range R>
  static void GetItemsInIndex(Out& output, const Layer& layer, R&& cellIds) {
    for (int id : cellIds) {
      if (id < 0 || id >= layer.CellCount()) continue;
      for (Titem* item : layer.grids[static_cast<std::size_t>(id)]) AddUnique(output, item);
    }
  }
  // Every registered item of the layer, in map order.
  static void CopyItemsInLayer(ItemList& output, const Layer& layer) {
    for (const auto& entry : layer.itemCell) output.push_back(entry.first);
  }
  template <class Out, std::ranges::input_range R>
  static void AddRange(Out& output, R&& items) {
    for (Titem* item : items) AddPlain(output, item);
  }

  // Whether every item found in any cell of any layer is registered there.
  bool CheckData() const {
    for (const auto& entry : layers) {
      const Layer& layer = *entry.second;
      for (const auto& cell : layer.grids) {
        for (Titem* item : cell) {
          if (!layer.itemCell.ContainsKey(item)) return false;
        }
      }
    }
    return true;
  }

 private:
  static void CheckCellCounts(int64_t c, int64_t r) {
    if (c <= 0 || r <= 0) {
      throw Orvane::ArgumentException("Grid region must hold at least one whole cell in x and in z.");
    }
    if (c > kMaxCells || r > kMaxCells || c * r > kMaxCells) {
      throw Orvane::ArgumentException("Grid region needs " + std::to_string(c) + " x " + std::to_string(r) +
                                      " cells, more than the " + std::to_string(kMaxCells) + " a grid may have.");
    }
  }

  void SetGridCore(const Fix64Vec3& offset, const Fix64Vec3& cellVolume, int cols_, int rows_) {
    cols = cols_;
    rows = rows_;
    hasGrid = true;
    len = cols * rows;
    gridX.assign(static_cast<std::size_t>(cols) + 1, Fix64::Zero);
    gridZ.assign(static_cast<std::size_t>(rows) + 1, Fix64::Zero);
    gridX[0] = offset.x;
    for (std::size_t i = 1; i < gridX.size(); ++i) gridX[i] = gridX[i - 1] + cellVolume.x;
    gridZ[0] = offset.z;
    for (std::size_t i = 1; i < gridZ.size(); ++i) gridZ[i] = gridZ[i - 1] + cellVolume.z;
    cellXZ = Fix64Vec3(cellVolume.x, Fix64::Zero, cellVolume.z);
    minXZ = Fix64Vec3(offset.x, Fix64::Zero, offset.z);
    maxXZ = Fix64Vec3(gridX.back(), Fix64::Zero, gridZ.back());
  }

  void SetGridCore(const GridXZ& other) {
    hasGrid = other.hasGrid;
    cols = other.cols;
    rows = other.rows;
    len = other.len;
    minXZ = other.minXZ;
    maxXZ = other.maxXZ;
    cellXZ = other.cellXZ;
    gridX = other.gridX;
    gridZ = other.gridZ;
  }

  void DeployAll() {
    for (auto& entry : layers) {
      Layer& layer = *entry.second;
      DeployGrid(layer);
      for (auto& item : layer.itemCell) item.second->clear();
    }
  }

  void DeployAndLinkAll() {
    for (auto& entry : layers) {
      DeployGrid(*entry.second);
      if (hasGrid) UpdateLayerCommonBase(*entry.second);
    }
  }

  Layer* FindLayer(int layerId) {
    auto* found = layers.Find(layerId);
    return found != nullptr ? found->get() : nullptr;
  }

  Layer& GetOrMakeLayer(int layerId) {
    if (Layer* layer = FindLayer(layerId)) return *layer;
    auto made = std::make_unique<Layer>();
    Layer& layer = *made;
    if (hasGrid) DeployGrid(layer);
    layers.Add(layerId, std::move(made));
    return layer;
  }

  static std::unique_ptr<LinkerList> TakeLinkerList() {
    using Can = VornTool::Collections::RecycleCan<LinkerList>;
    if (!Can::HasCreator()) Can::SetCreator([] { return std::make_unique<LinkerList>(); });
    std::unique_ptr<LinkerList> linker = Can::GetNew();
    if (linker == nullptr) linker = std::make_unique<LinkerList>();
    return linker;
  }
  static void GiveBackLinkerList(std::unique_ptr<LinkerList> linker) {
    if (linker == nullptr) return;
    linker->clear();
    VornTool::Collections::RecycleCan<LinkerList>::Release(std::move(linker));
  }

  // Whether the layer has cells that match the grid (always so once a region
  // is set; a layer is never read beyond its own cell lists).
  bool LayerHasCells(const Layer& layer) const {
    return hasGrid && layer.hasCells && layer.CellCount() == len;
  }

  void LinkItemBuckets(Layer& layer, Titem* item, LinkerList& linker) {
    linker.clear();
    if (!LayerHasCells(layer)) return;
    const IFixAABB3* box = item->Bound();
    if (box == nullptr) return;
    FindCells(linker, *box);
    for (int id : linker) layer.grids[static_cast<std::size_t>(id)].push_back(item);
    layer.inMapOrder = false;
  }

  // The ids of the cells the box covers, with its corners.
  void FindCells(LinkerList& linker, const IFixAABB3& box) const {
    linker.ids.clear();
    for (int id : GetOverlapCellsId(box)) linker.ids.push_back(id);
    linker.boxMin = box.Min();
    linker.boxMax = box.Max();
    linker.fromBox = true;
  }

  static void BreakLinksBetweenSingleItemAndBuckets(Layer& layer, Titem* item, LinkerList& linker) {
    layer.inMapOrder = false;
    for (int id : linker) {
      if (id < 0 || id >= layer.CellCount()) continue;
      auto& cell = layer.grids[static_cast<std::size_t>(id)];
      auto it = std::find(cell.begin(), cell.end(), item);
      if (it != cell.end()) cell.erase(it);
    }
    linker.clear();
  }

  void UpdateLayer(Layer& layer, const Predicate& rule) {
    if (rule) {
      UpdateLayerSelectBase(layer, rule);
    } else {
      UpdateLayerCommonBase(layer);
    }
  }

  // Empties every cell and links every item again, in map order; see the
  // file comment for the work it spares.
  void UpdateLayerCommonBase(Layer& layer) {
    if (!LayerHasCells(layer)) {
      for (auto& cell : layer.grids) cell.clear();
      for (auto& entry : layer.itemCell) entry.second->clear();
      layer.inMapOrder = false;
      return;
    }
    bool keep = layer.inMapOrder;
    for (auto& entry : layer.itemCell) {
      LinkerList& linker = *entry.second;
      const IFixAABB3* box = entry.first->Bound();
      if (box == nullptr) {
        keep = keep && linker.ids.empty();
        linker.clear();
        continue;
      }
      if (linker.FoundFrom(*box)) continue;
      previousIds.swap(linker.ids);
      FindCells(linker, *box);
      keep = keep && previousIds == linker.ids;
    }
    if (keep) return;
    for (auto& cell : layer.grids) cell.clear();
    for (auto& entry : layer.itemCell) {
      for (int id : *entry.second) layer.grids[static_cast<std::size_t>(id)].push_back(entry.first);
    }
    layer.inMapOrder = true;
  }

  // Unlinks and links again only the selected items, in map order.
  void UpdateLayerSelectBase(Layer& layer, const Predicate& rule) {
    for (auto& entry : layer.itemCell) {
      if (!rule(entry.first)) continue;
      BreakLinksBetweenSingleItemAndBuckets(layer, entry.first, *entry.second);
      LinkItemBuckets(layer, entry.first, *entry.second);
    }
  }

  void ClearLayerBase(Layer& layer) {
    if (hasGrid && len > 0) {
      for (auto& cell : layer.grids) cell.clear();
    }
    layer.itemCell.Clear();
    layer.inMapOrder = false;
  }

  const LinkerList* MainLinker(int mainLayerId, Titem* mainItem) const {
    const Layer* main = GetLayer(mainLayerId);
    if (main == nullptr || mainItem == nullptr) return nullptr;
    const std::unique_ptr<LinkerList>* linker = main->itemCell.Find(mainItem);
    return linker != nullptr ? linker->get() : nullptr;
  }

  static void AddUnique(ItemSet& output, Titem* item) { output.Add(item); }
  static void AddUnique(ItemList& output, Titem* item) {
    if (std::find(output.begin(), output.end(), item) == output.end()) output.push_back(item);
  }
  static void AddPlain(ItemSet& output, Titem* item) { output.Add(item); }
  static void AddPlain(ItemList& output, Titem* item) { output.push_back(item); }

  template <class Out>
  void CollectFromCells(Out& output, const Layer& layer, const LinkerList& cells) const {
    if (!LayerHasCells(layer)) {
      for (const auto& entry : layer.itemCell) AddPlain(output, entry.first);
      return;
    }
    for (int id : cells) {
      if (id < 0 || id >= layer.CellCount()) continue;
      for (Titem* item : layer.grids[static_cast<std::size_t>(id)]) AddUnique(output, item);
    }
  }

  template <class Out>
  void CollectUnderBox(Out& output, const Layer& layer, const IFixAABB3& box) const {
    if (!LayerHasCells(layer)) {
      for (const auto& entry : layer.itemCell) AddPlain(output, entry.first);
      return;
    }
    for (int id : GetOverlapCellsId(box)) {
      for (Titem* item : layer.grids[static_cast<std::size_t>(id)]) AddUnique(output, item);
    }
  }

  static void SortList(ItemList& output, const Comparison& sortRule) {
    if (!sortRule) return;
    std::stable_sort(output.begin(), output.end(), [&sortRule](Titem* a, Titem* b) { return sortRule(a, b) < 0; });
  }

  bool hasGrid = false;
  VornTool::Collections::InsertionOrderedMap<int, std::unique_ptr<Layer>> layers;
  int cols = 0;
  int rows = 0;
  int len = 0;
  std::vector<Fix64> gridX;
  std::vector<Fix64> gridZ;
  Fix64Vec3 minXZ;
  Fix64Vec3 maxXZ;
  Fix64Vec3 cellXZ;
  // The ids an item was linked to before its box moved (scratch of the
  // re-link).
  std::vector<int> previousIds;
};

}  // namespace FixedPhysics
