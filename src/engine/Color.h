/*
 * A plain value type whose channels are stored as given, without clamping to the nominal range.
 */
#pragma once
// Color: a single-precision RGBA colour, each channel nominally 0..1.

namespace Engine {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  // Opaque unless told otherwise, so a default-built Color equals Black(), not Clear().
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

  friend constexpr bool operator==(const Color& p, const Color& q) {
    // No tolerance: colours that differ only by rounding are unequal, and a NaN channel makes a
    // colour unequal to itself.
    return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
  }
};

}  // namespace Engine
