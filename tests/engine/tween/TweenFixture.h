#pragma once
// A headless runtime on a manual clock with a tween manager on it.

#include <memory>

#include "engine/RuntimeFixture.h"
#include "engine/tween/TweenManager.h"

namespace EngineTest {

class TweenFixture : public RuntimeFixture {
 protected:
  TweenFixture() : tweens_(std::make_unique<Engine::TweenManager>(Runtime())) {}

  Engine::TweenManager& Tweens() { return *tweens_; }

  std::unique_ptr<Engine::TweenManager> tweens_;
};

// Frame lengths and durations in these tests are exact binary fractions, so
// that positions along a linear tween compare exactly.
inline constexpr double kFrame = 1.0 / 64.0;

}  // namespace EngineTest
