#pragma once
// Scene: a set of root objects loaded together. Scenes are made by the scene
// manager from registered builders; one extra scene, the persistent scene,
// holds the objects that survive scene loads.

#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace Engine {

class SceneObject;

class Scene final : public Object {
 public:
  ~Scene() override;

  const std::string& Name() const { return name_; }
  // True from its activation until it is unloaded.
  bool IsLoaded() const { return IsAlive() && loaded_; }
  std::vector<SceneObject*> GetRootObjects() const;

 private:
  friend class SceneManager;
  friend class SceneObject;
  friend class Transform;
  friend class Runtime;

  explicit Scene(std::string name);

  std::string name_;
  bool loaded_ = true;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace Engine
