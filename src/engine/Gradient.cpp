/*
 * Holds colour keys and alpha keys as two separate lists sorted by time and samples each on its
 * own. Keys enter through SetKeys, which sorts them, or through SetBetween, which writes them
 * already in order. Evaluate depends on that order, because Segment finds the neighbouring keys by
 * binary search.
 */
#include "engine/Gradient.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace Engine {

namespace {

// The index of the key after time and the blend factor from the one before;
// index 0 or keys.size() when time lies outside the keys.
template <class Key>
std::size_t Segment(const std::vector<Key>& keys, float time, float& blend) {
  // Takes the first key strictly after time, so a key's own time belongs to the segment it starts.
  // With keys at 0, 0.5 and 1, time 0.75 gives index 2 and blend (0.75 - 0.5) / 0.5 = 0.5.
  const auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  const std::size_t i = static_cast<std::size_t>(next - keys.begin());
  blend = 0.0f;
  if (i > 0 && i < keys.size()) {
    const float a = keys[i - 1].time, b = keys[i].time;
    // Here a <= time < b, so the divisor is above zero even when two keys share a time.
    blend = (time - a) / (b - a);
  }
  return i;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

Gradient::Gradient(std::initializer_list<GradientColorKey> colorKeys, std::initializer_list<GradientAlphaKey> alphaKeys) {
  SetKeys(colorKeys, alphaKeys);
}

Gradient Gradient::Solid(Color color) { return Gradient({{color, 0.0f}}, {{color.a, 0.0f}}); }

Gradient Gradient::Between(Color from, Color to) {
  return Gradient({{from, 0.0f}, {to, 1.0f}}, {{from.a, 0.0f}, {to.a, 1.0f}});
}

void Gradient::SetBetween(Color from, Color to) {
  colorKeys_.resize(2);
  colorKeys_[0] = {from, 0.0f};
  colorKeys_[1] = {to, 1.0f};
  alphaKeys_.resize(2);
  alphaKeys_[0] = {from.a, 0.0f};
  alphaKeys_[1] = {to.a, 1.0f};
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
  // The sorts are stable, so keys of equal time keep the order given: the last of them holds from
  // that time on, which makes a hard step.
  std::stable_sort(colorKeys.begin(), colorKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  colorKeys_ = std::move(colorKeys);
  alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::Evaluate(float time) const {
  Color out = Color::White();
  if (!colorKeys_.empty()) {
    float t = 0.0f;
    const std::size_t i = Segment(colorKeys_, time, t);
    if (i == 0) {
      out = colorKeys_.front().color;
    } else if (i == colorKeys_.size()) {
      out = colorKeys_.back().color;
    } else {
      const Color& a = colorKeys_[i - 1].color;
      const Color& b = colorKeys_[i].color;
      out = {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), 1.0f};
    }
  }
  // Replaces the alpha that an end colour key brought along, so that alpha keys alone decide it.
  out.a = 1.0f;
  if (!alphaKeys_.empty()) {
    float t = 0.0f;
    const std::size_t i = Segment(alphaKeys_, time, t);
    if (i == 0) {
      out.a = alphaKeys_.front().alpha;
    } else if (i == alphaKeys_.size()) {
      out.a = alphaKeys_.back().alpha;
    } else {
      out.a = Lerp(alphaKeys_[i - 1].alpha, alphaKeys_[i].alpha, t);
    }
  }
  return out;
}

}  // namespace Engine
