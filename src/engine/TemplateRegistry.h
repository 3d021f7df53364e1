#pragma once
// TemplateRegistry: the object templates of the running runtime, by name.
//
// Instantiate makes the copy with activation held back, so that the whole
// subtree and its fields are in place before any hook runs; then the creation
// and enable hooks of its components run, in the order the objects were
// made, before Instantiate returns (unless the copy is inactive, or it is
// made while a scene is being built, in which case they run with the scene's).

#include <string_view>

#include "engine/ObjectTemplate.h"

namespace Engine {

class SceneObject;
class Transform;

class TemplateRegistry {
 public:
  TemplateRegistry() = delete;

  // Registers (or replaces) a template; an empty name raises ArgumentException.
  static void Register(ObjectTemplate objectTemplate);
  // The template of that name, or null.
  static const ObjectTemplate* Find(std::string_view name);
  // A copy of the named template under parent (a root of the active scene
  // when null). An unknown name raises ArgumentException. When the template's
  // build throws, the partial copy is destroyed and the exception passes on.
  static SceneObject* Instantiate(std::string_view name, Transform* parent = nullptr);
  static SceneObject* Instantiate(const ObjectTemplate& objectTemplate, Transform* parent = nullptr);
};

}  // namespace Engine
