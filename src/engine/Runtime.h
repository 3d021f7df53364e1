#pragma once
// Runtime: the headless scene and component runtime.
//
// One runtime runs at a time; it is the "current" runtime that the static
// facades (Time, Application, SceneManager, TemplateRegistry, Preferences)
// and the components reach. The host calls Step() once per display frame:
//   1. time advances from the clock (Time), then EventOnTweenStep (the tween
//      manager: what any later step of the frame starts waits for the next
//      frame's tween step);
//   2. scene loads advance (SceneManager, LoadOperation);
//   3. EventOnFrameBegin (the input backend reads its devices here), then
//      the platform plug-ins' queued answers (PlatformBridge::SendMessage);
//   4. OnStart of every component that is active and not yet started;
//   5. every fixed step that the accumulated game time allows: OnFixedUpdate
//      of each started component, then EventOnFixedStep (physics);
//   6. OnUpdate of each started component, then the routines and delayed
//      calls that are due, then EventOnAnimate (the animators advance and
//      pose their objects, so that late updates and drawing see the pose);
//   7. OnLateUpdate, then EventOnRender (drawing);
//   8. routines waiting for the end of the frame, then every destruction
//      requested during the frame; a requested quit ends the run here.
// Components run in the order their creation hooks ran.
//
// Ending the run (Shutdown, Application::Quit, or the destructor): the quit
// hooks of the active components and Application::EventOnQuitting; then
// every component of every scene, the persistent one included, is switched
// off, then destroyed; the preferences are saved.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Handle.h"
#include "engine/ObjectTemplate.h"
#include "engine/PreferenceStore.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"

namespace Engine {

class Runtime {
 public:
  // A runtime on the system clock.
  Runtime();
  // A runtime on the given clock, which must outlive it.
  explicit Runtime(const Clock& clock);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime();

  // The running runtime; InvalidOperationException when there is none.
  static Runtime& Current();
  static bool HasCurrent() { return current_ != nullptr; }
  // True while a runtime exists and its run has not ended.
  static bool IsAvailable() { return current_ != nullptr && current_->running_; }

  // Runs one frame; does nothing once the run has ended.
  void Step();
  bool IsRunning() const { return running_; }
  bool InFrame() const { return inFrame_; }
  // True inside a frame, a hook or a scene build: the runtime cannot replace
  // the loaded scene or end the run synchronously then.
  bool Busy() const { return inFrame_ || callbackDepth_ > 0 || holdDepth_ > 0; }
  // Ends the run now; when Busy(), at the end of the frame (or at the next
  // Step or the destructor when outside a frame).
  void Shutdown();

  // Reports from the host.
  void SetApplicationPaused(bool paused);
  void SetApplicationFocused(bool focused);
  void RaiseLowMemory();
  // The back key goes down in the next frame.
  void PressBackKey();

  // Hook points for the platform backends (see the frame order above).
  Event<>& EventOnTweenStep() { return tweenStep_; }
  Event<>& EventOnFrameBegin() { return frameBegin_; }
  Event<>& EventOnFixedStep() { return fixedStep_; }
  Event<>& EventOnAnimate() { return animate_; }
  Event<>& EventOnRender() { return render_; }

  // Registers a hook that every runtime runs once, right after its first
  // scene load has completed (the creation hooks of that scene have run).
  static void RegisterAfterFirstSceneLoad(void (*hook)());

  // The preferences store, read from the data folder on first use.
  PreferenceStore& Prefs();

 private:
  friend class Time;
  friend class Application;
  friend class SceneManager;
  friend class SceneObject;
  friend class Component;
  friend class TemplateRegistry;
  friend class Transform;

  using Hook = void (Component::*)();

  // Scratch lists for the activation refresh, one per nesting level (a hook
  // run by a refresh may switch other objects), kept with their capacity so
  // that switching an object on or off allocates nothing once warm. A deque,
  // so that a deeper level never moves the lists of the levels above it.
  template <class T>
  class ScratchLists {
   public:
    class Lease {
     public:
      Lease(ScratchLists& owner, std::vector<T>& list) : owner_(owner), list_(list) {}
      Lease(const Lease&) = delete;
      Lease& operator=(const Lease&) = delete;
      ~Lease() {
        list_.clear();
        --owner_.depth_;
      }
      std::vector<T>& List() { return list_; }

     private:
      ScratchLists& owner_;
      std::vector<T>& list_;
    };
    Lease Take() {
      if (depth_ == lists_.size()) lists_.emplace_back();
      return Lease(*this, lists_[depth_++]);
    }

   private:
    std::deque<std::vector<T>> lists_;
    std::size_t depth_ = 0;
  };

  void Refresh(Component& component);
  void RefreshObject(SceneObject& object);
  void RefreshSubtree(SceneObject& object);
  void HoldActivation() { ++holdDepth_; }
  void ReleaseActivation();
  bool ActivationHeld() const { return holdDepth_ > 0; }
  void NoteHeld(SceneObject& object) { held_.emplace_back(&object); }

  void RequestDestroy(Object& object) { destroyQueue_.emplace_back(&object); }
  void ProcessDestroyQueue();
  void DestroyObjectsNow(const std::vector<SceneObject*>& roots);
  void DestroyComponentNow(Component& component);

  RoutineHandle StartRoutine(Component& host, Routine routine);
  void StopRoutine(const RoutineHandle& routine);
  void StopRoutines(const Component& host);
  void Resume(RoutineState& state);
  void ResumeRoutines(bool endOfFrame);

  void Call(Component& component, Hook hook, const char* name);
  template <class F>
  void Guarded(Component& component, const char* name, F&& call);
  // The hook of each started, live component, but for those whose hook was
  // found to do nothing (emptyBit).
  void ForEachStarted(Hook hook, unsigned emptyBit, const char* name);
  void RequestQuit();
  void RunQuitSequence();
  void RunAfterFirstSceneLoadHooks();
  void InvokeGuarded(const Event<>& event, const char* name);

  static inline Runtime* current_ = nullptr;

  SystemClock systemClock_;
  Time time_;
  Application application_;
  SceneManager scenes_;
  std::map<std::string, ObjectTemplate, std::less<>> templates_;
  std::unique_ptr<PreferenceStore> preferences_;

  std::vector<Handle<Component>> components_;  // in creation order
  std::vector<Handle<Object>> destroyQueue_;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::vector<Handle<SceneObject>> held_;
  ScratchLists<Handle<SceneObject>> refreshObjects_;
  ScratchLists<Handle<Component>> refreshComponents_;
  int holdDepth_ = 0;
  int callbackDepth_ = 0;
  bool running_ = true;
  bool inFrame_ = false;

  Event<> tweenStep_;
  Event<> frameBegin_;
  Event<> fixedStep_;
  Event<> animate_;
  Event<> render_;
};

}  // namespace Engine
