/*
 * Builds a scene with its name and hands out its roots as plain pointers, while the scene keeps
 * owning them.
 */
#include "engine/Scene.h"

#include <utility>

#include "engine/SceneObject.h"

namespace Engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() = default;

std::vector<SceneObject*> Scene::GetRootObjects() const {
  std::vector<SceneObject*> roots;
  roots.reserve(roots_.size());
  for (const auto& root : roots_) roots.push_back(root.get());
  return roots;
}

}  // namespace Engine
