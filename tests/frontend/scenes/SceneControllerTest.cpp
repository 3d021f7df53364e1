// The scene loader on a headless runtime: what it logs and remembers, the
// asynchronous load it starts (also from inside a frame), the way through
// the transition scene with and without that scene, and an unknown name.

#include "frontend/scenes/SceneController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "tableplay/ISceneLoader.h"

namespace {

using Engine::SceneManager;
using Orvane::Lobby::Scenes::SceneController;

// Asks for a scene from its update hook, once, as a button handler would.
class LoadsInUpdate : public Engine::Component {
 public:
  std::string target;
  bool* asked = nullptr;  // outside the scene, which the load replaces

 protected:
  void OnUpdate() override {
    if (*asked) return;
    *asked = true;
    SceneController::Instance()->LoadScene(target, false);
  }
};

class SceneControllerTest : public EngineTest::RuntimeFixture {
 protected:
  void SetUp() override {
    for (const char* name : {"Game", "Lobby", "Login"}) {
      SceneManager::RegisterScene(name, [this, name](Engine::Scene&) { built.push_back(name); });
    }
    SceneManager::LoadScene("Game");
    loader = Engine::SceneObject::Create("SceneController")->AddComponent<SceneController>();
    loader->OnLoadSceneComplete().Add(this, [this](Engine::LoadOperation& op) {
      completed.push_back(op.SceneName() + (op.IsDone() ? " done" : " at " + std::to_string(op.Progress())));
    });
  }
  std::string Active() const { return SceneManager::GetActiveScene()->Name(); }
  // The set-up again on a new run, with the transition scene when asked.
  void Rebuild(bool withTransition) {
    EndRun();
    runtime_ = std::make_unique<Engine::Runtime>(clock_);
    built.clear();
    completed.clear();
    if (withTransition) {
      SceneManager::RegisterScene("TransitionScene", [this](Engine::Scene&) { built.push_back("TransitionScene"); });
    }
    SetUp();
  }

  EngineTest::LogCapture log;
  SceneController* loader = nullptr;
  std::vector<std::string> built;
  std::vector<std::string> completed;
};

TEST_F(SceneControllerTest, ALoadLogsRemembersTheLastSceneAndCompletesAtNinetyPercent) {
  loader->LoadScene("Lobby", false);
  EXPECT_EQ(log.Count("Load Scene: Lobby"), 1);
  EXPECT_EQ(loader->LastSceneName(), "Game");
  EXPECT_EQ(loader->CurrectLoadSceneName(), "Lobby");
  EXPECT_EQ(loader->TargetSceneName(), "");  // a direct load keeps it
  EXPECT_EQ(Active(), "Game");               // asynchronous: nothing yet
  Frame();
  // Ready at 90 %: the completion is raised before the scene activates.
  EXPECT_EQ(completed, (std::vector<std::string>{"Lobby at 0.900000"}));
  EXPECT_FLOAT_EQ(loader->Percent(), 100.0f);
  EXPECT_EQ(loader->CurrectLoadSceneName(), "");
  Frames(2);
  EXPECT_EQ(Active(), "Lobby");
  EXPECT_EQ(built.back(), "Lobby");
  // The loader lives on across the load.
  EXPECT_EQ(SceneController::Instance(), loader);
  loader->LoadScene("Login", false);
  EXPECT_EQ(loader->LastSceneName(), "Lobby");
}

TEST_F(SceneControllerTest, ALoadAskedForInsideAFrameIsAsynchronous) {
  bool asked = false;
  auto* asker = Engine::SceneObject::Create("Asker")->AddComponent<LoadsInUpdate>();
  asker->target = "Lobby";
  asker->asked = &asked;
  Frames(4);
  EXPECT_TRUE(asked);
  EXPECT_EQ(Active(), "Lobby");
  EXPECT_EQ(log.Count("Load Scene: Lobby"), 1);
  EXPECT_FALSE(log.Contains("LoadScene cannot run inside a frame"));
}

// Until the transition scene exists a change through it loads the target
// directly; once it is registered the transition scene loads first and only
// the target's load raises the completion.
TEST_F(SceneControllerTest, TheWayThroughTheTransitionScene) {
  struct Case {
    const char* name;
    bool transitionRegistered;
    std::vector<std::string> builtAfter;
  };
  const Case cases[] = {
      {"without the transition scene", false, {"Game", "Lobby"}},
      {"with the transition scene", true, {"Game", "TransitionScene"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rebuild(c.transitionRegistered);
    loader->LoadScene("Lobby", true);
    EXPECT_EQ(loader->TargetSceneName(), "Lobby");
    EXPECT_EQ(loader->LastSceneName(), "Game");
    Frames(3);
    EXPECT_EQ(built, c.builtAfter);
    if (c.transitionRegistered) {
      EXPECT_TRUE(completed.empty());  // not for the transition scene
      // The transition scene then loads the target directly; the last scene
      // is never the transition scene.
      loader->LoadScene(loader->TargetSceneName(), false);
      Frames(3);
      EXPECT_EQ(loader->LastSceneName(), "Game");
      EXPECT_EQ(Active(), "Lobby");
    }
    EXPECT_EQ(completed, (std::vector<std::string>{"Lobby at 0.900000"}));
  }
}

TEST_F(SceneControllerTest, AnUnregisteredNameIsAnErrorAndChangesNothing) {
  loader->LoadScene("Lobby", false);
  Frames(3);
  loader->LoadScene("Nowhere", true);
  EXPECT_TRUE(log.Contains("No scene named 'Nowhere' is registered"));
  EXPECT_EQ(log.Count("Load Scene: Nowhere"), 0);
  EXPECT_EQ(loader->LastSceneName(), "Game");
  EXPECT_EQ(loader->TargetSceneName(), "");
  EXPECT_EQ(loader->CurrectLoadSceneName(), "");
  Frames(3);
  EXPECT_EQ(Active(), "Lobby");
  EXPECT_EQ(completed.size(), 1u);
}

TEST_F(SceneControllerTest, TablePlayReachesTheLoaderThroughItsContract) {
  EXPECT_EQ(Orvane::PoolControl::ISceneLoader::Current(), loader);
  Orvane::PoolControl::ISceneLoader::Current()->LoadScene("Lobby", true);
  Frames(3);
  EXPECT_EQ(Active(), "Lobby");
  EndRun();
  EXPECT_EQ(Orvane::PoolControl::ISceneLoader::Current(), nullptr);
}

}  // namespace
