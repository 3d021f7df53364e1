#pragma once
// InsertionOrderedMap<K, V>: a hash map whose enumeration order never depends
// on hash values or object addresses.
//
// Entries live in one slot array and are enumerated in slot order. A new
// entry takes the slot of the most recently removed entry when there is one
// (the free slots form a last-in, first-out list), otherwise the next unused
// slot at the end. So the order is insertion order, except that an entry
// added after removals takes the place of the most recently removed entry:
// removing B from {A, B, C} and adding D enumerates A, D, C. Every map whose
// order reaches the table simulation must use this rule, so that both devices
// of a match walk their maps in the same order.
//
// Hashes only pick the bucket chain used for lookups. Once the slot array has
// grown to the largest size the map needs, adding, removing and clearing
// allocate nothing; Clear keeps the storage.
//
// A null key (for pointer-like key types) raises ArgumentNullException
// ("key"); adding a key that is present raises ArgumentException; reading a
// missing key raises KeyNotFoundException. A failing operation changes
// nothing. Adding or removing entries invalidates iterators and references,
// as growth of a vector does; entries must not be added or removed while the
// map is being enumerated.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "collections/NullCheck.h"
#include "fixedmath/Exceptions.h"

namespace VornTool::Collections {

namespace Detail {

// Spreads the bits of a hash so that aligned addresses and small integers
// use all buckets of a power-of-two table.
inline std::size_t MixHash(std::size_t h) {
  uint64_t x = static_cast<uint64_t>(h);
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDull;
  x ^= x >> 33;
  x *= 0xC4CEB9FE1A85EC53ull;
  x ^= x >> 33;
  return static_cast<std::size_t>(x);
}

// The slot array and bucket chains shared by the ordered map and set.
// Value is the stored element; KeyOf extracts its key.
template <class Key, class Value, class KeyOf, class Hash, class Eq>
class OrderedHashCore {
 public:
  struct Slot {
    std::optional<Value> value;  // empty for a free or never used slot
    std::size_t hash = 0;
    int next = -1;  // next slot of the bucket chain, or of the free list
  };

  OrderedHashCore() = default;
  OrderedHashCore(const OrderedHashCore&) = default;
  OrderedHashCore& operator=(const OrderedHashCore&) = default;
  OrderedHashCore(OrderedHashCore&& other) noexcept { Swap(other); }
  OrderedHashCore& operator=(OrderedHashCore&& other) noexcept {
    if (this != &other) {
      OrderedHashCore tmp;
      Swap(tmp);
      Swap(other);
    }
    return *this;
  }

  int Count() const { return used_ - freeCount_; }

  int FindSlot(const Key& key) const {
    if (buckets_.empty()) return -1;
    const std::size_t h = MixHash(hasher_(key));
    for (int i = buckets_[h & (buckets_.size() - 1)]; i >= 0; i = slots_[static_cast<std::size_t>(i)].next) {
      const Slot& s = slots_[static_cast<std::size_t>(i)];
      if (s.hash == h && eq_(KeyOf{}(*s.value), key)) return i;
    }
    return -1;
  }

  // Stores a new element whose key is known to be absent; returns its slot.
  template <class... Args>
  int InsertNew(const Key& key, Args&&... args) {
    const std::size_t h = MixHash(hasher_(key));
    int index;
    if (freeList_ >= 0) {
      index = freeList_;
      Slot& s = slots_[static_cast<std::size_t>(index)];
      s.value.emplace(std::forward<Args>(args)...);  // may throw: the free list is untouched until here
      freeList_ = s.next;
      --freeCount_;
    } else {
      if (static_cast<std::size_t>(used_) == slots_.size()) Grow(slots_.empty() ? 4 : slots_.size() * 2);
      index = used_;
      slots_[static_cast<std::size_t>(index)].value.emplace(std::forward<Args>(args)...);
      ++used_;
    }
    Slot& s = slots_[static_cast<std::size_t>(index)];
    s.hash = h;
    int& head = buckets_[h & (buckets_.size() - 1)];
    s.next = head;
    head = index;
    return index;
  }

  // Unlinks the element of `key`; moves it into `out` when given.
  bool Erase(const Key& key, std::optional<Value>* out = nullptr) {
    if (buckets_.empty()) return false;
    const std::size_t h = MixHash(hasher_(key));
    int* link = &buckets_[h & (buckets_.size() - 1)];
    while (*link >= 0) {
      const int i = *link;
      Slot& s = slots_[static_cast<std::size_t>(i)];
      if (s.hash == h && eq_(KeyOf{}(*s.value), key)) {
        *link = s.next;
        if (out != nullptr) out->emplace(std::move(*s.value));
        s.value.reset();
        s.hash = 0;
        s.next = freeList_;
        freeList_ = i;
        ++freeCount_;
        return true;
      }
      link = &s.next;
    }
    return false;
  }

  void Clear() {
    for (int i = 0; i < used_; ++i) slots_[static_cast<std::size_t>(i)].value.reset();
    std::fill(buckets_.begin(), buckets_.end(), -1);
    used_ = 0;
    freeList_ = -1;
    freeCount_ = 0;
  }

  void Reserve(int capacity) {
    if (capacity <= 0) return;
    std::size_t n = slots_.empty() ? 4 : slots_.size();
    while (n < static_cast<std::size_t>(capacity)) n *= 2;
    if (n != slots_.size()) Grow(n);
  }

  int Capacity() const { return static_cast<int>(slots_.size()); }
  int UsedSlots() const { return used_; }
  Slot& SlotAt(int i) { return slots_[static_cast<std::size_t>(i)]; }
  const Slot& SlotAt(int i) const { return slots_[static_cast<std::size_t>(i)]; }

  // First occupied slot at or after i (UsedSlots() when none).
  int NextOccupied(int i) const {
    while (i < used_ && !slots_[static_cast<std::size_t>(i)].value.has_value()) ++i;
    return i;
  }

 private:
  void Grow(std::size_t newSize) {
    slots_.resize(newSize);
    buckets_.assign(newSize, -1);
    for (int i = 0; i < used_; ++i) {
      Slot& s = slots_[static_cast<std::size_t>(i)];
      if (!s.value.has_value()) continue;
      int& head = buckets_[s.hash & (newSize - 1)];
      s.next = head;
      head = i;
    }
    // Free slots keep their last-in, first-out chain through `next`, which
    // the loop above does not touch.
  }

  void Swap(OrderedHashCore& other) noexcept {
    slots_.swap(other.slots_);
    buckets_.swap(other.buckets_);
    std::swap(used_, other.used_);
    std::swap(freeList_, other.freeList_);
    std::swap(freeCount_, other.freeCount_);
  }

  std::vector<Slot> slots_;
  std::vector<int> buckets_;
  int used_ = 0;        // slots 0 .. used_-1 have been used at least once since the last Clear
  int freeList_ = -1;   // most recently freed slot
  int freeCount_ = 0;
  [[no_unique_address]] Hash hasher_{};
  [[no_unique_address]] Eq eq_{};
};

template <class K, class V>
struct PairKey {
  const K& operator()(const std::pair<const K, V>& p) const { return p.first; }
};

}  // namespace Detail

template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class InsertionOrderedMap {
 public:
  using value_type = std::pair<const K, V>;

 private:
  using Core = Detail::OrderedHashCore<K, value_type, Detail::PairKey<K, V>, Hash, Eq>;

  template <bool Const>
  class Iter {
    using MapPtr = std::conditional_t<Const, const Core*, Core*>;

   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = InsertionOrderedMap::value_type;
    using difference_type = std::ptrdiff_t;
    using reference = std::conditional_t<Const, const value_type&, value_type&>;
    using pointer = std::conditional_t<Const, const value_type*, value_type*>;

    Iter() = default;
    Iter(MapPtr core, int index) : core_(core), index_(index) {}
    operator Iter<true>() const { return Iter<true>(core_, index_); }

    reference operator*() const { return *core_->SlotAt(index_).value; }
    pointer operator->() const { return &*core_->SlotAt(index_).value; }
    Iter& operator++() {
      index_ = core_->NextOccupied(index_ + 1);
      return *this;
    }
    Iter operator++(int) {
      Iter t = *this;
      ++*this;
      return t;
    }
    friend bool operator==(const Iter& a, const Iter& b) { return a.index_ == b.index_; }

   private:
    MapPtr core_ = nullptr;
    int index_ = 0;
  };

 public:
  using iterator = Iter<false>;
  using const_iterator = Iter<true>;

  InsertionOrderedMap() = default;

  int Count() const { return core_.Count(); }
  bool Empty() const { return core_.Count() == 0; }
  // Makes room for `capacity` entries so that adding up to that many
  // allocates nothing.
  void Reserve(int capacity) { core_.Reserve(capacity); }
  int Capacity() const { return core_.Capacity(); }

  bool ContainsKey(const K& key) const {
    CheckKey(key);
    return core_.FindSlot(key) >= 0;
  }

  // Adds the entry; a key that is present raises ArgumentException.
  void Add(const K& key, V value) {
    CheckKey(key);
    if (core_.FindSlot(key) >= 0) throw Orvane::ArgumentException("An item with the same key has already been added.");
    core_.InsertNew(key, key, std::move(value));
  }

  // Adds the entry when the key is absent; returns whether it was added.
  bool TryAdd(const K& key, V value) {
    CheckKey(key);
    if (core_.FindSlot(key) >= 0) return false;
    core_.InsertNew(key, key, std::move(value));
    return true;
  }

  // Stores the value under the key, adding the key when it is absent.
  void Set(const K& key, V value) {
    CheckKey(key);
    const int i = core_.FindSlot(key);
    if (i >= 0) {
      core_.SlotAt(i).value->second = std::move(value);
    } else {
      core_.InsertNew(key, key, std::move(value));
    }
  }

  // The value of the key; a missing key raises KeyNotFoundException.
  V& At(const K& key) {
    V* v = Find(key);
    if (v == nullptr) throw Orvane::KeyNotFoundException();
    return *v;
  }
  const V& At(const K& key) const {
    const V* v = Find(key);
    if (v == nullptr) throw Orvane::KeyNotFoundException();
    return *v;
  }

  // The value of the key, or null when the key is absent.
  V* Find(const K& key) {
    CheckKey(key);
    const int i = core_.FindSlot(key);
    return i >= 0 ? &core_.SlotAt(i).value->second : nullptr;
  }
  const V* Find(const K& key) const {
    CheckKey(key);
    const int i = core_.FindSlot(key);
    return i >= 0 ? &core_.SlotAt(i).value->second : nullptr;
  }

  bool TryGetValue(const K& key, V& value) const {
    const V* v = Find(key);
    if (v == nullptr) {
      value = V{};
      return false;
    }
    value = *v;
    return true;
  }

  bool Remove(const K& key) {
    CheckKey(key);
    return core_.Erase(key);
  }

  // Removes the entry and hands its value out.
  bool Remove(const K& key, V& removed) {
    CheckKey(key);
    std::optional<value_type> out;
    if (!core_.Erase(key, &out)) return false;
    removed = std::move(out->second);
    return true;
  }

  void Clear() { core_.Clear(); }

  iterator begin() { return iterator(&core_, core_.NextOccupied(0)); }
  iterator end() { return iterator(&core_, core_.UsedSlots()); }
  const_iterator begin() const { return const_iterator(&core_, core_.NextOccupied(0)); }
  const_iterator end() const { return const_iterator(&core_, core_.UsedSlots()); }

 private:
  static void CheckKey(const K& key) {
    if (IsNullItem(key)) throw Orvane::ArgumentNullException("key");
  }

  Core core_;
};

}  // namespace VornTool::Collections
