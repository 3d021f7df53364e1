#pragma once
// AnimationEvent: a named call at a time of an animation clip, with at most
// one argument: a text, a number or an integer.

#include <string>
#include <utility>
#include <variant>

namespace Engine {

struct AnimationEvent {
  using Argument = std::variant<std::monostate, std::string, float, int>;

  float time = 0.0f;
  // What the receivers are asked to do ("AttackContact", "OnAnimationEnd").
  std::string function;
  Argument argument;

  AnimationEvent() = default;
  AnimationEvent(float time_, std::string function_, Argument argument_ = {})
      : time(time_), function(std::move(function_)), argument(std::move(argument_)) {}

  // The argument of each kind, or the kind's empty value when it has another.
  std::string StringArgument() const {
    const auto* s = std::get_if<std::string>(&argument);
    return s != nullptr ? *s : std::string();
  }
  float FloatArgument() const {
    const auto* f = std::get_if<float>(&argument);
    return f != nullptr ? *f : 0.0f;
  }
  int IntArgument() const {
    const auto* i = std::get_if<int>(&argument);
    return i != nullptr ? *i : 0;
  }
};

}  // namespace Engine
