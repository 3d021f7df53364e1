#pragma once
// LoadOperation: a scene load in progress.
//
// A load is ready on the first frame after it was requested: its progress
// stands at 0.9 until activation is allowed, and the activation itself
// happens on a later frame (at the earliest the next one). Activation
// replaces every loaded scene (single mode), then progress is 1 and IsDone
// true. Loads complete in the order they were requested; a load waiting for
// activation holds back those after it.

#include <cstdint>
#include <string>

#include "engine/Event.h"
#include "engine/Handle.h"

namespace Engine {

class Scene;

class LoadOperation {
 public:
  const std::string& SceneName() const { return sceneName_; }
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool AllowSceneActivation() const { return allowActivation_; }
  void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
  // The loaded scene once the load is done (while it stays loaded).
  Scene* GetScene() const { return scene_.Get(); }

  // Raised once when the operation is done.
  Event<LoadOperation&> EventOnCompleted;

 private:
  friend class SceneManager;
  explicit LoadOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}

  std::string sceneName_;
  float progress_ = 0.0f;
  bool done_ = false;
  bool allowActivation_ = true;
  int64_t readyFrame_ = -1;
  Handle<Scene> scene_;
};

}  // namespace Engine
