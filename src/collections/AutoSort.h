#pragma once
// AutoSort<T>: the dense id registry. Every registered item gets an id
// within its kind (the item's AsType key, of type T): the items of one kind
// hold the ids 0, 1, 2, ... without gaps, in registration order, and when
// items leave, the rest are renumbered so that the ids stay dense and keep
// their relative order. Per kind, a list holds the items at the positions of
// their ids.
//
// Invariant between operations: no kind's list holds a null entry or an item
// twice, and the item at position i has SortedId i. An unregistered item
// keeps the last id it was given.
//
// The tables are static per T, live for the whole process, and are dropped
// only by ReleaseAll. The scratch lists of the bulk operations live on
// between calls, so those allocate nothing after their first use.
//
// Threads: nothing is locked; main thread only. The scratch lists are shared
// by all callers of one T, so an item's SetSortedId must not call back into
// the registry.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <ranges>
#include <vector>

#include "collections/IAutoSort.h"
#include "collections/InsertionOrderedMap.h"
#include "collections/InsertionOrderedSet.h"
#include "fixedmath/Exceptions.h"

namespace VornTool::Collections {

template <class T, class Hash = std::hash<T>>
class AutoSort {
 public:
  using Item = IAutoSort<T>;

  // The items of one kind, at the positions of their ids.
  class SortUnit {
   public:
    bool requireSort = false;
    std::vector<Item*> sortedList;

    // Compacts the list (drops null entries, keeping the order of the rest)
    // and tells every remaining item its position as its id, changed or not.
    // Does nothing unless forced or marked as requiring a sort.
    void Resort(bool force) {
      if (!force && !requireSort) return;
      requireSort = false;
      sortedList.erase(std::remove(sortedList.begin(), sortedList.end(), nullptr), sortedList.end());
      for (std::size_t i = 0; i < sortedList.size(); ++i) sortedList[i]->SetSortedId(static_cast<int32_t>(i));
    }
  };

  AutoSort() = delete;

  // Registers the item under its kind and returns its id; an item that is
  // registered already keeps its id (SetSortedId is not called). A null item
  // raises ArgumentNullException ("Registered item cannot be null.").
  static int32_t RegisterAndGetId(Item* item) {
    if (item == nullptr) throw Orvane::ArgumentNullException("item", "Registered item cannot be null.");
    const T kind = item->AsType();
    std::unique_ptr<SortUnit>* found = State().sortTable.Find(kind);
    if (found == nullptr) {
      State().sortTable.Add(kind, std::make_unique<SortUnit>());
      found = State().sortTable.Find(kind);
    }
    std::vector<Item*>& list = (*found)->sortedList;
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) return static_cast<int32_t>(it - list.begin());
    const auto id = static_cast<int32_t>(list.size());
    item->SetSortedId(id);
    list.push_back(item);
    return id;
  }

  // Removes the item from its kind and renumbers the rest of that kind. A
  // null item, or one whose kind was never registered, is ignored.
  static void Unregister(Item* item) {
    if (item == nullptr) return;
    SortUnit* unit = Unit(item->AsType());
    if (unit == nullptr) return;
    auto it = std::find(unit->sortedList.begin(), unit->sortedList.end(), item);
    if (it != unit->sortedList.end()) unit->sortedList.erase(it);
    unit->Resort(true);
  }

  // Removes many items, then renumbers each touched kind once.
  template <std::ranges::input_range R>
    requires std::convertible_to<std::ranges::range_reference_t<R>, Item*>
  static void Unregister(R&& items) {
    InsertionOrderedSet<SortUnit*>& touched = State().cacheContainers;
    touched.Clear();
    for (Item* item : items) {
      if (item == nullptr) continue;
      SortUnit* unit = Unit(item->AsType());
      if (unit == nullptr) continue;
      auto it = std::find(unit->sortedList.begin(), unit->sortedList.end(), item);
      if (it == unit->sortedList.end()) continue;
      touched.Add(unit);
      *it = nullptr;
    }
    for (SortUnit* unit : touched) unit->Resort(true);
  }

  // Gives the ids held by the items of `newSort` (all of one kind) to them
  // anew, in the order of the sequence: items with ids 5, 2 and 7 given in the
  // order (x with 5, y with 2, z with 7) end with x 2, y 5, z 7. Items
  // outside the subset keep their ids. A sequence of a kind never registered,
  // or an empty one, changes nothing.
  //
  // Failures, each raised before anything changes: a null item raises
  // ArgumentNullException ("Parameter cannot be null."); an item of another
  // kind than the first raises ArgumentException ("Input array should be
  // with the same type."); an item that is not registered, or one given
  // twice, raises ArgumentException ("Input array should hold registered
  // items, each once."), since handing its stale id out would break the
  // registry.
  template <std::ranges::input_range R>
    requires std::convertible_to<std::ranges::range_reference_t<R>, Item*>
  static void ResortByEnumerator(R&& newSort) {
    Store& s = State();
    s.copies.clear();
    s.indexCache.clear();
    SortUnit* unit = nullptr;
    T kind{};
    for (Item* item : newSort) {
      if (item == nullptr) throw Orvane::ArgumentNullException("newSort", "Parameter cannot be null.");
      if (s.copies.empty()) {
        kind = item->AsType();
        unit = Unit(kind);
        if (unit == nullptr) return;
        unit->Resort(false);
      } else if (!(item->AsType() == kind)) {
        throw Orvane::ArgumentException("Input array should be with the same type.", "newSort");
      }
      s.copies.push_back(item);
      s.indexCache.push_back(item->SortedId());
    }
    if (s.copies.empty()) return;
    for (std::size_t i = 0; i < s.copies.size(); ++i) {
      const int32_t id = s.indexCache[i];
      if (id < 0 || static_cast<std::size_t>(id) >= unit->sortedList.size() ||
          unit->sortedList[static_cast<std::size_t>(id)] != s.copies[i]) {
        throw Orvane::ArgumentException("Input array should hold registered items, each once.", "newSort");
      }
    }
    std::sort(s.indexCache.begin(), s.indexCache.end());
    if (std::adjacent_find(s.indexCache.begin(), s.indexCache.end()) != s.indexCache.end()) {
      throw Orvane::ArgumentException("Input array should hold registered items, each once.", "newSort");
    }
    for (std::size_t i = 0; i < s.copies.size(); ++i) {
      const int32_t id = s.indexCache[i];
      s.copies[i]->SetSortedId(id);
      unit->sortedList[static_cast<std::size_t>(id)] = s.copies[i];
    }
  }

  // Forgets every kind and every registration; no item is told anything, and
  // the next registration of a kind starts again at id 0.
  static void ReleaseAll() {
    for (auto& [kind, unit] : State().sortTable) unit->sortedList.clear();
    State().sortTable.Clear();
  }

  // The unit of a kind, or null when the kind has none.
  static SortUnit* Unit(const T& kind) {
    std::unique_ptr<SortUnit>* found = State().sortTable.Find(kind);
    return found == nullptr ? nullptr : found->get();
  }

 private:
  struct Store {
    InsertionOrderedMap<T, std::unique_ptr<SortUnit>, Hash> sortTable;
    std::vector<Item*> copies;
    std::vector<int32_t> indexCache;
    InsertionOrderedSet<SortUnit*> cacheContainers;
  };
  static Store& State() {
    static Store* store = new Store();  // lives for the process
    return *store;
  }
};

}  // namespace VornTool::Collections
