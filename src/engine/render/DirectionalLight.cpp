/*
 * Enabled lights sit in one shared list in enable order, and the direction is read from the
 * transform at each call.
 */
#include "engine/render/DirectionalLight.h"

#include <algorithm>

#include "engine/Transform.h"

namespace Engine {

namespace {
std::vector<DirectionalLight*>& List() {
  static std::vector<DirectionalLight*> list;
  return list;
}
}  // namespace

Vector3 DirectionalLight::Direction() const {
  const Transform* t = GetTransform();
  return t != nullptr ? t->Forward() : Vector3::Forward();
}

// When the front light is disabled, the one enabled next after it takes over.
DirectionalLight* DirectionalLight::Main() { return List().empty() ? nullptr : List().front(); }

void DirectionalLight::OnEnable() { List().push_back(this); }

void DirectionalLight::OnDisable() {
  auto& list = List();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

}  // namespace Engine
