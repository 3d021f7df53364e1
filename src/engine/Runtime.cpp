/*
 * Runs the frame loop and the lifecycle of components, objects and routines. Refresh alone turns a
 * component's flags and its object's state into OnCreate, OnEnable and OnDisable; creation appends
 * the component to components_, which the frame passes walk. Component hooks go through Guarded,
 * so a failing one is logged and the pass goes on. Hooks may create, destroy or stop things while
 * a list is being walked, so the loops go by index or over copied handles, and removal waits for
 * fixed points. Destruction switches components off before OnDestroy, and the quit sequence
 * destroys all roots the same way.
 */
#include "engine/Runtime.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "engine/PlatformBridge.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "fixedmath/Exceptions.h"

namespace Engine {

namespace {

// Rethrowing is how the stored exception's type and text are reached. The pointer must not be
// null; Resume checks that before calling.
std::string Describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

// A function-local static exists from its first use, so hooks can be registered during static
// initialisation, before any runtime. The list is never emptied, so later runtimes run the same
// hooks.
std::vector<void (*)()>& AfterFirstSceneLoadHooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}

// Rounds of switching off and destroying that the end of the run allows for
// objects made by the destruction hooks themselves.
constexpr int SHUTDOWN_ROUNDS = 8;

}  // namespace

Runtime::Runtime() : Runtime(systemClock_) {}

Runtime::Runtime(const Clock& clock) : time_(clock) {
  // The check comes before current_ is set. A constructor that throws does not run the destructor,
  // so the running runtime stays current.
  if (current_ != nullptr) throw Orvane::InvalidOperationException("Another engine runtime is already running.");
  current_ = this;
}

Runtime::~Runtime() {
  // The run ends while current_ is still set, because the quit and destruction hooks may call
  // Current(). If the run has already ended, this returns at once.
  RunQuitSequence();
  current_ = nullptr;
}

Runtime& Runtime::Current() {
  if (current_ == nullptr) throw Orvane::InvalidOperationException("No engine runtime is running.");
  return *current_;
}

void Runtime::RegisterAfterFirstSceneLoad(void (*hook)()) {
  if (hook != nullptr) AfterFirstSceneLoadHooks().push_back(hook);
}

void Runtime::RunAfterFirstSceneLoadHooks() {
  for (void (*hook)() : AfterFirstSceneLoadHooks()) {
    try {
      hook();
    } catch (const std::exception& e) {
      Log::Error(std::string("A start-up hook failed: ") + e.what());
    }
  }
}

PreferenceStore& Runtime::Prefs() {
  if (!preferences_) preferences_ = std::make_unique<PreferenceStore>(Application::DataPath() / "preferences.json");
  return *preferences_;
}

// ---- frame -------------------------------------------------------------------

void Runtime::Step() {
  if (!running_) return;
  if (Busy()) throw Orvane::InvalidOperationException("A frame cannot start inside a frame or a hook.");
  // Reached when the quit was requested by a hook outside a frame: the run ends here and no
  // further frame starts.
  if (application_.quitRequested_) {
    RunQuitSequence();
    return;
  }
  // Clears the frame flag and the back key on every way out of the block, exceptions included;
  // otherwise Busy() would stay true and the next Step would throw. The inner block closes before
  // the quit check, so the quit sequence runs with inFrame_ false.
  struct FrameScope {
    Runtime& runtime;
    explicit FrameScope(Runtime& r) : runtime(r) { runtime.inFrame_ = true; }
    ~FrameScope() {
      runtime.inFrame_ = false;
      runtime.application_.backKeyDown_ = false;
    }
  };
  {
    FrameScope frame(*this);
    time_.BeginFrame();
    // Moves the press into this frame and clears the pending flag, so a press made later in the
    // frame shows in the next one.
    application_.backKeyDown_ = std::exchange(application_.backKeyPressed_, false);
    InvokeGuarded(tweenStep_, "EventOnTweenStep");
    scenes_.ProcessOperations(time_.frameCount_);
    InvokeGuarded(frameBegin_, "EventOnFrameBegin");
    PlatformBridge::DeliverMessages();

    // The size is read again on each turn, so a component created by another's OnStart is started
    // in this same frame. started_ is set before the call, so a failed OnStart is not repeated.
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component* component = components_[i].Get();
      if (component != nullptr && component->live_ && !component->started_) {
        component->started_ = true;
        Call(*component, &Component::OnStart, "OnStart");
      }
    }
    while (time_.TakeFixedStep()) {
      time_.inFixedStep_ = true;
      ForEachStarted(&Component::OnFixedUpdate, Component::kFixedUpdateHook, "OnFixedUpdate");
      InvokeGuarded(fixedStep_, "EventOnFixedStep");
      time_.inFixedStep_ = false;
    }
    ForEachStarted(&Component::OnUpdate, Component::kUpdateHook, "OnUpdate");
    ResumeRoutines(false);
    InvokeGuarded(animate_, "EventOnAnimate");
    ForEachStarted(&Component::OnLateUpdate, Component::kLateUpdateHook, "OnLateUpdate");
    InvokeGuarded(render_, "EventOnRender");
    ResumeRoutines(true);
    ProcessDestroyQueue();
    // Absent handles are dropped only here, after every pass of the frame, so the indexes used by
    // the passes stay valid while hooks destroy things.
    std::erase_if(components_, [](const Handle<Component>& c) { return !c; });
  }
  if (application_.quitRequested_) RunQuitSequence();
}

void Runtime::ForEachStarted(Hook hook, unsigned emptyBit, const char* name) {
  // Components that hooks add during the pass lie beyond this count and are left out. They have
  // not had OnStart yet, so they first get these hooks in a later pass.
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = components_[i].Get();
    if (component == nullptr || !component->started_ || !component->live_) continue;
    if ((component->emptyHooks_ & emptyBit) != 0) continue;
    Call(*component, hook, name);
  }
}

// Runs one component hook with callbackDepth_ raised, which makes Busy() true even outside a
// frame, so a quit requested by the hook is put off. The counter falls again whether or not the
// hook throws.
template <class F>
void Runtime::Guarded(Component& component, const char* name, F&& call) {
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  } depth(callbackDepth_);
  try {
    call();
  } catch (const std::exception& e) {
    Log::Error(std::string("Exception in ") + name + " of '" + component.Name() + "': " + e.what());
  } catch (...) {
    Log::Error(std::string("Unknown exception in ") + name + " of '" + component.Name() + "'.");
  }
}

void Runtime::Call(Component& component, Hook hook, const char* name) {
  Guarded(component, name, [&] { (component.*hook)(); });
}

void Runtime::InvokeGuarded(const Event<>& event, const char* name) {
  try {
    event.Invoke();
  } catch (const std::exception& e) {
    Log::Error(std::string("A listener of ") + name + " failed: " + e.what());
  }
}

// ---- lifecycle ---------------------------------------------------------------

void Runtime::Refresh(Component& component) {
  // Brings one component in line with its flags and can be called again at any time: without a
  // change it runs nothing. Each flag is set before its hook, so a hook that leads back here does
  // not run itself a second time.
  SceneObject* object = component.object_;
  if (object == nullptr) return;
  auto activeHere = [&] {
    return !component.dying_ && !object->dying_ && !object->awaitingActivation_ && object->ActiveInHierarchy();
  };
  if (!component.created_ && activeHere()) {
    component.created_ = true;
    components_.emplace_back(&component);
    Call(component, &Component::OnCreate, "OnCreate");
  }
  if (!component.created_) return;
  // Worked out afresh after OnCreate, which may have disabled the component or switched off its
  // object; OnEnable is then skipped.
  const bool shouldLive = component.enabled_ && activeHere();
  if (shouldLive && !component.live_) {
    component.live_ = true;
    Call(component, &Component::OnEnable, "OnEnable");
  } else if (!shouldLive && component.live_) {
    component.live_ = false;
    // Routines stop before OnDisable runs. Since live_ is already false, StartRoutine refuses any
    // routine that OnDisable tries to start on this component.
    StopRoutines(component);
    Call(component, &Component::OnDisable, "OnDisable");
  }
}

void Runtime::RefreshObject(SceneObject& object) {
  auto lease = refreshComponents_.Take();
  std::vector<Handle<Component>>& components = lease.List();
  components.reserve(object.components_.size());
  // Handles are copied first because a hook may add or remove components of this object; one
  // destroyed in the meantime reads as null and is passed over.
  for (const auto& component : object.components_) components.emplace_back(component.get());
  for (const auto& handle : components) {
    if (Component* component = handle.Get()) Refresh(*component);
  }
}

void Runtime::RefreshSubtree(SceneObject& root) {
  auto lease = refreshObjects_.Take();
  std::vector<Handle<SceneObject>>& objects = lease.List();
  root.Visit(
      [&objects](SceneObject& object) {
        objects.emplace_back(&object);
        return false;
      },
      true);
  for (const auto& handle : objects) {
    if (SceneObject* object = handle.Get()) RefreshObject(*object);
  }
}

void Runtime::ReleaseActivation() {
  // Holds nest: with holdDepth_ at 2, the first release only lowers it to 1 and the second
  // activates the objects.
  if (--holdDepth_ > 0) return;
  // Taken into a local list, because the hooks below may hold and release activation themselves
  // and so fill and empty held_ again.
  const std::vector<Handle<SceneObject>> held = std::move(held_);
  held_.clear();
  // An object destroyed before its activation never runs a hook.
  for (const auto& handle : held) {
    if (SceneObject* object = handle.Get(); object != nullptr && !object->destroying_) object->awaitingActivation_ = false;
  }
  // A second pass, so that when the first OnCreate runs, the other objects of the batch are no
  // longer waiting and can be activated from it.
  for (const auto& handle : held) {
    if (SceneObject* object = handle.Get()) RefreshObject(*object);
  }
}

void Runtime::ProcessDestroyQueue() {
  // Hooks may ask for more destruction; it is handled in the same pass.
  for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
    // A target queued twice, or already destroyed along with its parent, reads as null; both casts
    // then give null and the entry is skipped.
    Object* target = destroyQueue_[i].Get();
    if (auto* object = dynamic_cast<SceneObject*>(target)) {
      DestroyObjectsNow({object});
    } else if (auto* component = dynamic_cast<Component*>(target)) {
      DestroyComponentNow(*component);
    }
  }
  destroyQueue_.clear();
}

void Runtime::DestroyObjectsNow(const std::vector<SceneObject*>& roots) {
  // Handles to the roots let each round gather the subtrees anew, which finds children and
  // components that hooks have added since the last round.
  std::vector<Handle<SceneObject>> rootHandles(roots.begin(), roots.end());
  auto collect = [&rootHandles] {
    std::vector<Handle<SceneObject>> objects;
    for (const auto& root : rootHandles) {
      if (SceneObject* object = root.Get()) {
        object->Visit(
            [&objects](SceneObject& o) {
              objects.emplace_back(&o);
              return false;
            },
            true);
      }
    }
    return objects;
  };
  auto componentsOf = [](const std::vector<Handle<SceneObject>>& objects) {
    std::vector<Handle<Component>> components;
    for (const auto& handle : objects) {
      if (SceneObject* object = handle.Get()) {
        for (const auto& component : object->components_) components.emplace_back(component.get());
      }
    }
    return components;
  };

  // Switch everything off first, then destroy; repeat for what the hooks add.
  for (int round = 0; round < SHUTDOWN_ROUNDS; ++round) {
    const std::vector<Handle<SceneObject>> objects = collect();
    const std::vector<Handle<Component>> components = componentsOf(objects);
    bool pending = false;
    // Every object is marked before the first hook runs, so a Refresh set off by one component's
    // OnDisable cannot switch on another in these subtrees.
    for (const auto& handle : objects) {
      SceneObject* object = handle.Get();
      object->destroying_ = true;
      object->dying_ = true;
    }
    for (const auto& handle : components) {
      Component* component = handle.Get();
      if (component == nullptr || component->ended_) continue;
      pending = true;
      component->destroying_ = true;
      component->dying_ = true;
      Refresh(*component);
    }
    for (const auto& handle : components) {
      Component* component = handle.Get();
      if (component == nullptr || component->ended_) continue;
      component->ended_ = true;
      // OnDestroy goes only to components whose OnCreate ran. ended_ is set for the others too, so
      // the next round does not count them as pending.
      if (component->created_) Call(*component, &Component::OnDestroy, "OnDestroy");
    }
    // Usually the first round does the work, and the second finds every component ended and stops
    // here. Only components added by hooks need more rounds.
    if (!pending) break;
  }

  const std::vector<Handle<SceneObject>> objects = collect();
  for (const auto& handle : objects) {
    SceneObject* object = handle.Get();
    for (const auto& component : object->components_) component->MarkDestroyed();
    object->MarkDestroyed();
  }
  // The handles read absent now; take every root out of its list first, so
  // that a root a hook moved under another one is not freed twice.
  std::vector<std::unique_ptr<SceneObject>> freed;
  freed.reserve(roots.size());
  for (SceneObject* root : roots) freed.push_back(root->transform_.Detach());
}

void Runtime::DestroyComponentNow(Component& component) {
  component.destroying_ = true;
  component.dying_ = true;
  // With dying_ set, Refresh cannot create or enable the component; it only runs OnDisable if the
  // component was live.
  Refresh(component);
  if (component.created_ && !component.ended_) {
    component.ended_ = true;
    Call(component, &Component::OnDestroy, "OnDestroy");
  }
  component.MarkDestroyed();
  if (SceneObject* object = component.object_) {
    std::erase_if(object->components_, [&component](const auto& c) { return c.get() == &component; });
  }
}

// ---- routines ----------------------------------------------------------------

RoutineHandle Runtime::StartRoutine(Component& host, Routine routine) {
  Routine::CoroutineHandle coroutine = routine.Release();
  if (!coroutine) return {};
  if (!host.live_) {
    coroutine.destroy();
    Log::Warning("A routine cannot start on the inactive component of '" + host.Name() + "'.");
    return {};
  }
  auto state = std::make_shared<RoutineState>();
  state->coroutine = coroutine;
  state->host = &host;
  // Listed before its first resume, so that if the routine switches its own host off, StopRoutines
  // finds it. The routine runs up to its first wait inside this call.
  routines_.push_back(state);
  Resume(*state);
  return RoutineHandle(state);
}

void Runtime::Resume(RoutineState& state) {
  // While this is set, StopRoutine only marks the state: a coroutine must not be destroyed while
  // it is executing. The destruction then happens below, once resume has returned.
  state.running = true;
  state.coroutine.resume();
  state.running = false;
  Routine::promise_type& promise = state.coroutine.promise();
  if (promise.error) {
    const Component* host = state.host.Get();
    Log::Error("A routine of '" + (host != nullptr ? host->Name() : std::string()) + "' failed: " + Describe(promise.error));
    state.stopped = true;
  }
  if (state.coroutine.done()) state.stopped = true;
  if (state.stopped) {
    state.coroutine.destroy();
    state.coroutine = {};
    return;
  }
  // The frame number keeps a routine from resuming twice in one update pass and makes even
  // WaitSeconds{0} last until the next frame. A 0.5 second wait begun at game time 2.0 is due on
  // the first later frame at 2.5 or more.
  state.frame = time_.frameCount_;
  if (promise.wait == RoutineWait::GameSeconds) state.deadline = time_.gameTime_ + promise.seconds;
  if (promise.wait == RoutineWait::RealSeconds) state.deadline = time_.Realtime() + promise.seconds;
}

void Runtime::StopRoutine(const RoutineHandle& routine) {
  const std::shared_ptr<RoutineState> state = routine.state_.lock();
  if (!state || state->stopped) return;
  state->stopped = true;
  if (!state->running && state->coroutine) {
    state->coroutine.destroy();
    // The empty entry stays in routines_, which a caller may be walking; ResumeRoutines erases it
    // at the end of its pass.
    state->coroutine = {};
  }
}

void Runtime::StopRoutines(const Component& host) {
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    // The copy keeps the state alive and the index survives growth of the list, since destroying a
    // coroutine runs the destructors of its locals.
    const std::shared_ptr<RoutineState> state = routines_[i];
    if (state->host.Get() == &host) StopRoutine(RoutineHandle(state));
  }
}

void Runtime::ResumeRoutines(bool endOfFrame) {
  // Routines started during the pass lie beyond this count. They have already run to their first
  // wait and are looked at in the next pass.
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::shared_ptr<RoutineState> state = routines_[i];
    if (state->stopped || !state->coroutine || state->running) continue;
    const Component* host = state->host.Get();
    if (host == nullptr || !host->live_) {
      StopRoutine(RoutineHandle(state));
      continue;
    }
    Routine::promise_type& promise = state->coroutine.promise();
    bool due = false;
    if (endOfFrame) {
      // No frame check here: a routine that began this wait during the updates resumes in the same
      // frame. One that waits for the end of the frame again is not revisited in this pass, so it
      // resumes a frame later.
      due = promise.wait == RoutineWait::EndOfFrame;
    } else if (promise.wait != RoutineWait::EndOfFrame && state->frame < time_.frameCount_) {
      switch (promise.wait) {
        case RoutineWait::NextFrame:
          due = true;
          break;
        case RoutineWait::GameSeconds:
          due = time_.gameTime_ >= state->deadline;
          break;
        case RoutineWait::RealSeconds:
          due = time_.Realtime() >= state->deadline;
          break;
        case RoutineWait::Until:
          try {
            due = !promise.until || promise.until();
          } catch (const std::exception& e) {
            Log::Error("The wait condition of a routine of '" + host->Name() + "' failed: " + e.what());
            StopRoutine(RoutineHandle(state));
            // Goes on to the next routine, past the Resume below, since this coroutine has just
            // been destroyed.
            continue;
          }
          break;
        case RoutineWait::EndOfFrame:
          break;
      }
    }
    if (due) Resume(*state);
  }
  std::erase_if(routines_, [](const auto& state) { return !state->coroutine; });
}

// ---- application -------------------------------------------------------------

void Runtime::SetApplicationPaused(bool paused) {
  // Only a change reaches the hooks; reporting the same state twice does nothing.
  if (!running_ || application_.paused_ == paused) return;
  application_.paused_ = paused;
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (Component* c = components_[i].Get(); c != nullptr && c->live_) {
      Guarded(*c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
    }
  }
}

void Runtime::SetApplicationFocused(bool focused) {
  if (!running_ || application_.focused_ == focused) return;
  application_.focused_ = focused;
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (Component* c = components_[i].Get(); c != nullptr && c->live_) {
      Guarded(*c, "OnApplicationFocus", [c, focused] { c->OnApplicationFocus(focused); });
    }
  }
}

void Runtime::RaiseLowMemory() {
  if (running_) InvokeGuarded(application_.lowMemory, "EventOnLowMemory");
}

void Runtime::PressBackKey() { application_.backKeyPressed_ = true; }

void Runtime::Shutdown() { RequestQuit(); }

void Runtime::RequestQuit() {
  // Ending the run at once would destroy components whose hooks are still on the stack, so the
  // request is only noted here and carried out by Step or the destructor.
  if (Busy()) {
    application_.quitRequested_ = true;
  } else {
    RunQuitSequence();
  }
}

void Runtime::RunQuitSequence() {
  if (!running_) return;
  application_.quitting_ = true;
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (Component* c = components_[i].Get(); c != nullptr && c->live_) Call(*c, &Component::OnApplicationQuit, "OnApplicationQuit");
  }
  InvokeGuarded(application_.quitting, "EventOnQuitting");

  // Destruction hooks may create new root objects, so the roots are gathered again until none are
  // left or the rounds run out. Passing them together switches off the components of every scene
  // before the first OnDestroy.
  for (int round = 0; round < SHUTDOWN_ROUNDS; ++round) {
    std::vector<SceneObject*> roots;
    for (Scene* scene : SceneManager::SearchOrder()) {
      for (SceneObject* root : scene->GetRootObjects()) roots.push_back(root);
    }
    if (roots.empty()) break;
    DestroyObjectsNow(roots);
  }
  // Dropping the states destroys any coroutines still suspended.
  routines_.clear();
  destroyQueue_.clear();
  components_.clear();
  held_.clear();
  // Saved after the last hooks, so what they write is kept. A run that never called Prefs() has no
  // store and saves nothing.
  if (preferences_) preferences_->Save();
  scenes_.Clear();
  running_ = false;
  Log::Flush();
}

}  // namespace Engine
