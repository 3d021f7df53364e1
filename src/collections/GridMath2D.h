#pragma once
// GridMath2D: rasterises the line of grid cells from (x0, y0) to (x1, y1),
// both ends included, by the integer Bresenham walk:
//   dx = |x1 - x0|, sx = x0 < x1 ? 1 : -1; dy = |y1 - y0|, sy = y0 < y1 ? 1 : -1;
//   err = (dx > dy ? dx : -dy) / 2 (truncating);
//   visit (x0, y0); until (x1, y1) was visited:
//     e2 = err; if e2 > -dx: err -= dy, x0 += sx; if e2 < dy: err += dx, y0 += sy;
//     visit (x0, y0).
// Three forms: an eager one that calls actions(x, y) for each cell; a lazy
// sequence of subToValue(x, y); and a lazy sequence of the values of the
// cells for which trySubToValue(x, y, value) returns true (the value type is
// named explicitly: Bresenham<int>(...)). The lazy forms compute nothing
// until enumerated, compute each value when its cell is reached, and can be
// enumerated again from the start.

#include <concepts>
#include <cstddef>
#include <iterator>
#include <optional>
#include <type_traits>
#include <utility>

namespace VornTool::Grids {

class GridMath2D {
 public:
  GridMath2D() = delete;

  // The walk's state: the current cell and whether the walk is over.
  class Walker {
   public:
    Walker(int x0, int y0, int x1, int y1)
        : x_(x0), y_(y0), x1_(x1), y1_(y1),
          dx_(x1 > x0 ? x1 - x0 : x0 - x1), dy_(y1 > y0 ? y1 - y0 : y0 - y1),
          sx_(x0 < x1 ? 1 : -1), sy_(y0 < y1 ? 1 : -1), err_((dx_ > dy_ ? dx_ : -dy_) / 2) {}
    int X() const { return x_; }
    int Y() const { return y_; }
    bool Done() const { return done_; }
    void Step() {
      if (x_ == x1_ && y_ == y1_) {
        done_ = true;
        return;
      }
      const int e2 = err_;
      if (e2 > -dx_) {
        err_ -= dy_;
        x_ += sx_;
      }
      if (e2 < dy_) {
        err_ += dx_;
        y_ += sy_;
      }
    }

   private:
    int x_, y_, x1_, y1_, dx_, dy_, sx_, sy_, err_;
    bool done_ = false;
  };

  template <class F>
    requires std::invocable<F&, int, int> && std::is_void_v<std::invoke_result_t<F&, int, int>>
  static void Bresenham(int x0, int y0, int x1, int y1, F&& actions) {
    for (Walker w(x0, y0, x1, y1); !w.Done(); w.Step()) actions(w.X(), w.Y());
  }

  // A lazy sequence over the cells of a line; Produce(walker, value) gives
  // the value of the walker's cell, or false to skip the cell.
  template <class V, class Produce>
  class Sequence {
   public:
    class iterator {
     public:
      using iterator_category = std::input_iterator_tag;
      using value_type = V;
      using difference_type = std::ptrdiff_t;
      using reference = const V&;
      using pointer = const V*;

      iterator() = default;
      explicit iterator(const Sequence* s) : seq_(s), walker_(std::in_place, s->x0_, s->y0_, s->x1_, s->y1_) { Settle(); }
      const V& operator*() const { return *value_; }
      iterator& operator++() {
        walker_->Step();
        Settle();
        return *this;
      }
      void operator++(int) { ++*this; }
      friend bool operator==(const iterator& it, std::default_sentinel_t) { return !it.value_.has_value(); }

     private:
      void Settle() {
        value_.reset();
        for (; !walker_->Done(); walker_->Step()) {
          V v{};
          if (seq_->produce_(walker_->X(), walker_->Y(), v)) {
            value_.emplace(std::move(v));
            return;
          }
        }
      }
      const Sequence* seq_ = nullptr;
      std::optional<Walker> walker_;
      std::optional<V> value_;
    };

    Sequence(int x0, int y0, int x1, int y1, Produce produce)
        : x0_(x0), y0_(y0), x1_(x1), y1_(y1), produce_(std::move(produce)) {}
    iterator begin() const { return iterator(this); }
    std::default_sentinel_t end() const { return {}; }

   private:
    int x0_, y0_, x1_, y1_;
    mutable Produce produce_;
  };

  template <class F>
    requires std::invocable<F&, int, int> && (!std::is_void_v<std::invoke_result_t<F&, int, int>>)
  static auto Bresenham(int x0, int y0, int x1, int y1, F subToValue) {
    using V = std::decay_t<std::invoke_result_t<F&, int, int>>;
    auto produce = [fn = std::move(subToValue)](int x, int y, V& v) mutable {
      v = fn(x, y);
      return true;
    };
    return Sequence<V, decltype(produce)>(x0, y0, x1, y1, std::move(produce));
  }

  template <class V, class F>
    requires std::invocable<F&, int, int, V&> && std::same_as<std::invoke_result_t<F&, int, int, V&>, bool>
  static auto Bresenham(int x0, int y0, int x1, int y1, F trySubToValue) {
    auto produce = [fn = std::move(trySubToValue)](int x, int y, V& v) mutable { return fn(x, y, v); };
    return Sequence<V, decltype(produce)>(x0, y0, x1, y1, std::move(produce));
  }
};

}  // namespace VornTool::Grids
