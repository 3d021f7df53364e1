#pragma once
// Component: base of every behaviour attached to a scene object.
//
// The runtime calls the hooks below in this order:
//   OnCreate   once, when the component is first on an active object (inside
//              AddComponent when the object is already active; for a scene or
//              a template, after the whole scene or copy has been built).
//   OnEnable   each time the component becomes active and enabled.
//   OnStart    once, before its first OnUpdate, when it is active and enabled.
//   OnFixedUpdate, OnUpdate, OnLateUpdate  each fixed step / frame while
//              active and enabled, once started.
//   OnDisable  each time it stops being active and enabled (disabled, its
//              object deactivated, or destroyed).
//   OnDestroy  once, when it is destroyed, if OnCreate ran.
//   OnApplicationPause, OnApplicationFocus, OnApplicationQuit  to every
//              active and enabled component.
// An exception thrown by a hook is written to the engine log and the runtime
// goes on with the next component.
//
// The per-frame hooks (OnFixedUpdate, OnUpdate, OnLateUpdate) of this base
// do nothing but note that they ran: a component that does not override a
// hook is called once, and the runtime passes it over from then on. An
// override that has nothing to do may end in the base hook to be passed over
// the same way; an override that has work to do never calls it.
//
// A component may also exist on its own (made with std::make_unique); such a
// component has no scene object and the runtime calls none of its hooks.

#include <functional>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace Engine {

class SceneObject;
class Transform;

class Component : public Object {
 public:
  ~Component() override;

  // The object it is attached to; null for a component on its own.
  SceneObject* GetSceneObject() const { return object_; }
  Transform* GetTransform() const;
  // The name of its object ("" on its own).
  const std::string& Name() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // True between OnEnable and OnDisable.
  bool IsActiveAndEnabled() const { return live_; }

  // Destroys the component at the end of the frame; its object stays.
  void Destroy();
  bool IsDestroying() const { return destroying_; }

  // The first component of type T on the same object.
  template <class T>
  T* GetComponent() const;

  // Runs the routine at once up to its first wait; it then resumes on later
  // frames until it ends, is stopped, or this component is disabled,
  // deactivated or destroyed. On an inactive component nothing runs and the
  // handle is empty.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& routine);
  void StopAllRoutines();
  // Calls call after delaySeconds of game time, under the same rules as a
  // routine of this component.
  RoutineHandle Invoke(std::function<void()> call, float delaySeconds);
  void CancelInvoke(const RoutineHandle& call) { StopRoutine(call); }

 protected:
  Component() = default;

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  // The per-frame hooks. The base form of each is not an empty default: it
  // tells the runtime that this component has nothing to do in that hook,
  // and the runtime never calls the hook of this component again. An
  // override that does work must therefore never call its base hook (not
  // at its end either, as a plain default is often called): it would run
  // once and then silently stop. Only an override that has nothing to do
  // ends in the base hook, to be passed over.
  virtual void OnFixedUpdate() { emptyHooks_ |= kFixedUpdateHook; }
  virtual void OnUpdate() { emptyHooks_ |= kUpdateHook; }
  virtual void OnLateUpdate() { emptyHooks_ |= kLateUpdateHook; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationFocus(bool focused) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class SceneObject;
  friend class Runtime;

  // The per-frame hooks, as bits of emptyHooks_.
  static constexpr unsigned kFixedUpdateHook = 1u;
  static constexpr unsigned kUpdateHook = 2u;
  static constexpr unsigned kLateUpdateHook = 4u;

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;     // OnCreate has run
  bool live_ = false;        // OnEnable has run without a matching OnDisable
  bool started_ = false;     // OnStart has run
  bool destroying_ = false;  // destruction requested or under way
  bool dying_ = false;       // destruction under way: it can no longer be live
  bool ended_ = false;       // OnDestroy has run
  unsigned emptyHooks_ = 0;  // the per-frame hooks found to do nothing
};

}  // namespace Engine

// Component::GetComponent is defined with SceneObject.
#include "engine/SceneObject.h"
