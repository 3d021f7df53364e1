#pragma once
// MonoSingleton<T>: base of a component of which the whole run has one
// instance, kept across scene loads, with an Initialize hook. T declares
// FULL_TYPE_NAME (see engine/TypeName.h).
//
// Instance() is null once the run has begun to end. Otherwise it returns the
// stored instance while it lives; otherwise the first active T of the loaded
// scenes; otherwise a new object named after T's full name carrying a new T,
// on which it then calls Initialize() (only on this path). Every T keeps its
// object across scene loads; a second copy is neither stored nor removed, and
// takes over when the stored one is destroyed. A subclass that overrides
// OnCreate, OnDestroy or OnApplicationQuit calls the base's first.

#include <string>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/TypeName.h"

template <class T>
class MonoSingleton : public Engine::Component {
 public:
  static T* Instance() {
    if (st_bIsDeadAlready || (Engine::Runtime::IsAvailable() && Engine::Application::IsQuitting())) return nullptr;
    if (T* live = st_Instance.Get()) return live;
    if (!Engine::Runtime::IsAvailable()) {
      Engine::Log::Error("Problem during the creation of " + std::string(Engine::FullTypeName<T>()));
      return nullptr;
    }
    st_Instance = Engine::SceneManager::FindFirstActive<T>();
    if (!st_Instance) {
      Engine::SceneObject* object = Engine::SceneObject::Create(std::string(Engine::FullTypeName<T>()));
      createdObject = object;
      T* added = object->AddComponent<T>();
      st_Instance = added;
      if (added == nullptr) {
        Engine::Log::Error("Problem during the creation of " + std::string(Engine::FullTypeName<T>()));
      } else {
        added->Initialize();
      }
    }
    return st_Instance.Get();
  }
  // True when a live instance is stored; neither searches nor creates.
  static bool IsExist() { return static_cast<bool>(st_Instance); }

  // Runs right after Instance() has created the instance; empty here.
  virtual void Initialize() {}

  void OnCreate() override {
    if (!st_Instance) st_Instance = dynamic_cast<T*>(this);
    GetSceneObject()->DontDestroyOnLoad();
  }

 protected:
  MonoSingleton() = default;

  void OnDestroy() override {
    const T* stored = st_Instance.Get();
    if (stored != nullptr && static_cast<const Engine::Component*>(stored) == this) st_Instance.Reset();
  }
  void OnApplicationQuit() override {
    st_bIsDeadAlready = true;
    st_Instance.Reset();
  }

 private:
  static inline Engine::Handle<T> st_Instance;
  static inline bool st_bIsDeadAlready = false;
  // The object that Instance() made, if it made one.
  static inline Engine::Handle<Engine::SceneObject> createdObject;
};
