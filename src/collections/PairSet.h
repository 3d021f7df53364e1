#pragma once
// PairSet<T1, T2>: a set of (first, second) value pairs with lookups in both
// directions and cached sets of all first and all second values.
//
// Every walk follows the insertion order of the underlying sets (a pair added
// after removals takes the place of the most recently removed pair), never
// hash values. The caches are rebuilt by Update (called by GetAllValue1 and
// GetAllValue2) after pairs were added or removed.
//
// When T1 and T2 are the same type, the lookups by a second value are reached
// through their named forms only (GetAllValue1(value2), ...), since an
// overload by a second value could not be told apart from one by a first.

#include <concepts>
#include <cstddef>
#include <functional>
#include <iterator>
#include <ranges>
#include <type_traits>
#include <span>
#include <utility>
#include <vector>

#include "collections/InsertionOrderedSet.h"
#include "fixedmath/Exceptions.h"

namespace VornTool::Collections {

template <class T1, class T2>
class PairSet {
 public:
  using KeyValuePair = std::pair<T1, T2>;

  struct Pair {
    T1 t1{};
    T2 t2{};
    Pair() = default;
    Pair(T1 a, T2 b) : t1(std::move(a)), t2(std::move(b)) {}
    explicit Pair(const KeyValuePair& kv) : t1(kv.first), t2(kv.second) {}
    explicit operator KeyValuePair() const { return KeyValuePair(t1, t2); }
    friend bool operator==(const Pair& a, const Pair& b) { return a.t1 == b.t1 && a.t2 == b.t2; }
  };

  struct PairHash {
    std::size_t operator()(const Pair& p) const {
      const std::size_t h1 = std::hash<T1>{}(p.t1);
      const std::size_t h2 = std::hash<T2>{}(p.t2);
      return h1 * 31u + h2;
    }
  };

  PairSet() = default;
  template <std::ranges::input_range R>
    requires std::convertible_to<std::ranges::range_reference_t<R>, KeyValuePair>
  explicit PairSet(R&& pairs) {
    Add(std::forward<R>(pairs));
  }

  // Adds the pair (a pair that is present stays once).
  void Add(const T1& value1, const T2& value2) {
    ps.Add(Pair(value1, value2));
    requireUpdate = true;
  }
  // Adds (value1, v) for each v, in order.
  template <std::ranges::input_range R>
    requires std::convertible_to<std::ranges::range_reference_t<R>, T2> &&
             (!std::convertible_to<std::ranges::range_reference_t<R>, KeyValuePair>)
  void Add(const T1& value1, R&& value2s) {
    for (auto&& v : value2s) Add(value1, static_cast<T2>(v));
  }
  void Add(const KeyValuePair& pair) { Add(pair.first, pair.second); }
  template <std::ranges::input_range R>
    requires std::convertible_to<std::ranges::range_reference_t<R>, KeyValuePair>
  void Add(R&& pairs) {
    for (auto&& p : pairs) Add(static_cast<KeyValuePair>(p));
  }

  bool Contains(const T1& value1, const T2& value2) const { return ps.Contains(Pair(value1, value2)); }
  bool Contains(const KeyValuePair& pair) const { return Contains(pair.first, pair.second); }

  bool ContainsValue1(const T1& value1) const {
    for (const Pair& p : ps) {
      if (p.t1 == value1) return true;
    }
    return false;
  }
  bool ContainsValue2(const T2& value2) const {
    for (const Pair& p : ps) {
      if (p.t2 == value2) return true;
    }
    return false;
  }

  bool Remove(const T1& value1, const T2& value2) {
    requireUpdate = true;
    return ps.Remove(Pair(value1, value2));
  }
  bool Remove(const KeyValuePair& pair) { return Remove(pair.first, pair.second); }

  void RemoveAllWithValue1(const T1& value1) {
    RemoveWhere([&](const Pair& p) { return p.t1 == value1; });
  }
  void RemoveAllWithValue2(const T2& value2) {
    RemoveWhere([&](const Pair& p) { return p.t2 == value2; });
  }

  // Removes every pair and empties both caches.
  void Clear() {
    ps.Clear();
    hs1.Clear();
    hs2.Clear();
    requireUpdate = false;
  }
  void Clear(const T1& value1) { RemoveAllWithValue1(value1); }
  void Clear(const T2& value2)
    requires(!std::same_as<T1, T2>)
  {
    RemoveAllWithValue2(value2);
  }

  // A lazy walk over the pairs whose value on one side (Side 1 or 2) equals
  // a given value, yielding the value on the other side; every walk goes
  // over all pairs again.
  template <int Side>
  class Lookup {
    using Key = std::conditional_t<Side == 1, T1, T2>;
    using Out = std::conditional_t<Side == 1, T2, T1>;
    using Inner = typename InsertionOrderedSet<Pair, PairHash>::const_iterator;

   public:
    class iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = Out;
      using difference_type = std::ptrdiff_t;
      using reference = const Out&;
      using pointer = const Out*;

      iterator() = default;
      iterator(const Lookup* l, Inner it) : l_(l), it_(it) { Settle(); }
      const Out& operator*() const {
        if constexpr (Side == 1) {
          return it_->t2;
        } else {
          return it_->t1;
        }
      }
      iterator& operator++() {
        ++it_;
        Settle();
        return *this;
      }
      iterator operator++(int) {
        iterator t = *this;
        ++*this;
        return t;
      }
      friend bool operator==(const iterator& a, const iterator& b) { return a.it_ == b.it_; }

     private:
      void Settle() {
        while (it_ != l_->set_->end() && !Matches(*it_)) ++it_;
      }
      bool Matches(const Pair& p) const {
        if constexpr (Side == 1) {
          return p.t1 == l_->key_;
        } else {
          return p.t2 == l_->key_;
        }
      }
      const Lookup* l_ = nullptr;
      Inner it_{};
    };

    Lookup(const InsertionOrderedSet<Pair, PairHash>* set, Key key) : set_(set), key_(std::move(key)) {}
    iterator begin() const { return iterator(this, set_->begin()); }
    iterator end() const { return iterator(this, set_->end()); }

   private:
    const InsertionOrderedSet<Pair, PairHash>* set_;
    Key key_;
  };

  // The second values of the pairs with that first value, lazily.
  Lookup<1> operator[](const T1& value1) const { return Lookup<1>(&ps, value1); }
  // The first values of the pairs with that second value, lazily.
  Lookup<2> operator[](const T2& value2) const
    requires(!std::same_as<T1, T2>)
  {
    return Lookup<2>(&ps, value2);
  }

  // The cached set of every first (second) value, rebuilt first if needed.
  // The caller reads it and does not change it.
  const InsertionOrderedSet<T1>& GetAllValue1() {
    Update();
    return hs1;
  }
  const InsertionOrderedSet<T2>& GetAllValue2() {
    Update();
    return hs2;
  }
  // The first values of the pairs with that second value (and the reverse).
  Lookup<2> GetAllValue1(const T2& value2) const { return Lookup<2>(&ps, value2); }
  Lookup<1> GetAllValue2(const T1& value1) const { return Lookup<1>(&ps, value1); }

  // Rebuilds the caches when pairs were added or removed since the last time.
  void Update() {
    if (!requireUpdate) return;
    hs1.Clear();
    hs2.Clear();
    for (const Pair& p : ps) {
      hs1.Add(p.t1);
      hs2.Add(p.t2);
    }
    requireUpdate = false;
  }

  int Count() const { return ps.Count(); }
  bool IsReadOnly() const { return false; }

  // Writes every pair to array from start on. A negative start, or an array
  // too short for all pairs, raises ArgumentOutOfRangeException.
  void CopyTo(std::span<KeyValuePair> array, int start) const {
    if (start < 0 || array.size() < static_cast<std::size_t>(start) + static_cast<std::size_t>(ps.Count())) {
      throw Orvane::ArgumentOutOfRangeException("start");
    }
    std::size_t i = static_cast<std::size_t>(start);
    for (const Pair& p : ps) array[i++] = KeyValuePair(p.t1, p.t2);
  }

  // Enumeration: every pair as a key-value pair.
  class const_iterator {
    using Inner = typename InsertionOrderedSet<Pair, PairHash>::const_iterator;

   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = KeyValuePair;
    using difference_type = std::ptrdiff_t;
    using reference = KeyValuePair;
    using pointer = void;

    const_iterator() = default;
    explicit const_iterator(Inner it) : it_(it) {}
    KeyValuePair operator*() const { return KeyValuePair(it_->t1, it_->t2); }
    const_iterator& operator++() {
      ++it_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator t = *this;
      ++it_;
      return t;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.it_ == b.it_; }

   private:
    Inner it_{};
  };
  const_iterator begin() const { return const_iterator(ps.begin()); }
  const_iterator end() const { return const_iterator(ps.end()); }

 private:

  template <class Pred>
  void RemoveWhere(Pred pred) {
    // Collect first: the set must not change while it is walked.
    std::vector<Pair> doomed;
    for (const Pair& p : ps) {
      if (pred(p)) doomed.push_back(p);
    }
    for (const Pair& p : doomed) ps.Remove(p);
    requireUpdate = true;
  }

  bool requireUpdate = false;
  InsertionOrderedSet<Pair, PairHash> ps;
  InsertionOrderedSet<T1> hs1;
  InsertionOrderedSet<T2> hs2;
};

}  // namespace VornTool::Collections
