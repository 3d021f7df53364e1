#pragma once
// TraceCueBall: turns its object, every frame, to face the cue ball's
// position taken at the object's own height (so it turns about the vertical
// only). The cue ball is the object tagged "CueBall", found once and kept.

#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

namespace Orvane::PoolControl {

class TraceCueBall : public Engine::Component {
 public:
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolControl.TraceCueBall";
  static constexpr std::string_view CUE_BALL_TAG = "CueBall";

 protected:
  void OnUpdate() override;

 private:
  Engine::Handle<Engine::SceneObject> cueBall_;
};

}  // namespace Orvane::PoolControl
