#pragma once
// Grid2<T>: a fixed two-dimensional array of cells stored row by row: cell
// (x, y) is at flat index x + y * cols. Reads of whole columns, rows and
// rectangles come as arrays, or lazily as sequences whose checks run when
// their walk takes its first step.

#include <cstddef>
#include <functional>
#include <iterator>
#include <span>
#include <vector>

#include "fixedmath/Exceptions.h"

namespace VornTool::Collections {

template <class T>
class Grid2 {
 public:
  using FillUp = std::function<T()>;

  // cols or rows below 1 raise ArgumentOutOfRangeException ("The cols and
  // rows of Grid2 should larger than zero."). With fillUpFn each cell, in
  // flat order, gets one call's result; otherwise cells hold T{} (null).
  Grid2(int cols, int rows, const FillUp& fillUpFn = nullptr) {
    if (cols < 1 || rows < 1) {
      throw Orvane::ArgumentOutOfRangeException("cols", "The cols and rows of Grid2 should larger than zero.");
    }
    cols_ = cols;
    rows_ = rows;
    length_ = cols * rows;
    m_grid.resize(static_cast<std::size_t>(length_));
    if (fillUpFn) {
      for (T& cell : m_grid) cell = fillUpFn();
    }
  }

  // A flat index outside 0..Length-1 raises ArgumentOutOfRangeException.
  T& operator[](int index) { return m_grid[Checked(index)]; }
  const T& operator[](int index) const { return m_grid[Checked(index)]; }
  // (x, y) is the flat index x + y * cols; only that flat index is checked.
  T& operator()(int x, int y) { return (*this)[SubToIndex(x, y)]; }
  const T& operator()(int x, int y) const { return (*this)[SubToIndex(x, y)]; }

  int SubToIndex(int x, int y) const { return x + y * cols_; }
  int ColumnSize() const { return cols_; }
  int RowSize() const { return rows_; }
  int Length() const { return length_; }

  bool Contains(const T& item) const { return IndexOf(item) >= 0; }
  int IndexOf(const T& item) const {
    for (int i = 0; i < length_; ++i) {
      if (m_grid[static_cast<std::size_t>(i)] == item) return i;
    }
    return -1;
  }

  // Copies all cells in flat order to array from arrayIndex on. A negative
  // arrayIndex raises ArgumentOutOfRangeException; an array too short raises
  // ArgumentException.
  void CopyTo(std::span<T> array, int arrayIndex) const {
    if (arrayIndex < 0) throw Orvane::ArgumentOutOfRangeException("arrayIndex");
    if (array.size() < static_cast<std::size_t>(arrayIndex) + m_grid.size()) {
      throw Orvane::ArgumentException("Destination array was not long enough.", "array");
    }
    for (std::size_t i = 0; i < m_grid.size(); ++i) array[static_cast<std::size_t>(arrayIndex) + i] = m_grid[i];
  }

  auto begin() const { return m_grid.begin(); }
  auto end() const { return m_grid.end(); }

  // The cells of a rectangle, row by row, each row from its first column on.
  class RegionView {
   public:
    class iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = T;
      using difference_type = std::ptrdiff_t;
      using reference = const T&;
      using pointer = const T*;

      iterator() = default;
      iterator(const RegionView* view, int x, int y) : view_(view), x_(x), y_(y) {}
      const T& operator*() const { return view_->grid_->m_grid[static_cast<std::size_t>(view_->grid_->SubToIndex(x_, y_))]; }
      iterator& operator++() {
        if (++x_ > view_->colMax_) {
          x_ = view_->colMin_;
          ++y_;
        }
        return *this;
      }
      iterator operator++(int) {
        iterator t = *this;
        ++*this;
        return t;
      }
      friend bool operator==(const iterator& a, const iterator& b) { return a.x_ == b.x_ && a.y_ == b.y_; }

     private:
      const RegionView* view_ = nullptr;
      int x_ = 0;
      int y_ = 0;
    };

    // The bounds are checked here, when the walk takes its first step.
    iterator begin() const {
      check_(*grid_, colMin_, colMax_, rowMin_, rowMax_);
      return iterator(this, colMin_, rowMin_);
    }
    iterator end() const { return iterator(this, colMin_, rowMax_ + 1); }

   private:
    friend class Grid2;
    using Check = void (*)(const Grid2&, int, int, int, int);
    RegionView(const Grid2* grid, int colMin, int colMax, int rowMin, int rowMax, Check check)
        : grid_(grid), colMin_(colMin), colMax_(colMax), rowMin_(rowMin), rowMax_(rowMax), check_(check) {}
    const Grid2* grid_;
    int colMin_, colMax_, rowMin_, rowMax_;
    Check check_;
  };

  // The rows cells (colIndex, 0), (colIndex, 1), ...; colIndex outside
  // 0..cols-1 raises ArgumentOutOfRangeException.
  std::vector<T> GetColumn(int colIndex) const { return ToVector(GetColumnEnumerable(colIndex)); }
  // The cols cells (0, rowIndex), (1, rowIndex), ...; rowIndex outside
  // 0..rows-1 raises ArgumentOutOfRangeException.
  std::vector<T> GetRow(int rowIndex) const { return ToVector(GetRowEnumerable(rowIndex)); }
  // The cells of the rectangle, both ends included. A bound outside the grid
  // raises ArgumentOutOfRangeException; then a maximum below its minimum
  // raises ArgumentException ("Max-value should not be smaller than
  // min-value").
  std::vector<T> GetRegion(int colMin, int colMax, int rowMin, int rowMax) const {
    return ToVector(GetRegionEnumerable(colMin, colMax, rowMin, rowMax));
  }

  RegionView GetColumnEnumerable(int colIndex) const {
    return RegionView(this, colIndex, colIndex, 0, rows_ - 1, &CheckColumn);
  }
  RegionView GetRowEnumerable(int rowIndex) const {
    return RegionView(this, 0, cols_ - 1, rowIndex, rowIndex, &CheckRow);
  }
  RegionView GetRegionEnumerable(int colMin, int colMax, int rowMin, int rowMax) const {
    return RegionView(this, colMin, colMax, rowMin, rowMax, &CheckRegion);
  }

 private:
  std::size_t Checked(int index) const {
    if (index < 0 || index >= length_) throw Orvane::ArgumentOutOfRangeException("index");
    return static_cast<std::size_t>(index);
  }

  static void CheckColumn(const Grid2& g, int colMin, int, int, int) {
    if (colMin < 0 || colMin >= g.cols_) throw Orvane::ArgumentOutOfRangeException("colIndex");
  }
  static void CheckRow(const Grid2& g, int, int, int rowMin, int) {
    if (rowMin < 0 || rowMin >= g.rows_) throw Orvane::ArgumentOutOfRangeException("rowIndex");
  }
  static void CheckRegion(const Grid2& g, int colMin, int colMax, int rowMin, int rowMax) {
    if (colMin < 0 || colMax >= g.cols_ || rowMin < 0 || rowMax >= g.rows_) {
      throw Orvane::ArgumentOutOfRangeException("region");
    }
    if (colMax < colMin || rowMax < rowMin) {
      throw Orvane::ArgumentException("Max-value should not be smaller than min-value");
    }
  }

  static std::vector<T> ToVector(const RegionView& view) {
    std::vector<T> out;
    for (const T& cell : view) out.push_back(cell);
    return out;
  }

  std::vector<T> m_grid;
  int cols_ = 1;
  int rows_ = 1;
  int length_ = 1;
};

}  // namespace VornTool::Collections
