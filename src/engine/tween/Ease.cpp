/*
 * Maps between curves, their text names and their values. One table serves the name functions:
 * AllEases and EaseName read it by index, TryParseEase searches it, and ParseEase adds the
 * fallback and the warning. EaseValue does not use the table; it settles the ends itself and hands
 * positions in between to tweeny through Run. A new curve therefore needs an enumerator, a table
 * row, a switch case and a higher kEaseCount.
 */
#include "engine/tween/Ease.h"

#include <tweeny/easing.h>

#include <cctype>
#include <string>

#include "engine/Log.h"

namespace Engine {

namespace {

struct NamedEase {
  Ease ease;
  std::string_view name;
};

// Rows must stand in the order of the enumeration, because EaseName uses the enumerator's number
// as the index. Swapping two rows would still parse correctly but would report the wrong names.
constexpr std::array<NamedEase, kEaseCount> kNames = {{
    {Ease::Linear, "linear"},
    {Ease::QuadraticIn, "quadraticIn"},
    {Ease::QuadraticOut, "quadraticOut"},
    {Ease::QuadraticInOut, "quadraticInOut"},
    {Ease::CubicIn, "cubicIn"},
    {Ease::CubicOut, "cubicOut"},
    {Ease::CubicInOut, "cubicInOut"},
    {Ease::QuarticIn, "quarticIn"},
    {Ease::QuarticOut, "quarticOut"},
    {Ease::QuarticInOut, "quarticInOut"},
    {Ease::QuinticIn, "quinticIn"},
    {Ease::QuinticOut, "quinticOut"},
    {Ease::QuinticInOut, "quinticInOut"},
    {Ease::SinusoidalIn, "sinusoidalIn"},
    {Ease::SinusoidalOut, "sinusoidalOut"},
    {Ease::SinusoidalInOut, "sinusoidalInOut"},
    {Ease::ExponentialIn, "exponentialIn"},
    {Ease::ExponentialOut, "exponentialOut"},
    {Ease::ExponentialInOut, "exponentialInOut"},
    {Ease::CircularIn, "circularIn"},
    {Ease::CircularOut, "circularOut"},
    {Ease::CircularInOut, "circularInOut"},
    {Ease::BounceIn, "bounceIn"},
    {Ease::BounceOut, "bounceOut"},
    {Ease::BounceInOut, "bounceInOut"},
    {Ease::ElasticIn, "elasticIn"},
    {Ease::ElasticOut, "elasticOut"},
    {Ease::ElasticInOut, "elasticInOut"},
    {Ease::BackIn, "backIn"},
    {Ease::BackOut, "backOut"},
    {Ease::BackInOut, "backInOut"},
}};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // std::tolower is undefined for negative values other than EOF, which a plain char can hold
    // for bytes above 127, so each byte is made unsigned first.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

template <class Curve>
float Run(const Curve& curve, float position) {
  // The result type follows the two end values: floats keep the fraction that integers would drop.
  // QuadraticOut at 0.5 gives 0.75.
  return curve.run(position, 0.0f, 1.0f);
}

}  // namespace

const std::array<Ease, kEaseCount>& AllEases() {
  // Filled from the table on the first call and kept for the rest of the program, so the returned
  // reference stays valid.
  static const std::array<Ease, kEaseCount> all = [] {
    std::array<Ease, kEaseCount> eases{};
    for (std::size_t i = 0; i < kEaseCount; ++i) eases[i] = kNames[i].ease;
    return eases;
  }();
  return all;
}

std::string_view EaseName(Ease ease) {
  const auto index = static_cast<std::size_t>(ease);
  // A negative value turns into a huge index in the cast, so this one test catches values outside
  // the enumeration on both sides. The view points at static text and does not expire.
  return index < kEaseCount ? kNames[index].name : std::string_view("unknown");
}

// Leaves ease untouched when nothing matches; ParseEase relies on that to keep the default it put
// there beforehand.
bool TryParseEase(std::string_view name, Ease& ease) {
  for (const NamedEase& entry : kNames) {
    if (SameIgnoringCase(entry.name, name)) {
      ease = entry.ease;
      return true;
    }
  }
  return false;
}

Ease ParseEase(std::string_view name) {
  Ease ease = kDefaultEase;
  if (!TryParseEase(name, ease)) {
    Log::Warning("Unknown ease '" + std::string(name) + "': using " + std::string(EaseName(kDefaultEase)));
  }
  return ease;
}

float EaseValue(Ease ease, float position) {
  // Written as a negation so that NaN, which fails every comparison, also gives 0 instead of
  // reaching a curve.
  if (!(position > 0.0f)) return 0.0f;
  if (position >= 1.0f) return 1.0f;
  using E = tweeny::easing;
  switch (ease) {
    case Ease::Linear: return Run(E::linear, position);
    case Ease::QuadraticIn: return Run(E::quadraticIn, position);
    case Ease::QuadraticOut: return Run(E::quadraticOut, position);
    case Ease::QuadraticInOut: return Run(E::quadraticInOut, position);
    case Ease::CubicIn: return Run(E::cubicIn, position);
    case Ease::CubicOut: return Run(E::cubicOut, position);
    case Ease::CubicInOut: return Run(E::cubicInOut, position);
    case Ease::QuarticIn: return Run(E::quarticIn, position);
    case Ease::QuarticOut: return Run(E::quarticOut, position);
    case Ease::QuarticInOut: return Run(E::quarticInOut, position);
    case Ease::QuinticIn: return Run(E::quinticIn, position);
    case Ease::QuinticOut: return Run(E::quinticOut, position);
    case Ease::QuinticInOut: return Run(E::quinticInOut, position);
    case Ease::SinusoidalIn: return Run(E::sinusoidalIn, position);
    case Ease::SinusoidalOut: return Run(E::sinusoidalOut, position);
    case Ease::SinusoidalInOut: return Run(E::sinusoidalInOut, position);
    case Ease::ExponentialIn: return Run(E::exponentialIn, position);
    case Ease::ExponentialOut: return Run(E::exponentialOut, position);
    case Ease::ExponentialInOut: return Run(E::exponentialInOut, position);
    case Ease::CircularIn: return Run(E::circularIn, position);
    case Ease::CircularOut: return Run(E::circularOut, position);
    case Ease::CircularInOut: return Run(E::circularInOut, position);
    case Ease::BounceIn: return Run(E::bounceIn, position);
    case Ease::BounceOut: return Run(E::bounceOut, position);
    case Ease::BounceInOut: return Run(E::bounceInOut, position);
    case Ease::ElasticIn: return Run(E::elasticIn, position);
    case Ease::ElasticOut: return Run(E::elasticOut, position);
    case Ease::ElasticInOut: return Run(E::elasticInOut, position);
    case Ease::BackIn: return Run(E::backIn, position);
    case Ease::BackOut: return Run(E::backOut, position);
    case Ease::BackInOut: return Run(E::backInOut, position);
  }
  // Reached only by a value outside the enumeration, since each enumerator returns above; it then
  // follows the same curve as kDefaultEase.
  return Run(E::quadraticOut, position);
}

}  // namespace Engine
