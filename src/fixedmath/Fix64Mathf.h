#pragma once
// Fix64Mathf: clamping, inverse interpolation, minimum, maximum, sum and mean
// over Fix64 values and fixed-point vectors.
//
// Array and sequence forms: a contiguous block of values (a C array,
// std::array, std::vector, std::span) is an array; any other range (a list,
// a view) is a sequence. They differ only for GetMin and GetMax of nothing:
// an empty array raises IndexOutOfRangeException, an empty sequence gives
// Zero. Sum and Mean treat both alike.

#include <cstdint>
#include <ranges>
#include <span>
#include <type_traits>

#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec2.h"
#include "fixedmath/Fix64Vec3.h"

namespace FixedMath {

namespace Fix64MathfDetail {

template <class R, class T>
concept RangeOf = std::ranges::input_range<R> && std::same_as<std::ranges::range_value_t<R>, T>;

// A range of Fix64 that is not a contiguous array.
template <class R>
concept Fix64Sequence = RangeOf<R, Fix64> && !std::is_convertible_v<R, std::span<const Fix64>>;

template <class T>
concept Meanable = std::same_as<T, Fix64> || std::same_as<T, Fix64Vec2> || std::same_as<T, Fix64Vec3>;

// The wrapping 64-bit sum of raw values divided by a positive count,
// truncated toward zero.
constexpr Fix64 MeanOfRaw(uint64_t wrappedSum, int64_t count) {
  return Fix64::FromRaw(static_cast<int64_t>(wrappedSum) / count);
}

constexpr uint64_t Raw(Fix64 v) { return static_cast<uint64_t>(v.RawValue()); }

}  // namespace Fix64MathfDetail

class Fix64Mathf {
 public:
  Fix64Mathf() = delete;

  // 0.5 as converted from float.
  static const Fix64 OneOverTwo;

  // min when value < min, else max when value > max, else value (so with
  // min > max a value below min gives min).
  static constexpr Fix64 Clamp(Fix64 value, Fix64 min, Fix64 max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
  }

  // Where value lies between zero_point (0) and one_point (1), clamped to
  // [0, 1]; works for either order of the end points and never divides by
  // zero: equal end points give OneOverTwo for that same value and otherwise
  // One below and Zero above.
  static Fix64 InverseLerp(Fix64 zero_point, Fix64 one_point, Fix64 value) {
    if (zero_point == one_point && one_point == value) return OneOverTwo;
    if (one_point > zero_point) return InverseLerpCore(zero_point, one_point, value);
    return Fix64::One - InverseLerpCore(one_point, zero_point, value);
  }

  // Zero at or below min, One above max, else (value - min) / (max - min).
  static Fix64 InverseLerpCore(Fix64 min, Fix64 max, Fix64 value) {
    if (value <= min) return Fix64::Zero;
    if (value > max) return Fix64::One;
    return (value - min) / (max - min);
  }

  static constexpr Fix64 GetMin(Fix64 a, Fix64 b) { return a < b ? a : b; }
  static constexpr Fix64 GetMax(Fix64 a, Fix64 b) { return a > b ? a : b; }

  // Array forms: an empty array raises IndexOutOfRangeException.
  static Fix64 GetMin(std::span<const Fix64> values) {
    if (values.empty()) throw Orvane::IndexOutOfRangeException();
    Fix64 result = values[0];
    for (size_t i = 1; i < values.size(); ++i) {
      if (values[i] < result) result = values[i];
    }
    return result;
  }
  static Fix64 GetMax(std::span<const Fix64> values) {
    if (values.empty()) throw Orvane::IndexOutOfRangeException();
    Fix64 result = values[0];
    for (size_t i = 1; i < values.size(); ++i) {
      if (values[i] > result) result = values[i];
    }
    return result;
  }

  // Sequence forms: an empty sequence gives Zero.
  template <Fix64MathfDetail::Fix64Sequence R>
  static Fix64 GetMin(R&& values) {
    bool any = false;
    Fix64 result = Fix64::Zero;
    for (const Fix64 v : values) {
      if (!any || v < result) result = v;
      any = true;
    }
    return result;
  }
  template <Fix64MathfDetail::Fix64Sequence R>
  static Fix64 GetMax(R&& values) {
    bool any = false;
    Fix64 result = Fix64::Zero;
    for (const Fix64 v : values) {
      if (!any || v > result) result = v;
      any = true;
    }
    return result;
  }

  // Zero (Zeros) plus every element in order, wrapping.
  template <std::ranges::input_range R>
    requires Fix64MathfDetail::RangeOf<R, Fix64> || Fix64MathfDetail::RangeOf<R, Fix64Vec3>
  static std::ranges::range_value_t<R> Sum(R&& values) {
    using T = std::ranges::range_value_t<R>;
    T sum{};
    for (const T& v : values) sum = sum + v;
    return sum;
  }

  // Per component: the wrapping sum of the raw values divided by the count,
  // truncated toward zero; nothing gives zero components.
  template <std::ranges::input_range R>
    requires Fix64MathfDetail::Meanable<std::ranges::range_value_t<R>>
  static std::ranges::range_value_t<R> Mean(R&& values) {
    using T = std::ranges::range_value_t<R>;
    using Fix64MathfDetail::Raw;
    uint64_t sx = 0, sy = 0, sz = 0;
    int64_t count = 0;
    for (const T& v : values) {
      if constexpr (std::same_as<T, Fix64>) {
        sx += Raw(v);
      } else {
        sx += Raw(v.x);
        sy += Raw(v.y);
        if constexpr (std::same_as<T, Fix64Vec3>) sz += Raw(v.z);
      }
      ++count;
    }
    if (count == 0) return T{};
    using Fix64MathfDetail::MeanOfRaw;
    if constexpr (std::same_as<T, Fix64>) {
      return MeanOfRaw(sx, count);
    } else if constexpr (std::same_as<T, Fix64Vec2>) {
      return Fix64Vec2(MeanOfRaw(sx, count), MeanOfRaw(sy, count));
    } else {
      return Fix64Vec3(MeanOfRaw(sx, count), MeanOfRaw(sy, count), MeanOfRaw(sz, count));
    }
  }
};

inline constexpr Fix64 Fix64Mathf::OneOverTwo = Fix64::FromRaw(0x80000000LL);

}  // namespace FixedMath
