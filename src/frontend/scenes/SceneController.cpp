/*
 * Runs scene changes as coroutines that poll an asynchronous load. LoadScene checks the name,
 * records it and starts the routine; the routine then publishes progress, raises the completion
 * event and clears the name being loaded. The routine and its callers share these fields, so they
 * describe the latest write, not one particular load.
 */
#include "frontend/scenes/SceneController.h"

#include <utility>

#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"

namespace Orvane::Lobby::Scenes {

void SceneController::OnCreate() {
  Singleton<SceneController>::OnCreate();
  if (GetSceneObject()->IsDestroying()) return;  // a second loader: it goes
  PoolControl::ISceneLoader::Install(this);
}

void SceneController::OnDestroy() { PoolControl::ISceneLoader::Uninstall(this); }

void SceneController::LoadScene(std::string_view sceneName, bool needTransition) {
  if (!Engine::SceneManager::IsRegistered(sceneName)) {
    Engine::Log::Error("[SceneController] No scene named '" + std::string(sceneName) +
                       "' is registered; the scene is not changed.");
    return;
  }
  if (Instance() == nullptr) Engine::Log::Warning(NOT_INIT_WARNING);
  const std::string active = CurrectSceneName();
  // Going from A through the transition scene to B, the second call finds the transition scene
  // active and leaves A as the last scene.
  if (active != TransitionSceneName) lastSceneName_ = active;
  Engine::Log::Info(std::string(LOAD_LINE) + std::string(sceneName));
  currectLoadSceneName_ = std::string(sceneName);
  std::string toLoad(sceneName);
  if (needTransition) {
    // A direct load keeps the earlier target, and SetActiveScene looks up whatever name is stored
    // here.
    targetSceneName_ = std::string(sceneName);
    // Without the transition scene the target is loaded directly.
    if (Engine::SceneManager::IsRegistered(TransitionSceneName)) toLoad = TransitionSceneName;
  }
  // The routine gets its own string, because sceneName is a view whose text may be gone by a later
  // frame.
  StartRoutine(LoadRoutine(std::move(toLoad), needTransition));
  if (OnLoadScene) OnLoadScene(SceneLoadState::Start, currectLoadSceneName_, 0.0f);
}

Engine::Routine SceneController::LoadRoutine(std::string sceneName, bool needTransition) {
  const std::shared_ptr<Engine::LoadOperation> operation = Engine::SceneManager::LoadSceneAsync(sceneName);
  if (operation) {
    for (;;) {
      percent_ = operation->Progress() * 100.0f;
      if (percent_ >= 90.0f || operation->IsDone()) break;
      co_await Engine::NextFrame{};
    }
    // The name is tested as well as the flag: when the transition scene isn't registered,
    // needTransition is still true but the target itself was loaded, so the event is raised.
    if (!(needTransition && sceneName == TransitionSceneName)) onLoadSceneComplete_.Invoke(*operation);
  }
  // Also reached when no operation came back; Percent then reads 100 although no completion event
  // was raised.
  percent_ = 100.0f;
  currectLoadSceneName_.clear();
}

Engine::Scene* SceneController::CurrectScene() { return Engine::SceneManager::GetActiveScene(); }

std::string SceneController::CurrectSceneName() {
  const Engine::Scene* scene = CurrectScene();
  return scene != nullptr ? scene->Name() : std::string();
}

std::shared_ptr<Engine::LoadOperation> SceneController::UnloadSceneAsync(std::string_view sceneName) {
  return Engine::SceneManager::UnloadSceneAsync(sceneName);
}

bool SceneController::SetActiveScene() {
  return Engine::SceneManager::SetActiveScene(Engine::SceneManager::GetSceneByName(targetSceneName_));
}

}  // namespace Orvane::Lobby::Scenes
