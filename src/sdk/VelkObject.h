#pragma once
// VelkObject: the SDK's one root scene object, "VelkObject", on which every
// SDK component lives.
//
// It is made on first use, as a root object kept across scene loads, and
// made anew by the next use after it was destroyed; an object of the same
// name made by anyone else is neither searched for nor reused. The name is
// the address at which the platform's plug-ins and the web view deliver
// their answers (PlatformBridge::SendMessage), so it never changes.
//
// Without a running runtime (or once the run is ending) there is no root
// object: the operations then give null (false for EnsureComponentExist).
// Main thread only.

#include <string_view>

#include "engine/Handle.h"
#include "engine/SceneObject.h"

namespace Velk {

class VelkObject {
 public:
  static constexpr std::string_view Name = "VelkObject";

  VelkObject() = delete;

  // A new T on the root object, every call.
  template <class T>
  static T* AddComponent();
  // The root object's T, added when it has none.
  template <class T>
  static T* EnsureComponent();
  // Adds a T when the root object has none: true when it had to add one.
  template <class T>
  static bool EnsureComponentExist();

  // The root object, made when missing; null without a running runtime.
  static Engine::SceneObject* velkObject();
  // Its node in the scene hierarchy.
  static Engine::Transform* velkTransform();

 private:
  static inline Engine::Handle<Engine::SceneObject> velkObject_;
  static inline Engine::Transform* velkTransform_ = nullptr;
};

template <class T>
T* VelkObject::AddComponent() {
  Engine::SceneObject* root = velkObject();
  return root != nullptr ? root->AddComponent<T>() : nullptr;
}

template <class T>
T* VelkObject::EnsureComponent() {
  Engine::SceneObject* root = velkObject();
  if (root == nullptr) return nullptr;
  if (T* present = root->GetComponent<T>()) return present;
  return root->AddComponent<T>();
}

template <class T>
bool VelkObject::EnsureComponentExist() {
  Engine::SceneObject* root = velkObject();
  if (root == nullptr || root->GetComponent<T>() != nullptr) return false;
  return root->AddComponent<T>() != nullptr;
}

}  // namespace Velk
