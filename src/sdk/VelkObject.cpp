/*
 * Hands out one cached root object and its transform, replacing both together once the object is
 * gone or being destroyed.
 */
#include "sdk/VelkObject.h"

#include "engine/Application.h"
#include "engine/Runtime.h"

namespace Velk {

Engine::SceneObject* VelkObject::velkObject() {
  Engine::SceneObject* root = velkObject_.Get();
  if (root != nullptr && !root->IsDestroying() && velkTransform_ != nullptr) return root;
  // Cleared before the early return, so no stale transform pointer outlives its object.
  velkObject_.Reset();
  velkTransform_ = nullptr;
  if (!Engine::Runtime::IsAvailable() || Engine::Application::IsQuitting()) return nullptr;
  root = Engine::SceneObject::Create(std::string(Name));
  root->DontDestroyOnLoad();
  velkObject_ = root;
  velkTransform_ = &root->GetTransform();
  return root;
}

// velkObject() must run first, since it refreshes the raw pointer returned here.
Engine::Transform* VelkObject::velkTransform() { return velkObject() != nullptr ? velkTransform_ : nullptr; }

}  // namespace Velk
