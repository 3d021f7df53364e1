#pragma once
// IEnumerator<T>: a forward walk over a polymorphic sequence, for interfaces
// whose implementations enumerate their items in their own ways. MoveNext
// steps to the next item (false past the end); Current reads it. A walk
// cannot be restarted: take a new enumerator instead.
//
// EnumeratorRange turns a factory of enumerators into something a range-for
// loop can walk.

#include <cstddef>
#include <iterator>
#include <memory>

namespace Orvane::Utilities {

template <class T>
class IEnumerator {
 public:
  virtual ~IEnumerator() = default;
  virtual bool MoveNext() = 0;
  virtual const T& Current() const = 0;
};

template <class T>
class EnumeratorIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = T;
  using difference_type = std::ptrdiff_t;
  using reference = const T&;
  using pointer = const T*;

  EnumeratorIterator() = default;
  explicit EnumeratorIterator(std::unique_ptr<IEnumerator<T>> e) : e_(std::move(e)) {
    if (e_ && !e_->MoveNext()) e_.reset();
  }
  reference operator*() const { return e_->Current(); }
  pointer operator->() const { return &e_->Current(); }
  EnumeratorIterator& operator++() {
    if (!e_->MoveNext()) e_.reset();
    return *this;
  }
  void operator++(int) { ++*this; }
  // Only the end test is meaningful: an iterator equals end once its walk
  // has finished.
  friend bool operator==(const EnumeratorIterator& a, const EnumeratorIterator& b) { return a.e_ == b.e_; }

 private:
  std::unique_ptr<IEnumerator<T>> e_;
};

}  // namespace Orvane::Utilities
