#pragma once
// IntPair: an ordered pair of two 32-bit integers, for instance a pair of
// collision layers (main layer, other layer). (1, 2) and (2, 1) are different
// pairs; equality and hashing are member by member.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <utility>
#include <span>

#include "fixedmath/Exceptions.h"

struct IntPair {
  int32_t n1 = 0;
  int32_t n2 = 0;

  constexpr IntPair() = default;
  constexpr IntPair(int32_t first, int32_t second) : n1(first), n2(second) {}

  friend constexpr bool operator==(const IntPair&, const IntPair&) = default;

  // (arr[0], arr[1]); later elements are ignored. An array of fewer than two
  // elements raises IndexOutOfRangeException. (A C++ span cannot be missing,
  // so there is no separate null case.)
  static IntPair ArrayToPair(std::span<const int32_t> arr) {
    if (arr.size() < 2) throw Orvane::IndexOutOfRangeException();
    return IntPair(arr[0], arr[1]);
  }

  // A lazy sequence of ArrayToPair(a) for each array a of arrList, in order.
  // Nothing is read before the sequence is enumerated; each array is
  // converted when it is reached, so a short array raises at that point.
  // Every enumeration starts again at the beginning of arrList, which must
  // outlive the sequence.
  template <class List>
  class PairSequence {
   public:
    class iterator {
      using Inner = decltype(std::begin(std::declval<const List&>()));

     public:
      using iterator_category = std::input_iterator_tag;
      using value_type = IntPair;
      using difference_type = std::ptrdiff_t;
      using reference = IntPair;
      using pointer = void;

      iterator() = default;
      explicit iterator(Inner it) : it_(it) {}
      IntPair operator*() const { return ArrayToPair(std::span<const int32_t>(*it_)); }
      iterator& operator++() {
        ++it_;
        return *this;
      }
      void operator++(int) { ++it_; }
      friend bool operator==(const iterator& a, const iterator& b) { return a.it_ == b.it_; }

     private:
      Inner it_{};
    };

    explicit PairSequence(const List& list) : list_(&list) {}
    iterator begin() const { return iterator(std::begin(*list_)); }
    iterator end() const { return iterator(std::end(*list_)); }

   private:
    const List* list_;
  };

  template <class List>
    requires requires(const List& l) { std::span<const int32_t>(*std::begin(l)); }
  static PairSequence<List> ArrayToPair(const List& arrList) {
    return PairSequence<List>(arrList);
  }
};

template <>
struct std::hash<IntPair> {
  std::size_t operator()(const IntPair& p) const noexcept {
    const uint64_t v = (static_cast<uint64_t>(static_cast<uint32_t>(p.n1)) << 32) | static_cast<uint32_t>(p.n2);
    return std::hash<uint64_t>{}(v);
  }
};
