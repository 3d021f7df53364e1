/*
 * Keeps a clip's tracks as added and its events sorted by time, and translates properties to names
 * and back through one table.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "fixedmath/Exceptions.h"

namespace Engine {

namespace {

// In the order of AnimatedProperty: the enum value is the index, so a name out of place would swap
// two properties.
constexpr std::array<std::string_view, 14> kPropertyNames{
    "position.x", "position.y", "position.z", "rotation.x", "rotation.y", "rotation.z", "scale.x",
    "scale.y",    "scale.z",    "active",     "color.r",    "color.g",    "color.b",    "alpha",
};

}  // namespace

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : name_(std::move(name)), length_(length), loop_(loop) {
  // The negated test also catches NaN, for which length > 0 is false.
  if (!(length > 0.0f) || !std::isfinite(length)) {
    throw Orvane::ArgumentOutOfRangeException("length", "An animation clip lasts a positive, finite time.");
  }
}

void AnimationClip::AddTrack(std::string path, AnimatedProperty property, Curve curve) {
  tracks_.push_back({std::move(path), property, std::move(curve)});
}

void AnimationClip::AddEvent(AnimationEvent event) {
  // NaN fails here too; it would break the order the search below needs.
  if (!(event.time >= 0.0f && event.time <= length_)) {
    throw Orvane::ArgumentOutOfRangeException("time", "An animation event lies within its clip.");
  }
  // upper_bound finds the first later event: a new one at 0.3 among 0.1, 0.3, 0.5 goes before 0.5.
  const auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                                   [](float t, const AnimationEvent& e) { return t < e.time; });
  events_.insert(at, std::move(event));
}

std::string_view AnimationClip::PropertyName(AnimatedProperty property) {
  return kPropertyNames[static_cast<std::size_t>(property)];
}

std::optional<AnimatedProperty> AnimationClip::PropertyFromName(std::string_view name) {
  for (std::size_t i = 0; i < kPropertyNames.size(); ++i) {
    if (kPropertyNames[i] == name) return static_cast<AnimatedProperty>(i);
  }
  return std::nullopt;
}

}  // namespace Engine
