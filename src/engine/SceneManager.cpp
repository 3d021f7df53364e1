/*
 * Keeps one loaded scene and one persistent scene, and swaps the loaded one for a new one on
 * request. The static calls reach the manager held by the current runtime. LoadSceneAsync queues
 * an operation that ProcessOperations completes on a later frame, while LoadScene swaps at once.
 * Both end in Activate, which destroys the old objects, runs the builder with activation held back
 * and then raises the change event.
 */
#include "engine/SceneManager.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "fixedmath/Exceptions.h"

namespace Engine {

SceneManager::SceneManager()
    : loaded_(new Scene(std::string(INITIAL_SCENE_NAME))), persistent_(new Scene(std::string(PERSISTENT_SCENE_NAME))) {}

SceneManager& SceneManager::Current() { return Runtime::Current().scenes_; }

void SceneManager::RegisterScene(std::string name, Builder builder) {
  if (name.empty()) throw Orvane::ArgumentException("A scene needs a name.", "name");
  if (!builder) throw Orvane::ArgumentNullException("builder");
  Current().builders_.insert_or_assign(std::move(name), std::move(builder));
}

bool SceneManager::IsRegistered(std::string_view name) {
  const SceneManager& self = Current();
  // The map compares with std::less<>, so the view is looked up without building a string.
  return self.builders_.find(name) != self.builders_.end();
}

std::shared_ptr<LoadOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  if (!IsRegistered(name)) {
    Log::Error("Scene '" + std::string(name) + "' cannot be loaded: no scene of that name is registered.");
    return nullptr;
  }
  std::shared_ptr<LoadOperation> operation(new LoadOperation(std::string(name)));
  Current().operations_.push_back(operation);
  return operation;
}

Scene* SceneManager::LoadScene(std::string_view name) {
  if (Runtime::Current().Busy()) {
    throw Orvane::InvalidOperationException("LoadScene cannot run inside a frame or a hook; use LoadSceneAsync.");
  }
  if (!IsRegistered(name)) {
    throw Orvane::ArgumentException("No scene named '" + std::string(name) + "' is registered.", "name");
  }
  // The copy keeps the name valid when the view points into the old scene's own name, which
  // Activate frees.
  return &Current().Activate(std::string(name));
}

std::shared_ptr<LoadOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
  const Scene* scene = name.empty() ? GetActiveScene() : GetSceneByName(name);
  if (scene == nullptr) {
    Log::Warning("Scene '" + std::string(name) + "' is not loaded and cannot be unloaded.");
  } else {
    Log::Warning("Scene '" + scene->Name() + "' is the only loaded scene and cannot be unloaded; load another scene instead.");
  }
  return nullptr;
}

Scene* SceneManager::GetActiveScene() { return Current().loaded_.get(); }

bool SceneManager::SetActiveScene(Scene* scene) { return scene != nullptr && scene == GetActiveScene(); }

Scene* SceneManager::GetSceneByName(std::string_view name) {
  Scene* scene = GetActiveScene();
  return scene != nullptr && scene->Name() == name ? scene : nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
  std::vector<Scene*> scenes;
  if (Scene* scene = GetActiveScene()) scenes.push_back(scene);
  return scenes;
}

Scene* SceneManager::PersistentScene() { return Current().persistent_.get(); }

Event<Handle<Scene>, Handle<Scene>>& SceneManager::EventOnActiveSceneChanged() { return Current().activeSceneChanged_; }

std::vector<Scene*> SceneManager::SearchOrder() {
  std::vector<Scene*> scenes = LoadedScenes();
  if (Scene* persistent = PersistentScene()) scenes.push_back(persistent);
  return scenes;
}

void SceneManager::ProcessOperations(int64_t frame) {
  // Progress and the done flag are set before the listeners run, so they see a finished operation.
  // A listener's std::exception is logged and the queue goes on.
  auto complete = [](LoadOperation& operation) {
    operation.progress_ = 1.0f;
    operation.done_ = true;
    try {
      operation.EventOnCompleted.Invoke(operation);
    } catch (const std::exception& e) {
      Log::Error("A listener of the load of scene '" + operation.SceneName() + "' failed: " + e.what());
    }
  };
  // Only the front operation advances. If it is first seen in frame 10, readyFrame_ becomes 10 and
  // the loop breaks; frame 11 activates it at the earliest. The next one is then marked ready with
  // 11 and waits for frame 12. A front operation that does not allow activation holds up those
  // behind it.
  while (!operations_.empty()) {
    const std::shared_ptr<LoadOperation> operation = operations_.front();
    if (operation->readyFrame_ < 0) {
      operation->readyFrame_ = frame;
      operation->progress_ = 0.9f;
    }
    if (frame <= operation->readyFrame_ || !operation->allowActivation_) break;
    // Popped before Activate, whose builder may queue further loads: they join the back, and this
    // call activates none of them, since their ready frame is the current one.
    operations_.pop_front();
    operation->scene_ = &Activate(operation->SceneName());
    complete(*operation);
  }
}

Scene& SceneManager::Activate(const std::string& name) {
  Runtime& runtime = Runtime::Current();
  const auto it = builders_.find(name);
  // A copy, so that a RegisterScene call for the same name while the builder runs cannot replace
  // the function being executed.
  const Builder builder = it != builders_.end() ? it->second : Builder();
  const Handle<Scene> previous(loaded_.get());

  // Single mode: the loaded scene goes, its objects all switched off first,
  // then all destroyed.
  if (loaded_) {
    runtime.DestroyObjectsNow(loaded_->GetRootObjects());
    loaded_->loaded_ = false;
  }
  loaded_.reset(new Scene(name));
  Scene& scene = *loaded_;
  runtime.HoldActivation();
  try {
    if (builder) builder(scene);
  } catch (const std::exception& e) {
    Log::Error("The builder of scene '" + name + "' failed: " + e.what());
  }
  // Reached after a logged builder failure too, so the objects made before it are still released.
  runtime.ReleaseActivation();

  RaiseActiveSceneChanged(previous);
  // The initial scene is made in the constructor without Activate, so it does not count as the
  // first load.
  if (!anySceneLoaded_) {
    anySceneLoaded_ = true;
    runtime.RunAfterFirstSceneLoadHooks();
  }
  return scene;
}

void SceneManager::RaiseActiveSceneChanged(const Handle<Scene>& previous) {
  try {
    activeSceneChanged_.Invoke(previous, Handle<Scene>(loaded_.get()));
  } catch (const std::exception& e) {
    Log::Error(std::string("A listener of the active scene change failed: ") + e.what());
  }
}

void SceneManager::Clear() {
  operations_.clear();
  if (loaded_) loaded_->loaded_ = false;
  loaded_.reset();
  persistent_.reset();
}

}  // namespace Engine
