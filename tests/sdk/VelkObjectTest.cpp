/*
 * Exercises the root scene object that Velk::VelkObject hands out and the singleton components
 * that live on it. The fixture keeps an engine running, and the tests step it with Frame() and
 * Frames(), checking scene loads and destruction after a frame has passed. One component type is
 * empty and serves for counting, while the other notes the engine hooks that reach it. The last
 * test leaves the fixture out and pins what the same calls return when no engine runs.
 */
#include "sdk/VelkObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneManager.h"
#include "sdk/VelkSingletonBehavior.h"

namespace {

// A plain component, and a singleton component that records its hooks.
class Marker : public Engine::Component {};

class Recorder : public Velk::VelkSingletonBehavior<Recorder> {
 public:
  std::vector<std::string> hooks;
  int updates = 0;

 protected:
  void OnUpdate() override { ++updates; }
  void OnApplicationPause(bool paused) override { hooks.push_back(paused ? "pause" : "resume"); }
  void OnApplicationQuit() override {
    hooks.push_back("quit");
    // The quit is also noted in the static list, which can still be read once EndRun() has ended
    // the run, whatever became of the component.
    quits.push_back("quit");
  }

 public:
  static inline std::vector<std::string> quits;
};

class VelkObjectTest : public EngineTest::RuntimeFixture {
 protected:
  VelkObjectTest() {
    // Each scene creates one object with its own name, so a test can tell by Find() which scene's
    // content is present.
    Engine::SceneManager::RegisterScene("Lobby", [](Engine::Scene&) { Engine::SceneObject::Create("lobby thing"); });
    Engine::SceneManager::RegisterScene("Table", [](Engine::Scene&) { Engine::SceneObject::Create("table thing"); });
  }
};

TEST_F(VelkObjectTest, TheRootObjectIsOneNamedPersistentObject) {
  Engine::SceneObject* root = Velk::VelkObject::velkObject();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), "VelkObject");
  EXPECT_EQ(root->GetScene(), Engine::SceneManager::PersistentScene());
  EXPECT_EQ(Velk::VelkObject::velkObject(), root);
  EXPECT_EQ(Velk::VelkObject::velkTransform(), &root->GetTransform());
}

TEST_F(VelkObjectTest, AddComponentAddsEveryTimeAndEnsureComponentOnce) {
  Marker* first = Velk::VelkObject::AddComponent<Marker>();
  Velk::VelkObject::AddComponent<Marker>();
  Velk::VelkObject::AddComponent<Marker>();
  EXPECT_EQ(Velk::VelkObject::velkObject()->GetComponents<Marker>().size(), 3u);
  // With three markers present, EnsureComponent hands back the one added first and adds nothing.
  EXPECT_EQ(Velk::VelkObject::EnsureComponent<Marker>(), first);
  EXPECT_EQ(Velk::VelkObject::velkObject()->GetComponents<Marker>().size(), 3u);
}

TEST_F(VelkObjectTest, EnsureComponentLeavesOneComponent) {
  Velk::VelkObject::EnsureComponent<Marker>();
  Velk::VelkObject::EnsureComponent<Marker>();
  Velk::VelkObject::EnsureComponent<Marker>();
  EXPECT_EQ(Velk::VelkObject::velkObject()->GetComponents<Marker>().size(), 1u);
}

TEST_F(VelkObjectTest, EnsureComponentExistTellsWhetherItAdded) {
  // True means the call added the component. EnsureExist() on a singleton answers the other way
  // round: true means one was already there.
  EXPECT_TRUE(Velk::VelkObject::EnsureComponentExist<Marker>());
  EXPECT_FALSE(Velk::VelkObject::EnsureComponentExist<Marker>());
  EXPECT_EQ(Velk::VelkObject::velkObject()->GetComponents<Marker>().size(), 1u);
}

TEST_F(VelkObjectTest, EnsureExistTellsWhetherOneWasThere) {
  EXPECT_FALSE(Recorder::EnsureExist());
  EXPECT_TRUE(Recorder::EnsureExist());
  EXPECT_EQ(Velk::VelkObject::velkObject()->GetComponents<Recorder>().size(), 1u);
  EXPECT_EQ(Recorder::Inst(), Velk::VelkObject::velkObject()->GetComponent<Recorder>());
}

TEST_F(VelkObjectTest, TheRootAndItsComponentsSurviveSceneLoads) {
  Recorder* recorder = Recorder::Inst();
  Marker* marker = Velk::VelkObject::AddComponent<Marker>();
  Engine::SceneObject* root = Velk::VelkObject::velkObject();
  Frame();
  for (const char* scene : {"Lobby", "Table", "Lobby"}) {
    Engine::SceneManager::LoadScene(scene);
    Frames(2);
    ASSERT_NE(Engine::SceneObject::Find("VelkObject"), nullptr) << scene;
  }
  EXPECT_EQ(Velk::VelkObject::velkObject(), root);
  EXPECT_EQ(Recorder::Inst(), recorder);
  EXPECT_EQ(root->GetComponent<Marker>(), marker);
  // One frame before the loop plus two for each of three loads: 1 + 3 * 2 = 7.
  EXPECT_EQ(recorder->updates, 7) << "ticked on every frame, loads included";
  // Lobby was loaded last, so Table's object must be gone although the root stayed.
  EXPECT_EQ(Engine::SceneObject::Find("table thing"), nullptr);
}

TEST_F(VelkObjectTest, ADestroyedRootIsMadeAnewAndInstAddsItsComponentAgain) {
  // Handles are used here because they turn false once their object is destroyed, which a raw
  // pointer could not show.
  const Engine::Handle<Recorder> first = Recorder::Inst();
  const Engine::Handle<Engine::SceneObject> firstRoot = Velk::VelkObject::velkObject();
  firstRoot->Destroy();
  Frame();
  EXPECT_FALSE(first) << "destroyed with its root";
  EXPECT_FALSE(firstRoot);
  Recorder* second = Recorder::Inst();
  ASSERT_NE(second, nullptr);
  Engine::SceneObject* secondRoot = Velk::VelkObject::velkObject();
  EXPECT_EQ(second->GetSceneObject(), secondRoot);
  EXPECT_EQ(secondRoot->Name(), "VelkObject");
  EXPECT_EQ(secondRoot->GetComponents<Recorder>().size(), 1u);
}

TEST_F(VelkObjectTest, InstAfterItsComponentWasDestroyedGivesANewComponent) {
  const Engine::Handle<Recorder> first = Recorder::Inst();
  first->Destroy();
  Frame();
  EXPECT_FALSE(first);
  Recorder* second = Recorder::Inst();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->IsAlive());
  EXPECT_EQ(second->GetSceneObject(), Velk::VelkObject::velkObject());
}

TEST_F(VelkObjectTest, AnObjectOfTheSameNameIsNotReused) {
  // Created before this test first asks for the root, so a plain lookup by name could have
  // returned it.
  Engine::SceneObject* impostor = Engine::SceneObject::Create("VelkObject");
  EXPECT_NE(Velk::VelkObject::velkObject(), impostor);
}

TEST_F(VelkObjectTest, ComponentsReceivePauseAndQuit) {
  // The list is static and outlives a single test, so entries left by an earlier one must go
  // first.
  Recorder::quits.clear();
  Recorder* recorder = Recorder::Inst();
  Frame();
  Runtime().SetApplicationPaused(true);
  Runtime().SetApplicationPaused(false);
  // No frame runs after the two calls, so the pause hooks must have been called directly from
  // SetApplicationPaused.
  EXPECT_EQ(recorder->hooks, (std::vector<std::string>{"pause", "resume"}));
  EndRun();
  EXPECT_EQ(Recorder::quits, (std::vector<std::string>{"quit"}));
}

// Uses TEST rather than TEST_F, so no fixture starts an engine. The calls must then return null or
// false instead of creating anything.
TEST(VelkObjectWithoutRuntimeTest, ThereIsNoRootWithoutARunningRuntime) {
  EXPECT_EQ(Velk::VelkObject::velkObject(), nullptr);
  EXPECT_EQ(Velk::VelkObject::AddComponent<Marker>(), nullptr);
  EXPECT_FALSE(Velk::VelkObject::EnsureComponentExist<Marker>());
  EXPECT_EQ(Recorder::Inst(), nullptr);
}

}  // namespace
