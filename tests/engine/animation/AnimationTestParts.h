#pragma once
// Components the animation tests put on animated objects.

#include <string>
#include <vector>

#include "engine/ColorTarget.h"
#include "engine/Component.h"
#include "engine/animation/AnimationEventReceiver.h"

namespace AnimationTest {

// Writes down every event it hears, as "function" or "function(argument)".
class EventLog : public Engine::Component, public Engine::AnimationEventReceiver {
 public:
  void OnAnimationEvent(const Engine::AnimationEvent& event) override {
    std::string entry = event.function;
    if (std::holds_alternative<std::string>(event.argument)) entry += "(" + event.StringArgument() + ")";
    if (std::holds_alternative<float>(event.argument)) entry += "(" + std::to_string(event.FloatArgument()) + ")";
    if (std::holds_alternative<int>(event.argument)) entry += "(" + std::to_string(event.IntArgument()) + ")";
    heard.push_back(entry);
  }
  std::vector<std::string> heard;
};

// A colour holder, as a renderer or a UI graphic is.
class Tint : public Engine::Component, public Engine::ColorTarget {
 public:
  Engine::Color GetColor() const override { return color; }
  void SetColor(Engine::Color c) override { color = c; }
  Engine::Color color = Engine::Color::White();
};

}  // namespace AnimationTest
