#pragma once
// InsertionOrderedSet<K>: a hash set with the enumeration order of
// InsertionOrderedMap: insertion order, an item added after removals taking
// the place of the most recently removed item. Adding an item that is
// present is ignored (the item keeps its place). No order depends on hash
// values or object addresses; once grown, the set allocates nothing, and
// Clear keeps the storage. A null pointer is an item like any other. Items
// must not be added or removed while the set is being enumerated.

#include <cstddef>
#include <functional>
#include <iterator>

#include "collections/InsertionOrderedMap.h"

namespace VornTool::Collections {

template <class K, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class InsertionOrderedSet {
  struct Identity {
    const K& operator()(const K& k) const { return k; }
  };
  using Core = Detail::OrderedHashCore<K, K, Identity, Hash, Eq>;

 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = K;
    using difference_type = std::ptrdiff_t;
    using reference = const K&;
    using pointer = const K*;

    const_iterator() = default;
    const_iterator(const Core* core, int index) : core_(core), index_(index) {}
    reference operator*() const { return *core_->SlotAt(index_).value; }
    pointer operator->() const { return &*core_->SlotAt(index_).value; }
    const_iterator& operator++() {
      index_ = core_->NextOccupied(index_ + 1);
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator t = *this;
      ++*this;
      return t;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }

   private:
    const Core* core_ = nullptr;
    int index_ = 0;
  };
  using iterator = const_iterator;

  InsertionOrderedSet() = default;

  int Count() const { return core_.Count(); }
  bool Empty() const { return core_.Count() == 0; }
  void Reserve(int capacity) { core_.Reserve(capacity); }
  int Capacity() const { return core_.Capacity(); }

  // Adds the item; false (and no change) when it is present already.
  bool Add(const K& item) {
    if (core_.FindSlot(item) >= 0) return false;
    core_.InsertNew(item, item);
    return true;
  }

  bool Contains(const K& item) const {
    return core_.FindSlot(item) >= 0;
  }

  bool Remove(const K& item) {
    return core_.Erase(item);
  }

  void Clear() { core_.Clear(); }

  const_iterator begin() const { return const_iterator(&core_, core_.NextOccupied(0)); }
  const_iterator end() const { return const_iterator(&core_, core_.UsedSlots()); }

 private:
  Core core_;
};

}  // namespace VornTool::Collections
