#pragma once
// ObjectTemplate: a named recipe for a scene object and its subtree, the
// stand-in for an object made in an editor. build receives the new object
// (already named after the template) and adds its components and children.

#include <functional>
#include <string>

namespace Engine {

class SceneObject;

struct ObjectTemplate {
  std::string name;
  // The active flag of the copy's root object.
  bool active = true;
  std::function<void(SceneObject&)> build;
};

}  // namespace Engine
