#pragma once
// PhysicsEngineFramework<Titem>: the generic core of the table simulation, a
// fixed-step collision engine.
//
// Items live in named layers; pairs of layers are made collidable; the XZ
// grid finds the candidates of each item; each candidate pair is tested once
// per step for the time of its contact; at most the earliest solid contact
// per item is kept; and the contacts are solved once, in the order they were
// found, by the solving hooks and the concrete engine. Nothing is detected
// again within a step. PushOneFrame advances the engine by one step:
//
//   1. RemoveUnusedObject (the remove rule)   5. SolveCollisions
//   2. OnFrameStart                           6. SummarizeFrame (concrete)
//   3. VelocityIntegration (concrete)         7. OnFrameEnd
//   4. DetectCollisions                       8. FrameEndingCheck (true)
//
// Items are reached by pointer (Titem*) and must offer `Bound()` and
// `IsTrigger()`; the engine never owns them. A contact's time is a fraction
// of the step (0 its start, 1 its end, below 0 an overlap at the start); the
// per-contact hooks get the two items and the time and normal by reference,
// and what a hook changes reaches the later stages of the same contact only.
//
// Numbering: GetRpSetId(a, b) = min + max (max + 1) / 2 numbers an unordered
// pair (layer pairs, item pairs within one layer); GetUniqueId(a, b) =
// b + (a + b)(a + b + 1) / 2 numbers an ordered pair (item pairs of two
// layers, main item first). A flat array of flags per layer pair, indexed
// this way, marks the item pairs still to test in the current step.
//
// Reuse: containers and contact records come from their free lists and go
// back to them; the candidate set, the contact list and the flag arrays keep
// their storage. Once warm, a step allocates nothing.
//
// Main thread only; the hooks run synchronously inside PushOneFrame.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collections/InsertionOrderedSet.h"
#include "collections/IntPair.h"
#include "collections/RecyclableClass.h"
#include "engine/Event.h"
#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/Region3/IFixAABB3.h"
#include "poolphysics/GridXZ.h"
#include "poolphysics/IBoundedItem.h"
#include "poolphysics/ITriggerOrNot.h"
#include "poolphysics/PhysicsConstants.h"

namespace Orvane::PoolPhysics {

namespace EngineDetail {

// The text of an item for the engine's records: its ToString when it has
// one, else a fixed placeholder.
template <class T>
std::string ItemText(const T* item) {
  if (item == nullptr) return "NULL";
  if constexpr (requires { item->ToString(); }) {
    return item->ToString();
  } else {
    return "[Item]";
  }
}

}  // namespace EngineDetail

template <class Titem>
class PhysicsEngineFramework {
 public:
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec3 = FixedMath::Fix64Vec3;
  using IFixAABB3 = FixedMath::Region3::IFixAABB3;

  // ---- nested types -----------------------------------------------------------

  // The engine's wrapper of one item in one layer.
  class Container final : public VornTool::Collections::RecyclableClass<Container>,
                          public FixedPhysics::IBoundedItem,
                          public ITriggerOrNot {
   public:
    Titem* value = nullptr;
    int layerId = -1;    // -1 when free
    int sortedId = -1;   // position number in the layer at the last renumbering; -1 when free

    Container() {
      this->OnRelease.Add(this, [](Container& c) {
        c.value = nullptr;
        c.layerId = -1;
        c.sortedId = -1;
      });
    }

    const IFixAABB3* Bound() const override { return value != nullptr ? value->Bound() : nullptr; }
    bool IsTrigger() const override { return value != nullptr && value->IsTrigger(); }

    Container* Set(Titem* value_, int layerId_, int sortedId_) {
      value = value_;
      layerId = layerId_;
      sortedId = sortedId_;
      return this;
    }

    // "[Contained] {0} = layer#{1}[{2}]".
    std::string ToString() const {
      return "[Contained] " + EngineDetail::ItemText(value) + " = layer#" + std::to_string(layerId) + "[" +
             std::to_string(sortedId) + "]";
    }
  };

  // One contact found in the current step.
  class Collision final : public VornTool::Collections::RecyclableClass<Collision> {
   public:
    Container* main = nullptr;
    Container* vice = nullptr;
    Fix64 timeFactor;
    Fix64Vec3 normal;

    Collision() {
      this->OnRelease.Add(this, [](Collision& c) {
        c.main = nullptr;
        c.vice = nullptr;
      });
    }

    // False when an item is missing; else whether either container is a trigger.
    bool IsTrigger() const {
      if (main == nullptr || vice == nullptr) return false;
      return main->IsTrigger() || vice->IsTrigger();
    }

    Collision* Set(Container* main_, Container* vice_, Fix64 timeFactor_, const Fix64Vec3& normal_) {
      main = main_;
      vice = vice_;
      timeFactor = timeFactor_;
      normal = normal_;
      return this;
    }

    // "{0} vs {1}, timeFactor = {2}, normal = {3}".
    std::string ToString() const {
      return (main != nullptr ? main->ToString() : std::string("NULL")) + " vs " +
             (vice != nullptr ? vice->ToString() : std::string("NULL")) + ", timeFactor = " + timeFactor.ToString() +
             ", normal = " + normal.ToString();
    }
  };

  // The verdict on an existing contact when a new contact of the step arrives.
  enum class ColliCollidingCase : int32_t {
    Ignore = 0,  // drop the new contact
    Cover = 1,   // the new contact replaces the existing one
    Keep = 2,    // both may stay
  };

  // The per-contact hook chains: (main, vice, timeFactor, normal), handlers
  // run in the order they were added.
  using ModifyCollision = ::Engine::Event<Titem*, Titem*, Fix64&, Fix64Vec3&>;
  // One per-contact handler.
  using ModifyCollisionFn = std::function<void(Titem*, Titem*, Fix64&, Fix64Vec3&)>;
  using Comparison = std::function<int(Titem*, Titem*)>;
  using Predicate = std::function<bool(Titem*)>;
  using LayerList = std::vector<Container*>;
  using Grid = FixedPhysics::GridXZ<Container>;

  // The items of one layer, checked when first advanced (see GetLayerItems).
  class LayerItemsView {
   public:
    class iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = Titem*;
      using difference_type = std::ptrdiff_t;
      using pointer = Titem* const*;
      using reference = Titem*;

      iterator() = default;
      iterator(const LayerList* list, std::size_t index) : list_(list), index_(index) {}
      Titem* operator*() const {
        Container* c = (*list_)[index_];
        return c != nullptr ? c->value : nullptr;
      }
      iterator& operator++() {
        ++index_;
        return *this;
      }
      iterator operator++(int) {
        iterator t = *this;
        ++*this;
        return t;
      }
      friend bool operator==(const iterator& a, const iterator& b) { return a.index_ == b.index_; }

     private:
      const LayerList* list_ = nullptr;
      std::size_t index_ = 0;
    };

    LayerItemsView(const PhysicsEngineFramework* engine, int layerId) : engine_(engine), layerId_(layerId) {}
    LayerItemsView(const PhysicsEngineFramework* engine, std::string layerName)
        : engine_(engine), layerName_(std::move(layerName)), byName_(true) {}

    // Checks the layer (failing as ChkLayerId or ChkLayerName do).
    iterator begin() const {
      const int id = byName_ ? engine_->ChkLayerName(layerName_) : (engine_->ChkLayerId(layerId_), layerId_);
      return iterator(&engine_->layers[static_cast<std::size_t>(id)], 0);
    }
    iterator end() const {
      const int id = byName_ ? engine_->ChkLayerName(layerName_) : (engine_->ChkLayerId(layerId_), layerId_);
      const LayerList& list = engine_->layers[static_cast<std::size_t>(id)];
      return iterator(&list, list.size());
    }

   private:
    const PhysicsEngineFramework* engine_;
    int layerId_ = -1;
    std::string layerName_;
    bool byName_ = false;
  };

  // Every collidable (main layer, vice layer) pair, main layers in id order
  // and each one's partners ascending.
  class LayerPairsView {
   public:
    class iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = IntPair;
      using difference_type = std::ptrdiff_t;
      using pointer = const IntPair*;
      using reference = IntPair;

      iterator() = default;
      iterator(const std::vector<std::vector<int>>* matrix, std::size_t main, std::size_t pos)
          : matrix_(matrix), main_(main), pos_(pos) {
        Settle();
      }
      IntPair operator*() const { return IntPair(static_cast<int32_t>(main_), (*matrix_)[main_][pos_]); }
      iterator& operator++() {
        ++pos_;
        Settle();
        return *this;
      }
      iterator operator++(int) {
        iterator t = *this;
        ++*this;
        return t;
      }
      friend bool operator==(const iterator& a, const iterator& b) { return a.main_ == b.main_ && a.pos_ == b.pos_; }

     private:
      void Settle() {
        while (main_ < matrix_->size() && pos_ >= (*matrix_)[main_].size()) {
          ++main_;
          pos_ = 0;
        }
      }
      const std::vector<std::vector<int>>* matrix_ = nullptr;
      std::size_t main_ = 0;
      std::size_t pos_ = 0;
    };

    explicit LayerPairsView(const std::vector<std::vector<int>>* matrix) : matrix_(matrix) {}
    iterator begin() const { return iterator(matrix_, 0, 0); }
    iterator end() const { return iterator(matrix_, matrix_->size(), 0); }

   private:
    const std::vector<std::vector<int>>* matrix_;
  };

  // ---- hooks --------------------------------------------------------------------

  // Raised after an item was added to a layer.
  ::Engine::Event<Titem*> WaitForObjectAdd;
  // Raised when an item leaves a layer (before its container is recycled).
  ::Engine::Event<Titem*> WaitForObjectRemoved;
  // Raised at the start of each step, after the removal step.
  ::Engine::Event<> OnFrameStart;
  // Run for each contact before it is solved.
  ModifyCollision OnColliding;
  // Run for each contact after it is solved.
  ModifyCollision WaitForColliding;
  // Raised at the end of each step.
  ::Engine::Event<> OnFrameEnd;
  // The items to drop at the start of each step; none when empty.
  Predicate RemoveRule;

  // ---- construction -------------------------------------------------------------

  PhysicsEngineFramework() : spatialHash(std::make_unique<Grid>()), deltaTime(PhysicsConstants::FIXED_DELTA_TIME) {}
  PhysicsEngineFramework(const PhysicsEngineFramework&) = delete;
  PhysicsEngineFramework& operator=(const PhysicsEngineFramework&) = delete;
  virtual ~PhysicsEngineFramework() { ReleaseRecords(); }

  // ---- layers -------------------------------------------------------------------

  // Any items of earlier layers are dropped (without events).
  void SetLayersByNames(std::span<const std::string> names) {
    spatialHash->ClearAllLayers();
    ReleaseRecords();
    layerNames.assign(names.begin(), names.end());
    layers.assign(layerNames.size(), {});
    isMovableLayer.assign(layerNames.size(), false);
    layerColliMatrix.assign(layerNames.size(), {});
    const int n = static_cast<int>(layerNames.size());
    chkColliTable.assign(static_cast<std::size_t>(GetRpSetId(n, n)) + 1, {});
    hasLayers = true;
  }
  void SetLayersByNames(std::initializer_list<std::string> names) {
    SetLayersByNames(std::span<const std::string>(names.begin(), names.size()));
  }

  const std::vector<std::string>& LayerNames() const { return layerNames; }
  int LayerCount() const { return static_cast<int>(layers.size()); }

  // The first layer of that name (ordinal comparison), else -1.
  int GetLayerId(std::string_view name) const {
    for (std::size_t i = 0; i < layerNames.size(); ++i) {
      if (layerNames[i] == name) return static_cast<int>(i);
    }
    return -1;
  }

  // Whether the concrete engine integrates and summarises the layer's items.
  // An unknown layer raises IndexOutOfRangeException.
  void EnableLayerUpdate(int layerId, bool enable) {
    CheckIndex(layerId, isMovableLayer.size());
    isMovableLayer[static_cast<std::size_t>(layerId)] = enable;
  }
  void EnableLayerUpdate(std::string_view layerName, bool enable) { EnableLayerUpdate(GetLayerId(layerName), enable); }
  bool IsLayerUpdatable(int layerId) const {
    CheckIndex(layerId, isMovableLayer.size());
    return isMovableLayer[static_cast<std::size_t>(layerId)];
  }

  // A pair is stored once, under its smaller layer id as the main layer. An
  // unknown layer raises IndexOutOfRangeException.
  void EnableLayerPairColli(int a, int b, bool enable) {
    const int main = std::min(a, b);
    const int vice = std::max(a, b);
    if (EnableLayerPairColliBase(main, vice, enable)) {
      auto& partners = layerColliMatrix[static_cast<std::size_t>(main)];
      std::sort(partners.begin(), partners.end());
    }
  }
  void EnableLayerPairColli(std::string_view a, std::string_view b, bool enable) {
    EnableLayerPairColli(GetLayerId(a), GetLayerId(b), enable);
  }
  template <std::ranges::input_range R>
    requires std::convertible_to<std::ranges::range_reference_t<R>, IntPair>
  void EnableLayerPairColli(R&& pairs, bool enable) {
    for (const IntPair& p : pairs) {
      EnableLayerPairColliBase(std::min(p.n1, p.n2), std::max(p.n1, p.n2), enable);
    }
    for (auto& partners : layerColliMatrix) std::sort(partners.begin(), partners.end());
  }
  // Pairs given as arrays of two ids (a shorter array raises
  // IndexOutOfRangeException when it is reached).
  void EnableLayerPairColli(std::span<const std::vector<int32_t>> pairs, bool enable) {
    for (const std::vector<int32_t>& arr : pairs) {
      const IntPair p = IntPair::ArrayToPair(std::span<const int32_t>(arr));
      EnableLayerPairColliBase(std::min(p.n1, p.n2), std::max(p.n1, p.n2), enable);
    }
    for (auto& partners : layerColliMatrix) std::sort(partners.begin(), partners.end());
  }

  // With enable: adds vice to main's partners (false when already there).
  // Without: removes it when present; false in every case.
  bool EnableLayerPairColliBase(int main, int vice, bool enable) {
    CheckIndex(main, layerColliMatrix.size());
    CheckIndex(vice, layerColliMatrix.size());
    auto& partners = layerColliMatrix[static_cast<std::size_t>(main)];
    auto it = std::find(partners.begin(), partners.end(), vice);
    if (enable) {
      if (it != partners.end()) return false;
      partners.push_back(vice);
      return true;
    }
    if (it != partners.end()) partners.erase(it);
    return false;
  }

  // Whether the larger id is a partner of the smaller.
  bool IsLayerCollidable(int a, int b) const {
    const int main = std::min(a, b);
    const int vice = std::max(a, b);
    CheckIndex(main, layerColliMatrix.size());
    const auto& partners = layerColliMatrix[static_cast<std::size_t>(main)];
    return std::find(partners.begin(), partners.end(), vice) != partners.end();
  }

  LayerPairsView EnumerateCollidableLayerPair() const { return LayerPairsView(&layerColliMatrix); }
  void EnumerateCollidableLayerPair(const std::function<void(int, int)>& callback) const {
    if (!callback) return;
    for (std::size_t main = 0; main < layerColliMatrix.size(); ++main) {
      for (int vice : layerColliMatrix[main]) callback(static_cast<int>(main), vice);
    }
  }

  // ---- broad phase --------------------------------------------------------------

  void SetSpatialHashRegion(const Fix64Vec3& min, const Fix64Vec3& max, Fix64 cellSize) {
    spatialHash->SetRegion(min, max, cellSize);
  }
  void SetSpatialHashRegion(const Grid& other) { spatialHash->SetRegion(other); }
  void SetSpatialHashRegion(const PhysicsEngineFramework& other) { spatialHash->SetRegion(*other.spatialHash); }
  const Grid& SpatialGrid() const { return *spatialHash; }
  Grid& SpatialGrid() { return *spatialHash; }

  // ---- sorting ------------------------------------------------------------------

  const Comparison& SortingRule() const { return sortingRule; }
  // Stores the rule and, when there is one, sorts every layer with it and
  // renumbers each layer 0, 1, 2, ... by position.
  void SetSortingRule(Comparison rule) {
    sortingRule = std::move(rule);
    if (!sortingRule) return;
    for (LayerList& layer : layers) SortAndRenumber(layer);
  }
  // The sorting rule applied to the two items; -1 without a rule.
  int CompareContainerByItem(const Container* a, const Container* b) const {
    if (!sortingRule) return -1;
    return sortingRule(a != nullptr ? a->value : nullptr, b != nullptr ? b->value : nullptr);
  }
  void ResortLayer(LayerList& layer) {
    if (sortingRule) SortAndRenumber(layer);
  }

  // ---- items --------------------------------------------------------------------

  bool AddItem(Titem* item, int layerId) {
    if (item == nullptr) return false;
    ChkLayerId(layerId);
    return AddItemBase(layerId, item);
  }
  template <std::ranges::input_range R>
    requires(!std::convertible_to<R, Titem*>)
  void AddItem(R&& items, int layerId) {
    for (auto&& item : items) AddItem(static_cast<Titem*>(item), layerId);
  }

  bool RemoveItem(Titem* item, int layerId) {
    if (item == nullptr) return false;
    ChkLayerId(layerId);
    return RemoveItemBase(layerId, item);
  }
  template <std::ranges::input_range R>
    requires(!std::convertible_to<R, Titem*>)
  void RemoveItem(R&& items, int layerId) {
    for (auto&& item : items) RemoveItem(static_cast<Titem*>(item), layerId);
  }

  // Removes every item that matches from every layer; the survivors keep
  // their sorted ids (with gaps). Returns the count; 0 without a predicate.
  int RemoveAll(const Predicate& match) {
    if (!match) return 0;
    int count = 0;
    for (LayerList& layer : layers) {
      bool blanked = false;
      for (std::size_t i = 0; i < layer.size(); ++i) {
        Container* c = layer[i];
        if (c == nullptr || !match(c->value)) continue;
        layer[i] = nullptr;
        blanked = true;
        OnRemoveContainer(c);
        ++count;
      }
      if (blanked) layer.erase(std::remove(layer.begin(), layer.end(), nullptr), layer.end());
    }
    return count;
  }

  bool ClearLayer(int layerId) {
    ChkLayerId(layerId);
    ClearLayerBase(layerId);
    return true;
  }
  bool ClearLayer(std::string_view layerName) {
    ClearLayerBase(ChkLayerName(layerName));
    return true;
  }
  void ClearAll() {
    for (std::size_t i = 0; i < layers.size(); ++i) ClearLayerBase(static_cast<int>(i));
    spatialHash->ClearAllLayers();
  }

  // The items of the layer in layer order. The layer is checked when the
  // sequence is first advanced, not when it is made.
  LayerItemsView GetLayerItems(int layerId) const { return LayerItemsView(this, layerId); }
  LayerItemsView GetLayerItems(std::string_view layerName) const {
    return LayerItemsView(this, std::string(layerName));
  }
  // The containers of a checked layer.
  const LayerList& GetLayerContainers(int layerId) const {
    ChkLayerId(layerId);
    return layers[static_cast<std::size_t>(layerId)];
  }

  // Whether the item may join the layer, and where. With a sorting rule the
  // walk from the front stops before the first item the rule puts after the
  // new one (a result of exactly -1) and refuses on an item the rule calls
  // equal (0); any other result moves on. Without a rule only the very same
  // item is refused and the place is the end.
  bool CanAddItem(Titem* item, const LayerList& layer, int& insertId) const {
    insertId = 0;
    if (sortingRule) {
      const int count = static_cast<int>(layer.size());
      while (insertId < count) {
        const Container* c = layer[static_cast<std::size_t>(insertId)];
        const int r = sortingRule(item, c != nullptr ? c->value : nullptr);
        if (r == -1) break;
        if (r == 0) return false;
        ++insertId;
      }
      return true;
    }
    for (const Container* c : layer) {
      if (c != nullptr && c->value == item) return false;
    }
    insertId = static_cast<int>(layer.size());
    return true;
  }

  // The position where CanAddItem finds the item (or one the rule calls
  // equal), else -1.
  int IndexOf(Titem* item, const LayerList& layer) const {
    const int count = static_cast<int>(layer.size());
    if (sortingRule) {
      for (int i = 0; i < count; ++i) {
        const Container* c = layer[static_cast<std::size_t>(i)];
        const int r = sortingRule(item, c != nullptr ? c->value : nullptr);
        if (r == -1) return -1;
        if (r == 0) return i;
      }
      return -1;
    }
    for (int i = 0; i < count; ++i) {
      const Container* c = layer[static_cast<std::size_t>(i)];
      if (c != nullptr && c->value == item) return i;
    }
    return -1;
  }

  // The id of the layer; ArgumentException without layers ("PhysicsEngine is
  // out of layers.") or for an unknown name ("Illegal layer name").
  int ChkLayerName(std::string_view layerName) const {
    if (!hasLayers) throw Orvane::ArgumentException("PhysicsEngine is out of layers.");
    const int id = GetLayerId(layerName);
    if (id < 0) throw Orvane::ArgumentException("Illegal layer name");
    return id;
  }
  // ArgumentException without layers; ArgumentOutOfRangeException ("Layer
  // index is out of range.") for an id outside them.
  void ChkLayerId(int layerId) const {
    if (!hasLayers) throw Orvane::ArgumentException("PhysicsEngine is out of layers.");
    if (layerId < 0 || layerId >= static_cast<int>(layers.size())) {
      throw Orvane::ArgumentOutOfRangeException("layerId", "Layer index is out of range.");
    }
  }

  // ---- stepping -----------------------------------------------------------------

  // One fixed step; returns FrameEndingCheck().
  bool PushOneFrame() {
    RemoveUnusedObject();
    if (OnFrameStart.HasListeners()) OnFrameStart.Invoke();
    VelocityIntegration();
    DetectCollisions();
    SolveCollisions();
    SummarizeFrame();
    if (OnFrameEnd.HasListeners()) OnFrameEnd.Invoke();
    return FrameEndingCheck();
  }

  // The contacts of the current step, in list order.
  const std::vector<Collision*>& Collisions() const { return collisions; }
  Fix64 DeltaTime() const { return deltaTime; }

  // Ends the engine's use: everything is dropped and the layers must be set
  // again before any other use.
  void Release() {
    ReleaseRecords();
    layerNames.clear();
    layers.clear();
    isMovableLayer.clear();
    spatialHash->Release();
    viceSet.clear();
    layerColliMatrix.clear();
    chkColliTable.clear();
    hasLayers = false;
  }

  // Asks the grid to draw itself (it draws nothing).
  virtual void DebugDraw() { spatialHash->DrawGizmos(); }
  // "[PhysicsEngineFramework] with {0} layers."
  virtual std::string ToString() const {
    return "[PhysicsEngineFramework] with " + std::to_string(layers.size()) + " layers.";
  }

  static constexpr int GetRpSetId(int a, int b) {
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    return lo + hi * (hi + 1) / 2;
  }
  static constexpr int GetUniqueId(int a, int b) { return b + (a + b) * (a + b + 1) / 2; }

 protected:
  virtual void RemoveUnusedObject() { RemoveAll(RemoveRule); }
  virtual bool FrameEndingCheck() { return true; }
  virtual void VelocityIntegration() = 0;

  // Builds the contact list: resets the list, the pair flags and the grid
  // links, then tests each candidate pair of each collidable layer pair once.
  virtual void DetectCollisions() {
    ResetCollidingDetector();
    for (std::size_t mainLayer = 0; mainLayer < layerColliMatrix.size(); ++mainLayer) {
      for (int viceLayer : layerColliMatrix[mainLayer]) DetectLayerPair(static_cast<int>(mainLayer), viceLayer);
    }
  }

  // Solves the contact list once, from the front, the count read afresh
  // before each contact: OnColliding, SolveColliding, WaitForColliding, with
  // working copies of the time factor and normal. A contact whose item has
  // left the engine during the step (its container recycled) is skipped.
  virtual void SolveCollisions() {
    for (std::size_t i = 0; i < collisions.size(); ++i) {
      const Collision* c = collisions[i];
      Titem* main = c->main != nullptr ? c->main->value : nullptr;
      Titem* vice = c->vice != nullptr ? c->vice->value : nullptr;
      if (main == nullptr || vice == nullptr) continue;
      Fix64 timeFactor = c->timeFactor;
      Fix64Vec3 normal = c->normal;
      if (OnColliding.HasListeners()) OnColliding.Invoke(main, vice, timeFactor, normal);
      SolveColliding(main, vice, timeFactor, normal);
      if (WaitForColliding.HasListeners()) WaitForColliding.Invoke(main, vice, timeFactor, normal);
    }
  }

  virtual void SummarizeFrame() = 0;
  virtual bool IsCollidingWithVice(Titem* main, Titem* vice, Fix64& timeFactor, Fix64Vec3& normal) = 0;

  // The verdict on the existing contact `current` for a new contact (main,
  // vice, timeFactor): contacts that share no container both stay; else by
  // the time order and the trigger kinds, simultaneous solid contacts of one
  // item keeping the one whose other item sorts first (without a sorting
  // rule the newer one).
  virtual ColliCollidingCase IsCollidingWithCurrent(Container* main, Container* vice, Fix64 timeFactor,
                                                    const Collision& current) {
    const bool shares = main == current.main || main == current.vice || vice == current.main || vice == current.vice;
    if (!shares) return ColliCollidingCase::Keep;
    return VerdictOnShared(main, vice, timeFactor, current);
  }

  // The time-and-trigger table and the tie-break of two contacts that share
  // an item.
  ColliCollidingCase VerdictOnShared(Container* main, Container* vice, Fix64 timeFactor, const Collision& current) {
    const int c = timeFactor.CompareTo(current.timeFactor);
    const bool newTrigger = (main != nullptr && main->IsTrigger()) || (vice != nullptr && vice->IsTrigger());
    const bool oldTrigger = current.IsTrigger();
    if (!newTrigger && !oldTrigger) {
      if (c < 0) return ColliCollidingCase::Cover;
      if (c > 0) return ColliCollidingCase::Ignore;
      return TieBreak(main, vice, current);
    }
    if (!newTrigger) return c < 0 ? ColliCollidingCase::Cover : ColliCollidingCase::Keep;
    if (!oldTrigger) return c > 0 ? ColliCollidingCase::Ignore : ColliCollidingCase::Keep;
    return ColliCollidingCase::Keep;
  }

  // Drops a contact earlier than BALL_CUSHION_REFLECTION_TIME_MIN; walks the
  // list (Cover removes the entry and goes on, Ignore drops the new contact,
  // Keep moves on) and appends the new contact at the end.
  void InsertToCollidingList(Container* main, Container* vice, Fix64 timeFactor, const Fix64Vec3& normal) {
    if (timeFactor < PhysicsConstants::BALL_CUSHION_REFLECTION_TIME_MIN) return;
    std::size_t i = 0;
    while (i < collisions.size()) {
      switch (IsCollidingWithCurrent(main, vice, timeFactor, *collisions[i])) {
        case ColliCollidingCase::Cover:
          collisions[i]->Release();
          collisions.erase(collisions.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        case ColliCollidingCase::Ignore:
          return;
        case ColliCollidingCase::Keep:
          ++i;
          break;
      }
    }
    collisions.push_back(Collision::GetNew()->Set(main, vice, timeFactor, normal));
  }

  virtual void SolveColliding(Titem* main, Titem* vice, Fix64& timeFactor, Fix64Vec3& normal) = 0;

  // The item lists of the layers whose update flag is set, in id order.
  template <class Fn>
  void ForEachUpdatableLayer(Fn&& fn) {
    for (std::size_t i = 0; i < layers.size(); ++i) {
      if (i < isMovableLayer.size() && isMovableLayer[i]) fn(layers[i]);
    }
  }

  // ---- fields ---------------------------------------------------------------------

  Comparison sortingRule;
  std::vector<std::string> layerNames;
  std::vector<LayerList> layers;
  std::vector<bool> isMovableLayer;
  std::unique_ptr<Grid> spatialHash;
  // The candidates of one main item, in the order the grid finds them, each
  // once: a plain list (a handful of items, compared in turn), where a hash
  // set would clear its buckets for every main item.
  std::vector<Container*> viceSet;
  std::vector<std::vector<int>> layerColliMatrix;
  std::vector<std::vector<uint8_t>> chkColliTable;
  std::vector<Collision*> collisions;
  Fix64 deltaTime;
  bool hasLayers = false;

 private:
  static void CheckIndex(int index, std::size_t size) {
    if (index < 0 || static_cast<std::size_t>(index) >= size) throw Orvane::IndexOutOfRangeException();
  }

  ColliCollidingCase TieBreak(Container* main, Container* vice, const Collision& current) const {
    if (current.main == main && CompareContainerByItem(vice, current.vice) < 0) return ColliCollidingCase::Cover;
    if (current.vice == main && CompareContainerByItem(vice, current.main) < 0) return ColliCollidingCase::Cover;
    if (current.main == vice && CompareContainerByItem(main, current.vice) < 0) return ColliCollidingCase::Cover;
    if (current.vice == vice && CompareContainerByItem(main, current.main) < 0) return ColliCollidingCase::Cover;
    return ColliCollidingCase::Ignore;
  }

  void SortAndRenumber(LayerList& layer) {
    std::stable_sort(layer.begin(), layer.end(),
                     [this](const Container* a, const Container* b) { return CompareContainerByItem(a, b) < 0; });
    Renumber(layer, 0);
  }

  static void Renumber(LayerList& layer, std::size_t from) {
    for (std::size_t i = from; i < layer.size(); ++i) layer[i]->sortedId = static_cast<int>(i);
  }

  bool AddItemBase(int layerId, Titem* item) {
    LayerList& layer = layers[static_cast<std::size_t>(layerId)];
    int insertId = 0;
    if (!CanAddItem(item, layer, insertId)) return false;
    Container* c = Container::GetNew()->Set(item, layerId, insertId);
    layer.insert(layer.begin() + insertId, c);
    Renumber(layer, 0);
    OnAddContainer(c);
    return true;
  }

  // Removes the item's container. The whole layer is renumbered by position:
  // after RemoveAll has left gaps, renumbering only from the removal point
  // could give an earlier container a larger id than a later one and break
  // the pair flags, which are sized from the last container's id.
  bool RemoveItemBase(int layerId, Titem* item) {
    LayerList& layer = layers[static_cast<std::size_t>(layerId)];
    const int pos = IndexOf(item, layer);
    if (pos < 0) return false;
    Container* c = layer[static_cast<std::size_t>(pos)];
    if (c == nullptr || c->value != item) return false;
    layer.erase(layer.begin() + pos);
    OnRemoveContainer(c);
    Renumber(layer, 0);
    return true;
  }

  // The layer is emptied before the removal events run; afterwards, when no
  // event has added to it, it takes its storage back, so that a layer that
  // is cleared and filled again (a mirror's for every prediction) grows once.
  void ClearLayerBase(int layerId) {
    LayerList& layer = layers[static_cast<std::size_t>(layerId)];
    LayerList removed;
    removed.swap(layer);
    for (Container* c : removed) {
      if (c != nullptr) OnRemoveContainer(c);
    }
    const auto id = static_cast<std::size_t>(layerId);
    if (id < layers.size() && layers[id].empty()) {
      removed.clear();
      layers[id].swap(removed);
    }
  }

  void OnAddContainer(Container* c) {
    spatialHash->AddToLayer(c->layerId, c);
    if (WaitForObjectAdd.HasListeners()) WaitForObjectAdd.Invoke(c->value);
  }

  void OnRemoveContainer(Container* c) {
    spatialHash->RemoveFromLayer(c->layerId, c);
    if (WaitForObjectRemoved.HasListeners()) WaitForObjectRemoved.Invoke(c->value);
    c->Release();
  }

  void ResetCollidingDetector() {
    ReleaseCollisions();
    for (std::size_t mainLayer = 0; mainLayer < layerColliMatrix.size(); ++mainLayer) {
      for (int viceLayer : layerColliMatrix[mainLayer]) {
        ResetCheckCollidingTable(static_cast<int>(mainLayer), viceLayer);
      }
    }
    spatialHash->Update();
  }

  void ResetCheckCollidingTable(int mainLayer, int viceLayer) {
    const LayerList& mains = layers[static_cast<std::size_t>(mainLayer)];
    const LayerList& vices = layers[static_cast<std::size_t>(viceLayer)];
    if (mains.empty() || vices.empty()) return;
    const int s = mains.back()->sortedId;
    const int t = vices.back()->sortedId;
    const int n = mainLayer == viceLayer ? GetRpSetId(s, t) : GetUniqueId(s, t) + 1;
    if (n <= 0) return;
    std::vector<uint8_t>& flags = chkColliTable[static_cast<std::size_t>(GetRpSetId(mainLayer, viceLayer))];
    if (flags.size() < static_cast<std::size_t>(n)) flags.resize(static_cast<std::size_t>(n));
    std::fill(flags.begin(), flags.begin() + n, uint8_t{1});
  }

  void DetectLayerPair(int mainLayer, int viceLayer) {
    std::vector<uint8_t>& flags = chkColliTable[static_cast<std::size_t>(GetRpSetId(mainLayer, viceLayer))];
    const LayerList& mains = layers[static_cast<std::size_t>(mainLayer)];
    const bool sameLayer = mainLayer == viceLayer;
    for (std::size_t m = 0; m < mains.size(); ++m) {
      Container* main = mains[m];
      viceSet.clear();
      spatialHash->GetOverlapItems(viceSet, mainLayer, main, viceLayer);
      for (Container* vice : viceSet) {
        if (vice == main) continue;
        const int pairId = sameLayer ? GetRpSetId(main->sortedId, vice->sortedId)
                                     : GetUniqueId(main->sortedId, vice->sortedId);
        // A pair id outside the flags cannot occur while the sorted ids
        // ascend along each layer; it is skipped rather than read.
        if (pairId < 0 || static_cast<std::size_t>(pairId) >= flags.size()) continue;
        uint8_t& flag = flags[static_cast<std::size_t>(pairId)];
        if (flag == 0) continue;
        flag = 0;
        Fix64 timeFactor = Fix64::One;
        Fix64Vec3 normal = Fix64Vec3::Ones;
        if (IsCollidingWithVice(main->value, vice->value, timeFactor, normal)) {
          InsertToCollidingList(main, vice, timeFactor, normal);
        }
      }
    }
  }

  void ReleaseCollisions() {
    for (Collision* c : collisions) c->Release();
    collisions.clear();
  }

  // Returns every container and contact record to its free list (without
  // grid removal or events).
  void ReleaseRecords() {
    ReleaseCollisions();
    for (LayerList& layer : layers) {
      for (Container* c : layer) {
        if (c != nullptr) c->Release();
      }
      layer.clear();
    }
  }
};

}  // namespace Orvane::PoolPhysics
