#pragma once
// SceneController: the one loader through which every scene change of the
// game goes, a component of which the run has one instance (kept across
// scene loads).
//
// LoadScene(name, needTransition) remembers the active scene as the last one
// (never the transition scene), logs "Load Scene: " and the name, and starts
// a load routine on the loader's own object. With needTransition the name
// becomes the target of the change and the transition scene, "TransitionScene",
// is loaded first; the transition scene then loads the target. Until the
// transition scene is registered, a change through it loads the target
// directly (the target is still remembered as the change's target).
//
// The load routine asks the scene runtime for an asynchronous load (a
// synchronous one is refused inside a frame, and every caller is inside
// one), follows its progress once per frame in Percent (0..100) and, as soon
// as the progress reaches 90 %, raises OnLoadSceneComplete with the load
// (before the scene has been activated), unless the routine loaded the
// transition scene on behalf of a change through it. The runtime always
// replaces the loaded scene as a whole, so no unload request is made first
// (it would only be refused). Loads are neither queued nor guarded: a second
// call while a load runs starts a second routine.
//
// A name that no scene is registered under logs an error and changes
// nothing: no name is remembered and no routine starts.
//
// While it lives the loader is the one table play reaches through
// PoolControl::ISceneLoader (installed when it is created).
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "collections/Singleton.h"
#include "engine/Event.h"
#include "engine/LoadOperation.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "tableplay/ISceneLoader.h"

namespace Orvane::Lobby::Scenes {

class SceneController : public Utilities::Singleton<SceneController>, public PoolControl::ISceneLoader {
 public:
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.Lobby.Scenes.SceneController";
  static constexpr std::string_view GameScene = "SingleModePlexaPhysics";
  static constexpr std::string_view LobbyScene = "MVPLobby";
  static inline std::string TransitionSceneName = "TransitionScene";
  static constexpr std::string_view LOAD_LINE = "Load Scene: ";
  static constexpr std::string_view NOT_INIT_WARNING = "Please Init Before Use";

  enum class SceneLoadState { Start = 0, Loading = 1, Done = 2 };
  // Raised with Start, the requested scene's name and 0 at each LoadScene.
  using DelLoadScene = std::function<void(SceneLoadState, const std::string&, float)>;

  DelLoadScene OnLoadScene;

  Engine::Event<Engine::LoadOperation&>& OnLoadSceneComplete() { return onLoadSceneComplete_; }

  void LoadScene(std::string_view sceneName, bool needTransition) override;

  // The active scene and its name ("" when there is none).
  static Engine::Scene* CurrectScene();
  static std::string CurrectSceneName();
  // The unload request of the named scene ("" for the active one); the
  // runtime refuses to unload its only loaded scene (null then).
  static std::shared_ptr<Engine::LoadOperation> UnloadSceneAsync(std::string_view sceneName);
  // Makes the loaded scene named TargetSceneName the active one; false when
  // it is not loaded.
  bool SetActiveScene();

  const std::string& CurrectLoadSceneName() const { return currectLoadSceneName_; }
  void SetCurrectLoadSceneName(std::string name) { currectLoadSceneName_ = std::move(name); }
  const std::string& TargetSceneName() const { return targetSceneName_; }
  void SetTargetSceneName(std::string name) { targetSceneName_ = std::move(name); }
  const std::string& LastSceneName() const { return lastSceneName_; }
  void SetLastSceneName(std::string name) { lastSceneName_ = std::move(name); }
  float Percent() const { return percent_; }
  void SetPercent(float percent) { percent_ = percent; }

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  Engine::Routine LoadRoutine(std::string sceneName, bool needTransition);

  Engine::Event<Engine::LoadOperation&> onLoadSceneComplete_;
  std::string currectLoadSceneName_;
  std::string targetSceneName_;
  std::string lastSceneName_;
  float percent_ = 0.0f;
};

}  // namespace Orvane::Lobby::Scenes
