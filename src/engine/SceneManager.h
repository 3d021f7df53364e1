#pragma once
// SceneManager: the scenes of the running runtime.
//
// Scenes are registered by name as builder functions that make the scene's
// objects. One scene is loaded at a time, and it is the active scene; the
// runtime starts with an empty one, "Untitled". A load replaces it (single
// mode): its objects are all switched off, then all destroyed; the new scene
// becomes the active scene, its builder runs with activation held back, and
// then the creation and enable hooks of all its objects run in the order the
// objects were made. Objects moved to the persistent scene
// (SceneObject::DontDestroyOnLoad) survive every load.
//
// The searches look at the loaded scene, then at the persistent scene, each
// in hierarchy order.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/Handle.h"
#include "engine/LoadOperation.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"

namespace Engine {

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;
  static constexpr std::string_view PERSISTENT_SCENE_NAME = "Persistent";
  static constexpr std::string_view INITIAL_SCENE_NAME = "Untitled";

  // Registers (or replaces) the builder of a scene; an empty name or builder
  // raises ArgumentException.
  static void RegisterScene(std::string name, Builder builder);
  static bool IsRegistered(std::string_view name);

  // Starts a load (see LoadOperation). An unregistered name is logged as an
  // error and gives null.
  static std::shared_ptr<LoadOperation> LoadSceneAsync(std::string_view name);
  // Loads at once; only between frames and outside every hook (otherwise it
  // raises InvalidOperationException). An unregistered name raises ArgumentException.
  static Scene* LoadScene(std::string_view name);
  // A request to unload the named scene ("" for the active one). The loaded
  // scene is always the only one, and the only loaded scene cannot be
  // unloaded (the next load replaces it): the request is refused with a
  // warning and gives null, as it does for a scene that is not loaded.
  static std::shared_ptr<LoadOperation> UnloadSceneAsync(std::string_view name);

  // The loaded scene (null once the run has ended).
  static Scene* GetActiveScene();
  // True for the loaded scene, which is already active; false for any other.
  static bool SetActiveScene(Scene* scene);
  // The loaded scene when it has that name, else null.
  static Scene* GetSceneByName(std::string_view name);
  // The loaded scene, as a list; the persistent scene is not included.
  static std::vector<Scene*> LoadedScenes();
  // The scene of the objects that survive loads (null once the run has ended).
  static Scene* PersistentScene();
  // Raised with the previous and the new active scene (the previous one may
  // already be unloaded).
  static Event<Handle<Scene>, Handle<Scene>>& EventOnActiveSceneChanged();

  // The first component of type T (enabled or not) on an object active in
  // its hierarchy, neither being destroyed; null when there is none.
  template <class T>
  static T* FindFirstActive();
  // Every component of type T, in search order.
  template <class T>
  static std::vector<T*> FindAll(bool includeInactive = false);
  // The loaded scene, then the persistent scene.
  static std::vector<Scene*> SearchOrder();

 private:
  friend class Runtime;
  friend class SceneObject;

  SceneManager();
  static SceneManager& Current();
  // Advances the pending operations; once per frame.
  void ProcessOperations(int64_t frame);
  Scene& Activate(const std::string& name);
  void RaiseActiveSceneChanged(const Handle<Scene>& previous);
  void Clear();

  std::map<std::string, Builder, std::less<>> builders_;
  std::unique_ptr<Scene> loaded_;
  std::unique_ptr<Scene> persistent_;
  std::deque<std::shared_ptr<LoadOperation>> operations_;
  Event<Handle<Scene>, Handle<Scene>> activeSceneChanged_;
  bool anySceneLoaded_ = false;
};

template <class T>
T* SceneManager::FindFirstActive() {
  T* found = nullptr;
  for (Scene* scene : SearchOrder()) {
    for (SceneObject* root : scene->GetRootObjects()) {
      root->Visit(
          [&found](SceneObject& object) {
            if (object.IsDestroying()) return false;
            for (T* component : object.GetComponents<T>()) {
              if (!component->IsDestroying()) {
                found = component;
                return true;
              }
            }
            return false;
          },
          false);
      if (found != nullptr) return found;
    }
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneManager::FindAll(bool includeInactive) {
  std::vector<T*> found;
  for (Scene* scene : SearchOrder()) {
    for (SceneObject* root : scene->GetRootObjects()) {
      for (T* component : root->GetComponentsInChildren<T>(includeInactive)) found.push_back(component);
    }
  }
  return found;
}

}  // namespace Engine
