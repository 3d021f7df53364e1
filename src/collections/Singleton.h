#pragma once
// Singleton<T>: base of a component of which the whole run has one instance,
// kept across scene loads, reached through T::Instance(). T declares
// FULL_TYPE_NAME (see engine/TypeName.h).
//
// Instance() returns the stored instance while it lives; otherwise the first
// active T of the loaded scenes; otherwise, unless a T has ever been switched
// off, a new object named after T's short name carrying a new T. Once any T
// has been switched off (disabled, deactivated or destroyed, which includes
// the end of the run) nothing is created any more and Instance() may be null.
// A T created while another live instance is stored destroys its whole
// object. A subclass that overrides OnCreate or OnDisable calls the base's
// first.

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/TypeName.h"

namespace Orvane::Utilities {

template <class T>
class Singleton : public Engine::Component {
 public:
  static T* Instance() {
    if (T* live = instance.Get()) return live;
    if (!Engine::Runtime::IsAvailable()) return nullptr;
    instance = Engine::SceneManager::FindFirstActive<T>();
    if (!instance && !isOnDisable) {
      Engine::SceneObject* object = Engine::SceneObject::Create(std::string(Engine::ShortTypeName<T>()));
      instance = object->AddComponent<T>();
    }
    return instance.Get();
  }
  // True when a live instance is stored; neither searches nor creates.
  static bool IsInstance() { return static_cast<bool>(instance); }
  // Does nothing: T::Instance()->Generate() forces the instance into being.
  void Generate() {}

 protected:
  Singleton() = default;

  void OnCreate() override {
    const T* stored = instance.Get();
    if (stored != nullptr && static_cast<const Engine::Component*>(stored) != this) {
      GetSceneObject()->Destroy();
      return;
    }
    instance = dynamic_cast<T*>(this);
    GetSceneObject()->DontDestroyOnLoad();
  }
  void OnDisable() override { isOnDisable = true; }

 private:
  static inline Engine::Handle<T> instance;
  static inline bool isOnDisable = false;
};

}  // namespace Orvane::Utilities
