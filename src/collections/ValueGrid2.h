#pragma once
// ValueGrid2<T>: a dense row-major grid of values: cell (x, y) has the index
// x + y * column. An inactive grid has no values and column = row = count =
// -1.
//
// The rectangle walks (GetRect..., IterateRect...) go row by row from miny to
// maxy, each row from minx to maxx, and do not clip to the grid: the index of
// (x, y) is y * column + x, so a rectangle must lie inside the grid. An index
// that falls outside the values raises IndexOutOfRangeException.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

#include "collections/IValueGrid2.h"
#include "collections/IntRect2.h"
#include "collections/Vec2Value.h"
#include "fixedmath/Exceptions.h"

namespace VornTool::Grids {

template <class T>
class ValueGrid2 : public IValueGrid2<T> {
 public:
  // An inactive grid.
  ValueGrid2() = default;
  // column <= 0 or row <= 0 raises ArgumentOutOfRangeException ("Column and
  // row should be both positive integers.").
  ValueGrid2(int32_t column, int32_t row) { Set(column, row); }
  explicit ValueGrid2(const IValueGrid2<T>* another) { Set(another); }
  ValueGrid2(const ValueGrid2& other) : IValueGrid2<T>() { Set(&other); }
  ValueGrid2& operator=(const ValueGrid2& other) { return Set(&other); }

  ValueGrid2& Set(int32_t column, int32_t row) {
    if (column <= 0 || row <= 0) {
      throw Orvane::ArgumentOutOfRangeException("column", "Column and row should be both positive integers.");
    }
    count_ = static_cast<int64_t>(column) * row;
    values_ = std::make_unique<T[]>(static_cast<std::size_t>(count_));
    column_ = column;
    row_ = row;
    return *this;
  }

  // Copies another grid; a missing or inactive source makes this grid
  // inactive. The values are made anew only when the counts differ.
  ValueGrid2& Set(const IValueGrid2<T>* another) {
    return ConvertFrom<T>(another, [](const T& v) { return v; });
  }

  // As Set(another), each value passing through the converter; a missing
  // converter also makes the grid inactive.
  template <class U>
  ValueGrid2& ConvertFrom(const IValueGrid2<U>* another,
                          const std::type_identity_t<std::function<T(const U&)>>& converter) {
    if (another == static_cast<const void*>(this)) return *this;
    if (another == nullptr || !another->IsActive() || !converter) {
      Clear();
      return *this;
    }
    const int64_t n = another->Count();
    if (count_ != n || values_ == nullptr) values_ = std::make_unique<T[]>(static_cast<std::size_t>(n));
    count_ = n;
    column_ = another->Column();
    row_ = another->Row();
    for (int64_t i = 0; i < n; ++i) values_[static_cast<std::size_t>(i)] = converter((*another)[i]);
    return *this;
  }

  // Row by row, stores getValue(x, y) in every cell of an active grid.
  ValueGrid2& Fill(const std::function<T(int32_t, int32_t)>& getValue) {
    if (!IsActive() || !getValue) return *this;
    for (int32_t y = 0; y < row_; ++y) {
      for (int32_t x = 0; x < column_; ++x) values_[Flat(x, y)] = getValue(x, y);
    }
    return *this;
  }

  void Clear() {
    values_.reset();
    column_ = row_ = -1;
    count_ = -1;
  }

  bool IsActive() const override { return values_ != nullptr; }
  int32_t Column() const override { return column_; }
  int32_t Row() const override { return row_; }
  int64_t Count() const override { return count_; }

  // An index outside 0..count-1 raises ArgumentOutOfRangeException ("Index
  // is out of range.").
  const T& operator[](int64_t index) const override { return values_[CheckedIndex(index)]; }
  T& operator[](int64_t index) { return values_[CheckedIndex(index)]; }
  // A pair outside the grid raises ArgumentOutOfRangeException ("XY pair is
  // out of range.").
  const T& operator()(int32_t x, int32_t y) const override { return values_[CheckedXy(x, y)]; }
  T& operator()(int32_t x, int32_t y) { return values_[CheckedXy(x, y)]; }

  bool IsXyAvailable(int32_t x, int32_t y) const { return x >= 0 && x < column_ && y >= 0 && y < row_; }

  bool TryXyToIndex(int32_t x, int32_t y, int64_t& index) const {
    if (!IsXyAvailable(x, y)) {
      index = -1;
      return false;
    }
    index = x + static_cast<int64_t>(y) * column_;
    return true;
  }

  bool TryIndexToXy(int64_t index, int32_t& x, int32_t& y) const {
    if (index < 0 || index >= count_) {
      x = y = -1;
      return false;
    }
    y = static_cast<int32_t>(index / column_);
    x = static_cast<int32_t>(index - static_cast<int64_t>(y) * column_);
    return true;
  }

  // The values of cells 0..count-1 in index order.
  const T* begin() const { return values_.get(); }
  const T* end() const { return values_.get() + (count_ > 0 ? count_ : 0); }

  // A lazy walk over a rectangle; Kind 0 yields values, 1 (index, value)
  // pairs, 2 Vec2Value records.
  template <int Kind>
  class RectWalk {
    using Out = std::conditional_t<Kind == 0, T, std::conditional_t<Kind == 1, std::pair<int64_t, T>, Vec2Value<T>>>;

   public:
    class iterator {
     public:
      using iterator_category = std::input_iterator_tag;
      using value_type = Out;
      using difference_type = std::ptrdiff_t;
      using reference = Out;
      using pointer = void;

      iterator() = default;
      iterator(const ValueGrid2* g, IntRect2 r, int32_t x, int32_t y) : g_(g), r_(r), x_(x), y_(y) {}
      Out operator*() const {
        const int64_t index = static_cast<int64_t>(y_) * g_->column_ + x_;
        if (index < 0 || index >= g_->count_) throw Orvane::IndexOutOfRangeException();
        const T& v = g_->values_[static_cast<std::size_t>(index)];
        if constexpr (Kind == 0) {
          return v;
        } else if constexpr (Kind == 1) {
          return Out(index, v);
        } else {
          return Out(x_, y_, v);
        }
      }
      iterator& operator++() {
        if (++x_ > r_.maxx) {
          x_ = r_.minx;
          ++y_;
        }
        return *this;
      }
      void operator++(int) { ++*this; }
      friend bool operator==(const iterator& it, std::default_sentinel_t) { return it.y_ > it.r_.maxy; }

     private:
      const ValueGrid2* g_ = nullptr;
      IntRect2 r_{};
      int32_t x_ = 0;
      int32_t y_ = 0;
    };

    RectWalk(const ValueGrid2* g, IntRect2 r) : g_(g), r_(r) {}
    iterator begin() const { return iterator(g_, r_, r_.minx, r_.miny); }
    std::default_sentinel_t end() const { return {}; }

   private:
    const ValueGrid2* g_;
    IntRect2 r_;
  };

  RectWalk<0> GetRectValues(const IntRect2& rect) const { return RectWalk<0>(this, rect); }
  RectWalk<0> GetRectValues(int32_t sx, int32_t sy, int32_t ex, int32_t ey) const {
    return GetRectValues(IntRect2(sx, sy, ex, ey));
  }
  RectWalk<1> GetRectKeyValues(const IntRect2& rect) const { return RectWalk<1>(this, rect); }
  RectWalk<1> GetRectKeyValues(int32_t sx, int32_t sy, int32_t ex, int32_t ey) const {
    return GetRectKeyValues(IntRect2(sx, sy, ex, ey));
  }
  RectWalk<2> GetRectVec2Values(const IntRect2& rect) const { return RectWalk<2>(this, rect); }
  RectWalk<2> GetRectVec2Values(int32_t sx, int32_t sy, int32_t ex, int32_t ey) const {
    return GetRectVec2Values(IntRect2(sx, sy, ex, ey));
  }

  // The same walk, calling fn(x, y, value) eagerly; a missing fn does nothing.
  void IterateRect(const IntRect2& rect, const std::function<void(int32_t, int32_t, const T&)>& fn) const {
    if (!fn) return;
    for (const Vec2Value<T>& cell : GetRectVec2Values(rect)) fn(cell.X(), cell.Y(), cell.Value());
  }
  // The same walk, calling fn(index, value) eagerly; a missing fn does nothing.
  void IterateRectWithIndex(const IntRect2& rect, const std::function<void(int64_t, const T&)>& fn) const {
    if (!fn) return;
    for (const auto& [index, value] : GetRectKeyValues(rect)) fn(index, value);
  }

 private:
  std::size_t Flat(int32_t x, int32_t y) const {
    return static_cast<std::size_t>(x + static_cast<int64_t>(y) * column_);
  }
  std::size_t CheckedIndex(int64_t index) const {
    if (index < 0 || index >= count_) throw Orvane::ArgumentOutOfRangeException("index", "Index is out of range.");
    return static_cast<std::size_t>(index);
  }
  std::size_t CheckedXy(int32_t x, int32_t y) const {
    if (!IsXyAvailable(x, y)) throw Orvane::ArgumentOutOfRangeException("x", "XY pair is out of range.");
    return Flat(x, y);
  }

  std::unique_ptr<T[]> values_;
  int32_t column_ = -1;
  int32_t row_ = -1;
  int64_t count_ = -1;
};

}  // namespace VornTool::Grids
