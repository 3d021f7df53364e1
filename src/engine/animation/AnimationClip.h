#pragma once
// AnimationClip: curves over time on properties of an object and of the
// objects below it, and events at times.
//
// A track names its object by a path relative to the animated object ("" for
// the object itself, "Body/Arm" for a grandchild) and one property: a
// component of the local position, of the local Euler rotation (degrees) or
// of the local scale; the active flag (on while the curve is above 0.5); or
// a channel of the colour of the object's ColorTarget (a renderer's tint, a
// UI graphic's colour, a group's alpha). A clip has a length in seconds and
// plays once (holding its last pose) or looped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Curve.h"
#include "engine/animation/AnimationEvent.h"

namespace Engine {

enum class AnimatedProperty : std::uint8_t {
  PositionX, PositionY, PositionZ,
  RotationX, RotationY, RotationZ,
  ScaleX, ScaleY, ScaleZ,
  Active,
  ColorR, ColorG, ColorB, Alpha,
};

struct AnimationTrack {
  std::string path;
  AnimatedProperty property;
  Curve curve;
};

class AnimationClip {
 public:
  // A length that is not positive and finite raises ArgumentOutOfRangeException.
  AnimationClip(std::string name, float length, bool loop = false);

  const std::string& Name() const { return name_; }
  float Length() const { return length_; }
  bool Loop() const { return loop_; }

  void AddTrack(std::string path, AnimatedProperty property, Curve curve);
  // Kept in time order (after events at the same time). A time outside
  // 0..Length() raises ArgumentOutOfRangeException.
  void AddEvent(AnimationEvent event);

  const std::vector<AnimationTrack>& Tracks() const { return tracks_; }
  const std::vector<AnimationEvent>& Events() const { return events_; }

  // The property's name in clip files ("position.x", "rotation.y",
  // "scale.z", "active", "color.r", "color.g", "color.b", "alpha"), and back.
  static std::string_view PropertyName(AnimatedProperty property);
  static std::optional<AnimatedProperty> PropertyFromName(std::string_view name);

 private:
  std::string name_;
  float length_;
  bool loop_;
  std::vector<AnimationTrack> tracks_;
  std::vector<AnimationEvent> events_;
};

}  // namespace Engine
