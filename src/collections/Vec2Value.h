#pragma once
// Vec2Value<T>: a read-only record of one grid cell: its x and y and its
// value. Two records are equal when x, y and the values are equal.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace VornTool::Grids {

template <class T>
class Vec2Value {
 public:
  Vec2Value(int32_t x, int32_t y, T value) : x_(x), y_(y), value_(std::move(value)) {}

  int32_t X() const { return x_; }
  int32_t Y() const { return y_; }
  const T& Value() const { return value_; }

  friend bool operator==(const Vec2Value& a, const Vec2Value& b) {
    return a.x_ == b.x_ && a.y_ == b.y_ && a.value_ == b.value_;
  }
  bool Equals(const Vec2Value& other) const { return *this == other; }

  std::size_t GetHashCode() const {
    std::size_t h = static_cast<uint32_t>(x_);
    h = h * 31u + static_cast<uint32_t>(y_);
    return h * 31u + std::hash<T>{}(value_);
  }

 private:
  int32_t x_;
  int32_t y_;
  T value_;
};

}  // namespace VornTool::Grids

template <class T>
struct std::hash<VornTool::Grids::Vec2Value<T>> {
  std::size_t operator()(const VornTool::Grids::Vec2Value<T>& v) const { return v.GetHashCode(); }
};
