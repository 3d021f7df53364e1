#pragma once
// Ease: the easing curves a tween can follow, and their names.
//
// The set is the one of the tweeny library, each curve named as tweeny names
// it ("linear", "quadraticOut", "backInOut", ...), so that level data and
// settings can name a curve in text. A name is matched without regard to
// case; an unknown name gives a warning naming it and the default curve,
// out-quadratic.

#include <array>
#include <cstddef>
#include <string_view>

namespace Engine {

enum class Ease {
  Linear,
  QuadraticIn,
  QuadraticOut,
  QuadraticInOut,
  CubicIn,
  CubicOut,
  CubicInOut,
  QuarticIn,
  QuarticOut,
  QuarticInOut,
  QuinticIn,
  QuinticOut,
  QuinticInOut,
  SinusoidalIn,
  SinusoidalOut,
  SinusoidalInOut,
  ExponentialIn,
  ExponentialOut,
  ExponentialInOut,
  CircularIn,
  CircularOut,
  CircularInOut,
  BounceIn,
  BounceOut,
  BounceInOut,
  ElasticIn,
  ElasticOut,
  ElasticInOut,
  BackIn,
  BackOut,
  BackInOut,
};

inline constexpr std::size_t kEaseCount = 31;
inline constexpr Ease kDefaultEase = Ease::QuadraticOut;

// Every curve, in the order of the enumeration.
const std::array<Ease, kEaseCount>& AllEases();

// The curve's name ("quadraticOut").
std::string_view EaseName(Ease ease);
// True, with the curve in ease, when name names one (case ignored).
bool TryParseEase(std::string_view name, Ease& ease);
// The named curve; an unknown name logs the warning
// "Unknown ease '<name>': using quadraticOut" and gives kDefaultEase.
Ease ParseEase(std::string_view name);

// The curve's value at position (0 at the start, 1 at the end): 0 for a
// position at or below 0 and 1 at or above 1, exactly, so that a tween
// starts and ends on its own values; in between the tweeny curve from 0 to 1
// (the back and elastic curves pass beyond 0 and 1 on the way).
float EaseValue(Ease ease, float position);

}  // namespace Engine
