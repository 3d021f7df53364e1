#pragma once
// AnimationEventReceiver: implemented by a component that hears the events
// of the animations played on its own object. Every live receiver on the
// animator's object gets every event; a component that wants the events of
// an animated child hears them through a receiver on that child which passes
// them on.

#include "engine/animation/AnimationEvent.h"

namespace Engine {

class AnimationEventReceiver {
 public:
  virtual void OnAnimationEvent(const AnimationEvent& event) = 0;

 protected:
  AnimationEventReceiver() = default;
  AnimationEventReceiver(const AnimationEventReceiver&) = default;
  AnimationEventReceiver& operator=(const AnimationEventReceiver&) = default;
  ~AnimationEventReceiver() = default;
};

}  // namespace Engine
