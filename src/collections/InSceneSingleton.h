#pragma once
// InSceneSingleton<T>: base of a component of which each scene has one
// instance, reached through T::Instance(). Derive as
//   class PhysicsSimulator : public InSceneSingleton<PhysicsSimulator> { ... };
// where T declares FULL_TYPE_NAME (see engine/TypeName.h).
//
// Instance() returns the stored instance while it lives; otherwise the first
// active T of the loaded scenes; otherwise a new object named after T's short
// name carrying a new T. A newer T replaces an older one: the older component
// (not its object) is destroyed and "[InSceneSingleton] delete old and get
// new." is logged. The instance is not kept across scene loads. A subclass
// that overrides OnCreate calls InSceneSingleton<T>::OnCreate() first.

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/TypeName.h"

template <class T>
class InSceneSingleton : public Engine::Component {
 public:
  // Null only when no runtime is running.
  static T* Instance() {
    if (T* live = instance.Get()) return live;
    if (!Engine::Runtime::IsAvailable()) return nullptr;
    instance = Engine::SceneManager::FindFirstActive<T>();
    if (!instance) {
      Engine::SceneObject* object = Engine::SceneObject::Create(std::string(Engine::ShortTypeName<T>()));
      instance = object->AddComponent<T>();
    }
    return instance.Get();
  }
  // True when no live instance is stored; neither searches nor creates.
  static bool IsNull() { return !instance; }

 protected:
  InSceneSingleton() = default;

  void OnCreate() override {
    const T* stored = instance.Get();
    if (stored != nullptr && static_cast<const Engine::Component*>(stored) == this) return;
    T* self = dynamic_cast<T*>(this);
    if (self == nullptr) return;
    if (T* older = instance.Get()) {
      older->Destroy();
      Engine::Log::Info("[InSceneSingleton] delete old and get new.");
    }
    instance = self;
  }

 private:
  static inline Engine::Handle<T> instance;
};
