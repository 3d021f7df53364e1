// Scenes by name: loading with progress, activation, the active-scene event,
// persistent objects, unloading, and the scene queries.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/HookRecorder.h"
#include "engine/RuntimeFixture.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "fixedmath/Exceptions.h"

namespace EngineTest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Engine::Handle;
using Engine::Scene;
using Engine::SceneManager;
using Engine::SceneObject;

// Checks how scenes replace one another and how objects are looked up. The fixture registers two
// scenes as builder functions, which run when a scene is loaded; hooks then collects what their
// components report and changes collects the active-scene events, so a test can compare whole
// sequences. A test clears these lists after its setup load where only later events matter.
// Asynchronous loads advance as Frame() runs: the first frame brings one to 0.9 and the next
// activates it, unless activation is held or an earlier load is still waiting.
struct Marker : Engine::Component {};
struct Other : Engine::Component {};

class SceneTest : public RuntimeFixture {
 protected:
  SceneTest() {
    SceneManager::RegisterScene("Lobby", [this](Scene&) {
      SceneObject::Create("LobbyRoot")->AddComponent<HookRecorder>(hooks, "lobby");
    });
    SceneManager::RegisterScene("Game", [this](Scene&) {
      SceneObject* table = SceneObject::Create("Table");
      table->AddComponent<HookRecorder>(hooks, "table");
      // Two objects are named Ball and share the tag, one active under Table and one below the
      // inactive Hidden, so a query that wrongly includes inactive objects gives a different count
      // or object.
      SceneObject* ball = SceneObject::Create("Ball", &table->GetTransform());
      ball->SetTag("CueBall");
      ball->AddComponent<Marker>();
      SceneObject* hidden = SceneObject::Create("Hidden", &table->GetTransform());
      hidden->SetActive(false);
      hidden->AddComponent<Marker>();
      SceneObject::Create("Ball", &hidden->GetTransform())->SetTag("CueBall");
    });
    SceneManager::EventOnActiveSceneChanged().Add(this, [this](Handle<Scene> previous, Handle<Scene> next) {
      // An empty handle is written as "-", so a change from no scene to Game reads "->Game".
      changes.push_back((previous ? previous->Name() : std::string("-")) + ">" + (next ? next->Name() : "-"));
    });
  }
  HookList hooks;
  std::vector<std::string> changes;
};

TEST_F(SceneTest, AsyncLoadIsReadyAtNinetyPercentThenActivates) {
  SceneManager::LoadScene("Lobby");
  // The load above has already created Lobby, but no frame has run, so its start hook is still to
  // come and appears first in the list below.
  hooks.clear();
  changes.clear();
  const auto op = SceneManager::LoadSceneAsync("Game");
  ASSERT_NE(op, nullptr);
  int completed = 0;
  op->EventOnCompleted.Add(this, [&](Engine::LoadOperation& done) {
    ++completed;
    EXPECT_EQ(&done, op.get());
  });
  EXPECT_EQ(op->Progress(), 0.0f);
  Frame();
  EXPECT_EQ(op->Progress(), 0.9f);
  EXPECT_FALSE(op->IsDone());
  EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Lobby");
  Frame();
  EXPECT_TRUE(op->IsDone());
  EXPECT_EQ(op->Progress(), 1.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(op->GetScene(), SceneManager::GetActiveScene());
  EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Game");
  // The new scene is activated at the start of the frame and starts in it.
  EXPECT_THAT(hooks,
              ElementsAre("lobby.start", "lobby.disable", "lobby.destroy", "table.create", "table.enable", "table.start"));
  EXPECT_THAT(changes, ElementsAre("->Game"));  // the previous scene is already unloaded
  ASSERT_EQ(SceneManager::LoadedScenes().size(), 1u);
}

TEST_F(SceneTest, ActivationWaitsUntilItIsAllowed) {
  const auto op = SceneManager::LoadSceneAsync("Game");
  // Set before any frame runs; by the second frame the load would otherwise have activated.
  op->SetAllowSceneActivation(false);
  const auto later = SceneManager::LoadSceneAsync("Lobby");
  Frames(3);
  EXPECT_EQ(op->Progress(), 0.9f);
  EXPECT_EQ(later->Progress(), 0.0f);  // held back behind the first load
  EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Untitled");
  op->SetAllowSceneActivation(true);
  // One frame does two things: the held load activates, and the load behind it moves from 0 to
  // 0.9, so Lobby needs just one more frame.
  Frame();
  EXPECT_TRUE(op->IsDone());
  EXPECT_EQ(later->Progress(), 0.9f);
  Frame();
  EXPECT_TRUE(later->IsDone());
  EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Lobby");
}

TEST_F(SceneTest, PersistentObjectsSurviveALoad) {
  SceneManager::LoadScene("Lobby");
  SceneObject* keeper = SceneObject::Create("Keeper");
  keeper->AddComponent<HookRecorder>(hooks, "keeper");
  keeper->DontDestroyOnLoad();
  SceneObject* child = SceneObject::Create("Child", &keeper->GetTransform());
  SceneObject* lost = SceneObject::Create("Lost");
  // Handles turn false when their object is destroyed, so they can be tested after the load, when
  // the raw pointer lost would no longer be valid.
  Handle<SceneObject> keeperHandle = keeper, childHandle = child, lostHandle = lost;
  LogCapture log;
  child->DontDestroyOnLoad();  // a child cannot move on its own: logged, nothing changes
  EXPECT_TRUE(log.Contains("'Child' is a child"));
  hooks.clear();
  SceneManager::LoadSceneAsync("Game");
  Frames(2);
  EXPECT_TRUE(keeperHandle);
  EXPECT_TRUE(childHandle);
  EXPECT_FALSE(lostHandle);
  EXPECT_EQ(keeper->GetScene(), SceneManager::PersistentScene());
  EXPECT_EQ(child->GetScene(), SceneManager::PersistentScene());
  // There is no second keeper.start and no keeper.disable or keeper.destroy: the change of scene
  // leaves the persistent component running untouched.
  EXPECT_THAT(hooks, ElementsAre("lobby.start", "keeper.start", "lobby.disable", "lobby.destroy", "table.create",
                                 "table.enable", "table.start"));
  // Persistent objects are found like any other, after the loaded scenes.
  EXPECT_EQ(SceneObject::Find("Keeper/Child"), child);
}

TEST_F(SceneTest, TheOnlyLoadedSceneCannotBeUnloadedAndUnknownNamesAreRefused) {
  LogCapture log;
  SceneManager::LoadScene("Lobby");
  Handle<SceneObject> root = SceneObject::Find("LobbyRoot");
  EXPECT_EQ(SceneManager::UnloadSceneAsync(""), nullptr);  // the only loaded scene
  EXPECT_EQ(SceneManager::UnloadSceneAsync("Lobby"), nullptr);
  EXPECT_TRUE(log.Contains("is the only loaded scene"));
  // A frame runs so that an unload queued in spite of the null result would have its chance to
  // show.
  Frame();
  EXPECT_TRUE(root);
  EXPECT_EQ(SceneManager::UnloadSceneAsync("Nowhere"), nullptr);
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
  EXPECT_TRUE(log.Contains("Scene 'Nowhere' cannot be loaded"));
  EXPECT_THROW(SceneManager::LoadScene("Nowhere"), Orvane::ArgumentException);
  EXPECT_THROW(SceneManager::RegisterScene("", [](Scene&) {}), Orvane::ArgumentException);
}

TEST_F(SceneTest, LoadSceneIsRefusedInsideAFrame) {
  struct Loader : Engine::Component {
    bool refused = false;
    void OnUpdate() override {
      try {
        // Game is a registered name, so the refusal comes from being inside a frame and not from
        // the lookup.
        SceneManager::LoadScene("Game");
      } catch (const Orvane::InvalidOperationException&) {
        refused = true;
      }
    }
  };
  auto* loader = SceneObject::Create("Loader")->AddComponent<Loader>();
  Frame();
  EXPECT_TRUE(loader->refused);
}

TEST_F(SceneTest, SetActiveSceneAndTheChangeEvent) {
  SceneManager::LoadScene("Lobby");
  changes.clear();
  Scene* lobby = SceneManager::GetActiveScene();
  // Choosing the scene that is already active succeeds but raises no event, and neither do the two
  // refusals after it.
  EXPECT_TRUE(SceneManager::SetActiveScene(lobby));
  EXPECT_FALSE(SceneManager::SetActiveScene(SceneManager::PersistentScene()));
  EXPECT_FALSE(SceneManager::SetActiveScene(nullptr));
  EXPECT_THAT(changes, IsEmpty());
  EXPECT_EQ(SceneManager::GetSceneByName("Lobby"), lobby);
  EXPECT_TRUE(lobby->IsLoaded());
}

TEST_F(SceneTest, Queries) {
  SceneManager::LoadScene("Game");
  SceneObject* table = SceneObject::Find("Table");
  ASSERT_NE(table, nullptr);
  SceneObject* ball = SceneObject::Find("Table/Ball");
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(SceneObject::Find("/Table/Ball"), ball);
  EXPECT_EQ(SceneObject::Find("/Ball"), nullptr);             // not a root
  EXPECT_EQ(SceneObject::Find("Hidden/Ball"), nullptr);       // inactive
  // Without a leading slash the search is not tied to the roots, so this finds the Ball under
  // Table that "/Ball" missed.
  EXPECT_EQ(SceneObject::Find("Ball"), ball);
  EXPECT_EQ(SceneObject::Find(""), nullptr);
  EXPECT_EQ(table->GetTransform().Find("Hidden/Ball")->GetSceneObject().Name(), "Ball");  // inactive included
  EXPECT_EQ(table->GetTransform().Find("Missing"), nullptr);

  EXPECT_EQ(SceneObject::FindWithTag("CueBall"), ball);
  EXPECT_EQ(SceneObject::FindObjectsWithTag("CueBall").size(), 1u);
  EXPECT_EQ(SceneObject::FindWithTag("Nothing"), nullptr);

  EXPECT_EQ(SceneManager::FindFirstActive<Marker>(), ball->GetComponent<Marker>());
  EXPECT_EQ(SceneManager::FindFirstActive<Other>(), nullptr);
  EXPECT_EQ(SceneManager::FindAll<Marker>().size(), 1u);
  // The two are on the active Ball and on Hidden; the Ball below Hidden has the tag but no Marker.
  EXPECT_EQ(SceneManager::FindAll<Marker>(true).size(), 2u);
  EXPECT_EQ(table->GetComponentsInChildren<Marker>().size(), 1u);
  EXPECT_EQ(table->GetComponentsInChildren<Marker>(true).size(), 2u);

  // An object that is being destroyed is no longer found as the first active one.
  ball->Destroy();
  // No frame has run since Destroy, so the object drops out of the search at once, and Hidden's
  // inactive Marker does not take its place.
  EXPECT_EQ(SceneManager::FindFirstActive<Marker>(), nullptr);
}

TEST_F(SceneTest, AnObjectsPhysicsLayerIsZeroUntilSetAndStaysInRange) {
  SceneObject* object = SceneObject::Create("Ball");
  EXPECT_EQ(object->Layer(), 0);
  object->SetLayer(31);
  EXPECT_EQ(object->Layer(), 31);
  for (const int bad : {-1, SceneObject::LAYER_COUNT}) {
    EXPECT_THROW(object->SetLayer(bad), Orvane::ArgumentOutOfRangeException) << bad;
  }
  // A refused call leaves the earlier value in place.
  EXPECT_EQ(object->Layer(), 31);
}

}  // namespace
}  // namespace EngineTest
