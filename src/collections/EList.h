#pragma once
// EList<T>: an indexable list with its own growable storage that tells its
// listeners about every change through four events:
//   EventOnAdd    (list, index, item)          for each item added
//   EventOnRemove (list, index, item)          for each item removed
//   EventOnSet    (list, index, old, new)      when Set replaces an item
//   EventOnSort   (list)                       after each Sort
// The match rules keep the balls, cushions and pockets in game and the balls
// in the pool in ELists and switch a ball's physics on and off from the
// added and removed events, so every operation raises its events exactly once
// and in the order documented at the operation. Whether the list already
// shows the change while its event runs is fixed per operation.
//
// Events go to the listeners of that moment, in the order they subscribed;
// an event without listeners is not raised. Every item an event passes is a
// copy held by the operation for the whole event, never a slot of the
// storage: a listener may change the list (even make the storage move)
// without changing or invalidating the item that later listeners get. A
// failure thrown by a listener passes to the caller; the list keeps the state
// it had reached when the event was raised. Broken arguments fail before
// anything changes, with ArgumentOutOfRangeException, ArgumentException or
// ArgumentNullException (for an empty predicate or comparison; a target span
// or a source range cannot be missing in C++, so those have no null case).
//
// Storage: absent at first (Capacity 0); it grows to 16 slots and then
// doubles as needed, and never shrinks by itself. Slots from Count upward are
// cleared (hold T{}), so the storage keeps no removed item.
//
// Not locked: main thread only.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <ranges>
#include <span>
#include <utility>
#include <vector>

#include "engine/Event.h"
#include "fixedmath/Exceptions.h"

namespace VornTool::Collections::WithEvent {

template <class T>
class EList {
 public:
  using Predicate = std::function<bool(const T&)>;
  using Comparison = std::function<int(const T&, const T&)>;

  Engine::Event<EList&, int, const T&> EventOnAdd;
  Engine::Event<EList&, int, const T&> EventOnRemove;
  Engine::Event<EList&, int, const T&, const T&> EventOnSet;
  Engine::Event<EList&> EventOnSort;

  // An empty list without storage.
  EList() = default;
  // Then sets Capacity (a negative capacity fails as the Capacity setter does).
  explicit EList(int capacity) { SetCapacity(capacity); }

  EList(const EList&) = delete;
  EList& operator=(const EList&) = delete;

  int Count() const { return count; }
  bool IsReadOnly() const { return false; }

  // The item at index; outside 0..Count-1 raises ArgumentOutOfRangeException
  // ("Index is out of range").
  const T& operator[](int index) const {
    CheckIndex(index, "Index is out of range");
    return items[Slot(index)];
  }
  const T& Get(int index) const { return (*this)[index]; }

  // Replaces the item and raises EventOnSet with the old and the new item,
  // also when they are equal.
  void Set(int index, T value) {
    CheckIndex(index, "Index is out of range");
    T old = std::move(items[Slot(index)]);
    items[Slot(index)] = value;
    if (EventOnSet.HasListeners()) EventOnSet.Invoke(*this, index, old, value);
  }

  // The storage length; 0 without storage.
  int Capacity() const { return static_cast<int>(items.size()); }
  // A value below Count raises ArgumentOutOfRangeException ("Capacity cannot
  // smaller than Count"); the current value does nothing; otherwise the
  // storage becomes exactly `value` slots holding the items.
  void SetCapacity(int value) {
    if (value < count) throw Orvane::ArgumentOutOfRangeException("value", "Capacity cannot smaller than Count");
    if (value == Capacity()) return;
    std::vector<T> next(static_cast<std::size_t>(value));
    for (int i = 0; i < count; ++i) next[Slot(i)] = std::move(items[Slot(i)]);
    items.swap(next);
  }

  // The index of the first item equal to `item`, or -1.
  int IndexOf(const T& item) const {
    for (int i = 0; i < count; ++i) {
      if (items[Slot(i)] == item) return i;
    }
    return -1;
  }
  bool Contains(const T& item) const { return IndexOf(item) >= 0; }

  // Appends the item. EventOnAdd runs with the item already in its slot while
  // Count does not yet include it (the index passed equals Count).
  void Add(T item) {
    Grow(count + 1);
    items[Slot(count)] = item;
    if (EventOnAdd.HasListeners()) EventOnAdd.Invoke(*this, count, item);
    ++count;
  }

  // Inserts before index (Count appends); outside 0..Count raises
  // ArgumentOutOfRangeException ("Index for insert sould not be negative or
  // larger than Count"). EventOnAdd runs with Count already including the item.
  void Insert(int index, T item) {
    if (index < 0 || index > count) {
      throw Orvane::ArgumentOutOfRangeException("index", "Index for insert sould not be negative or larger than Count");
    }
    Grow(count + 1);
    for (int i = count; i > index; --i) items[Slot(i)] = std::move(items[Slot(i - 1)]);
    items[Slot(index)] = item;
    ++count;
    if (EventOnAdd.HasListeners()) EventOnAdd.Invoke(*this, index, item);
  }

  // Appends the items in order. When EventOnAdd has listeners, each item is
  // stored and counted and then raised (Count already includes it). The
  // number of items is taken before the first is stored, so a list can
  // append its own items.
  template <std::ranges::forward_range R>
    requires std::convertible_to<std::ranges::range_reference_t<R>, T>
  void AddRange(R&& range) {
    const auto n = static_cast<int>(std::ranges::distance(range));
    Grow(count + n);
    const bool raise = EventOnAdd.HasListeners();
    int added = 0;
    for (auto it = std::ranges::begin(range); added < n; ++it, ++added) {
      const T item = static_cast<T>(*it);
      items[Slot(count)] = item;
      ++count;
      if (raise) EventOnAdd.Invoke(*this, count - 1, item);
    }
  }
  void AddRange(std::initializer_list<T> range) { AddRange(std::span<const T>(range.begin(), range.size())); }

  // Removes the item at index; outside 0..Count-1 raises
  // ArgumentOutOfRangeException ("Index for RemoveAt sould be available.").
  // EventOnRemove runs after the later items have moved down.
  void RemoveAt(int index) {
    CheckIndex(index, "Index for RemoveAt sould be available.");
    RemoveAtChecked(index);
  }

  // Removes the first equal item; false (and no event) when there is none.
  bool Remove(const T& item) {
    const int index = IndexOf(item);
    if (index < 0) return false;
    RemoveAtChecked(index);
    return true;
  }

  // Removes every matching item, each through RemoveAt, searching again from
  // index 0 after each removal; returns how many went.
  int RemoveAll(const Predicate& match) {
    if (!match) throw Orvane::ArgumentNullException("match");
    int removed = 0;
    for (;;) {
      const int index = FindIndex(match);
      if (index < 0) return removed;
      RemoveAtChecked(index);
      ++removed;
    }
  }

  // Count becomes 0 at once; then EventOnRemove runs for each index in
  // ascending order (the items not yet reported still stand in their slots),
  // and each slot is cleared after its event. The storage keeps its length.
  void Clear() {
    const int n = count;
    count = 0;
    for (int i = 0; i < n; ++i) {
      if (EventOnRemove.HasListeners()) {
        const T item = items[Slot(i)];
        EventOnRemove.Invoke(*this, i, item);
      }
      items[Slot(i)] = T{};
    }
  }

  // Copies the items to array from arrayIndex on. A negative arrayIndex
  // raises ArgumentOutOfRangeException ("Begin index should not be
  // negative."); an array shorter than arrayIndex + Count raises
  // ArgumentException ("The space of target array is not enough.").
  void CopyTo(std::span<T> array, int arrayIndex) const {
    if (arrayIndex < 0) throw Orvane::ArgumentOutOfRangeException("arrayIndex", "Begin index should not be negative.");
    if (array.size() < static_cast<std::size_t>(arrayIndex) + static_cast<std::size_t>(count)) {
      throw Orvane::ArgumentException("The space of target array is not enough.", "array");
    }
    for (int i = 0; i < count; ++i) array[Slot(arrayIndex + i)] = items[Slot(i)];
  }

  // The first matching item, or T{} (null) when none matches.
  T Find(const Predicate& match) const {
    const int index = FindIndex(match);
    return index >= 0 ? items[Slot(index)] : T{};
  }
  int FindIndex(const Predicate& match) const {
    if (!match) throw Orvane::ArgumentNullException("match");
    for (int i = 0; i < count; ++i) {
      if (match(items[Slot(i)])) return i;
    }
    return -1;
  }
  int FindLastIndex(const Predicate& match) const {
    if (!match) throw Orvane::ArgumentNullException("match");
    for (int i = count - 1; i >= 0; --i) {
      if (match(items[Slot(i)])) return i;
    }
    return -1;
  }

  // A stable bubble sort that always makes Count * (Count - 1) / 2
  // comparisons, swapping neighbours whose comparison is above 0; then raises
  // EventOnSort, also when nothing moved.
  void Sort(const Comparison& comparison) {
    if (!comparison) throw Orvane::ArgumentNullException("comparison");
    for (int i = count - 1; i >= 1; --i) {
      for (int j = 0; j < i; ++j) {
        if (comparison(items[Slot(j)], items[Slot(j + 1)]) > 0) std::swap(items[Slot(j)], items[Slot(j + 1)]);
      }
    }
    if (EventOnSort.HasListeners()) EventOnSort.Invoke(*this);
  }

  // Walks by index, reading Count and the storage afresh at every step; a
  // change during the walk is not detected (the walk simply goes on by index).
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using reference = const T&;
    using pointer = const T*;

    const_iterator() = default;
    explicit const_iterator(const EList* list) : list_(list) {}
    reference operator*() const { return list_->items[Slot(index_)]; }
    pointer operator->() const { return &**this; }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator t = *this;
      ++index_;
      return t;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }
    friend bool operator==(const const_iterator& it, std::default_sentinel_t) { return it.index_ >= it.list_->Count(); }

   private:
    const EList* list_ = nullptr;
    int index_ = 0;
  };

  const_iterator begin() const { return const_iterator(this); }
  std::default_sentinel_t end() const { return {}; }

 private:
  static std::size_t Slot(int i) { return static_cast<std::size_t>(i); }

  void CheckIndex(int index, const char* message) const {
    if (index < 0 || index >= count) throw Orvane::ArgumentOutOfRangeException("index", message);
  }

  // Makes room for `needed` items: 16 slots at first, then doubling.
  void Grow(int needed) {
    int length = Capacity() == 0 ? 16 : Capacity();
    while (length < needed) length *= 2;
    if (length != Capacity()) SetCapacity(length);
  }

  void RemoveAtChecked(int index) {
    T removed = std::move(items[Slot(index)]);
    for (int i = index; i < count - 1; ++i) items[Slot(i)] = std::move(items[Slot(i + 1)]);
    --count;
    items[Slot(count)] = T{};
    if (EventOnRemove.HasListeners()) EventOnRemove.Invoke(*this, index, removed);
  }

  std::vector<T> items;
  int count = 0;
};

}  // namespace VornTool::Collections::WithEvent
