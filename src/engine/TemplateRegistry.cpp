/*
 * Keeps object templates by name in the current runtime and builds scene objects from them. The
 * static methods share one store, the runtime's templates_, so a template registered under one
 * runtime is looked up there alone. Instantiating by name resolves the template through Find, then
 * hands it to the overload that does the building.
 */
#include "engine/TemplateRegistry.h"

#include <string>
#include <utility>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "fixedmath/Exceptions.h"

namespace Engine {

void TemplateRegistry::Register(ObjectTemplate objectTemplate) {
  if (objectTemplate.name.empty()) throw Orvane::ArgumentException("An object template needs a name.", "objectTemplate");
  auto& templates = Runtime::Current().templates_;
  // The key is copied out first because the template holding the name is itself moved in the same
  // call.
  std::string name = objectTemplate.name;
  templates.insert_or_assign(std::move(name), std::move(objectTemplate));
}

const ObjectTemplate* TemplateRegistry::Find(std::string_view name) {
  const auto& templates = Runtime::Current().templates_;
  const auto it = templates.find(name);
  return it != templates.end() ? &it->second : nullptr;
}

SceneObject* TemplateRegistry::Instantiate(std::string_view name, Transform* parent) {
  const ObjectTemplate* objectTemplate = Find(name);
  if (objectTemplate == nullptr) {
    throw Orvane::ArgumentException("No object template named '" + std::string(name) + "' is registered.", "name");
  }
  return Instantiate(*objectTemplate, parent);
}

SceneObject* TemplateRegistry::Instantiate(const ObjectTemplate& objectTemplate, Transform* parent) {
  Runtime& runtime = Runtime::Current();
  // The hold is taken before Create and released once on either way out.
  runtime.HoldActivation();
  SceneObject* copy = nullptr;
  try {
    copy = SceneObject::Create(objectTemplate.name, parent);
    copy->SetActive(objectTemplate.active);
    if (objectTemplate.build) objectTemplate.build(*copy);
  } catch (...) {
    // copy is still null when Create itself threw. The exception is rethrown only after the hold
    // is released, so a failing build cannot leave activation held.
    if (copy != nullptr) copy->Destroy();
    runtime.ReleaseActivation();
    throw;
  }
  runtime.ReleaseActivation();
  return copy;
}

}  // namespace Engine
