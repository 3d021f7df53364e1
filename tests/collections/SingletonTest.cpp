// The component singleton bases in scripted headless scenes. Each test uses
// its own singleton types: the bases keep their state per type for the whole
// process, as they do in the game.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "collections/InSceneSingleton.h"
#include "collections/MonoSingleton.h"
#include "collections/Singleton.h"
#include "engine/Application.h"
#include "engine/RuntimeFixture.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"

namespace SingletonTest {
namespace {

using ::testing::ElementsAre;
using Engine::Handle;
using Engine::Scene;
using Engine::SceneManager;
using Engine::SceneObject;
using EngineTest::LogCapture;
using Orvane::Utilities::Singleton;

// The tests count log entries by this text, so it has to match what the base logs when a newer
// copy replaces an older one.
constexpr std::string_view DELETE_OLD = "[InSceneSingleton] delete old and get new.";

class SingletonTest : public EngineTest::RuntimeFixture {
 protected:
  // Counts objects, not components: an object adds one when its name matches and it holds a T, so
  // two T on one object still count as one. It walks the roots of the scenes in SearchOrder(),
  // which lets a test show that no second copy was made under the expected name.
  template <class T>
  static int CountObjects(std::string_view name) {
    int n = 0;
    for (Scene* scene : SceneManager::SearchOrder()) {
      for (SceneObject* root : scene->GetRootObjects()) {
        root->Visit(
            [&](SceneObject& o) {
              // The conditional binds more loosely than == and &&, so the whole test picks 1 or 0
              // before the addition.
              n += o.Name() == name && o.GetComponent<T>() != nullptr ? 1 : 0;
              return false;
            },
            true);
      }
    }
    return n;
  }
};

// ---- InSceneSingleton ----------------------------------------------------------

struct TableSimulator : InSceneSingleton<TableSimulator> {
  // InSceneSingleton names the object it creates after the part behind the last dot, here
  // "TableSimulator". MonoSingleton uses the full text instead.
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolPhysics.TableSimulator";
};

TEST_F(SingletonTest, InSceneInstanceIsCreatedOnceOnAnObjectNamedAfterTheShortName) {
  // This check has to come before the first Instance() call, which creates the component and fills
  // the state kept for this type.
  EXPECT_TRUE(TableSimulator::IsNull());
  TableSimulator* first = TableSimulator::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Name(), "TableSimulator");
  EXPECT_EQ(TableSimulator::Instance(), first);
  EXPECT_FALSE(TableSimulator::IsNull());
  EXPECT_EQ(CountObjects<TableSimulator>("TableSimulator"), 1);
  EXPECT_EQ(first->GetSceneObject()->GetScene(), SceneManager::GetActiveScene());  // not kept across loads
}

struct AimLines : InSceneSingleton<AimLines> {
  static constexpr std::string_view FULL_TYPE_NAME = "AimLines";
};

TEST_F(SingletonTest, ANewerInSceneCopyReplacesTheOlderComponentButNotItsObject) {
  LogCapture log;
  SceneObject* holderA = SceneObject::Create("HolderA");
  auto* older = holderA->AddComponent<AimLines>();
  // A handle turns false once its component is destroyed, so it can still be tested after the
  // frame below, when the raw pointer may no longer be used.
  Handle<AimLines> olderHandle = older;
  EXPECT_EQ(AimLines::Instance(), older);
  auto* newer = SceneObject::Create("HolderB")->AddComponent<AimLines>();
  EXPECT_EQ(AimLines::Instance(), newer);
  EXPECT_EQ(log.Count(DELETE_OLD), 1);
  // A frame runs before the handle is tested, so that a removal put off until the end of the frame
  // has taken place.
  Frame();
  EXPECT_FALSE(olderHandle);
  Handle<SceneObject> holderHandle = holderA;
  EXPECT_TRUE(holderHandle);
  EXPECT_EQ(holderA->GetComponent<AimLines>(), nullptr);
  // Still one entry: the replacement is logged once, and neither the frame nor the removal of the
  // older component adds another.
  EXPECT_EQ(log.Count(DELETE_OLD), 1);
}

struct MatchDriver : InSceneSingleton<MatchDriver> {
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolControl.MatchDriver";
  // Counts the creation hooks run on this one component. It is not static, so a value of 1 on the
  // second instance shows a fresh component with its own single creation.
  int created = 0;
  void OnCreate() override {
    // The override replaces the base's hook, so the base's part of the creation runs only through
    // this explicit call.
    InSceneSingleton<MatchDriver>::OnCreate();
    ++created;
  }
};

TEST_F(SingletonTest, AfterASceneChangeTheInSceneInstanceIsGoneUntilAskedFor) {
  // Both scenes are built empty, so a MatchDriver found in either can only come from an Instance()
  // call.
  SceneManager::RegisterScene("Game", [](Scene&) {});
  SceneManager::RegisterScene("Lobby", [](Scene&) {});
  SceneManager::LoadScene("Game");
  MatchDriver* first = MatchDriver::Instance();
  EXPECT_EQ(first->created, 1);
  SceneManager::LoadSceneAsync("Lobby");
  // The asynchronous load needs frames to complete; after these two the new scene is in place and
  // the old one's objects are gone.
  Frames(2);
  EXPECT_TRUE(MatchDriver::IsNull());
  EXPECT_TRUE(MatchDriver::IsNull());  // asking does not create
  MatchDriver* second = MatchDriver::Instance();
  ASSERT_NE(second, nullptr);
  // The replacement belongs to the scene that is active when it is asked for, not to the one where
  // the first instance lived.
  EXPECT_EQ(second->GetSceneObject()->GetScene()->Name(), "Lobby");
  EXPECT_EQ(second->created, 1);
}

struct CameraMover : InSceneSingleton<CameraMover> {
  static constexpr std::string_view FULL_TYPE_NAME = "CameraMover";
};

TEST_F(SingletonTest, InSceneSearchSkipsInactiveObjects) {
  SceneObject* hidden = SceneObject::Create("Hidden");
  // The object is switched off before the component is added, so the component never sits on an
  // active object. Instance() then has to pass it over and build one of its own.
  hidden->SetActive(false);
  hidden->AddComponent<CameraMover>();
  EXPECT_TRUE(CameraMover::IsNull());
  CameraMover* instance = CameraMover::Instance();
  EXPECT_NE(instance->GetSceneObject(), hidden);
  EXPECT_EQ(instance->Name(), "CameraMover");
}

// ---- Singleton -----------------------------------------------------------------

struct NetworkManager : Singleton<NetworkManager> {
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.Network.NetworkManager";
};
// Asks for the manager from its own creation hook and keeps the answer, so the test can compare it
// afterwards with the component placed in the scene.
struct ReadsNetworkManager : Engine::Component {
  NetworkManager* seen = nullptr;
  void OnCreate() override { seen = NetworkManager::Instance(); }
};

TEST_F(SingletonTest, AFoundSingletonBeforeItsOwnCreationHookStaysAndSurvivesTheNextLoad) {
  SceneManager::RegisterScene("Start", [](Scene&) {
    // The reader is added before the manager, so its hook asks first. That seen equals the manager
    // placed in the scene shows that the hooks wait until the builder has made both objects;
    // otherwise there would be nothing to find yet.
    SceneObject::Create("Reader")->AddComponent<ReadsNetworkManager>();
    SceneObject::Create("Network")->AddComponent<NetworkManager>();
  });
  SceneManager::RegisterScene("Next", [](Scene&) {});
  SceneManager::LoadScene("Start");
  NetworkManager* inScene = SceneObject::Find("Network")->GetComponent<NetworkManager>();
  EXPECT_EQ(SceneObject::Find("Reader")->GetComponent<ReadsNetworkManager>()->seen, inScene);
  EXPECT_EQ(NetworkManager::Instance(), inScene);
  Handle<NetworkManager> handle = inScene;
  SceneManager::LoadSceneAsync("Next");
  Frames(2);
  EXPECT_TRUE(handle);
  EXPECT_EQ(NetworkManager::Instance(), inScene);
  // The object was built as part of "Start". Being in the persistent scene now is what let it
  // outlive the load of "Next".
  EXPECT_EQ(inScene->GetSceneObject()->GetScene(), SceneManager::PersistentScene());
  // The object placed in the scene keeps its name "Network", while one made by the base would be
  // called "NetworkManager". Adding both counts catches a second copy under either name.
  EXPECT_EQ(CountObjects<NetworkManager>("Network") + CountObjects<NetworkManager>("NetworkManager"), 1);
}

struct GameManager : Singleton<GameManager> {
  static constexpr std::string_view FULL_TYPE_NAME = "GameManager";
};

TEST_F(SingletonTest, ASecondSingletonCopyRemovesItsWholeObjectAndCreationStopsForGood) {
  SceneManager::RegisterScene("WithCopy", [](Scene&) {
    SceneObject* copy = SceneObject::Create("GameManagerCopy");
    copy->AddComponent<GameManager>();
    // The child shows that the whole object goes with everything below it, unlike
    // InSceneSingleton, which removes only the older component.
    SceneObject::Create("Child", &copy->GetTransform());
  });
  // The instance exists before the scene with the copy is loaded, so the copy is the newcomer and
  // has to give way. This is the opposite of InSceneSingleton, where the newer one wins.
  GameManager* first = GameManager::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Name(), "GameManager");
  SceneManager::LoadSceneAsync("WithCopy");
  Frames(2);
  EXPECT_EQ(SceneObject::Find("GameManagerCopy"), nullptr);
  EXPECT_EQ(SceneObject::Find("GameManagerCopy/Child"), nullptr);
  EXPECT_EQ(GameManager::Instance(), first);
  // The copy was switched off when it went: from now on nothing is created.
  first->GetSceneObject()->Destroy();
  Frame();
  EXPECT_FALSE(GameManager::IsInstance());
  EXPECT_EQ(GameManager::Instance(), nullptr);
  // A null result alone could hide an object that was made and not returned; the count rules that
  // out.
  EXPECT_EQ(CountObjects<GameManager>("GameManager"), 0);
}

struct LoadingManager : Singleton<LoadingManager> {
  static constexpr std::string_view FULL_TYPE_NAME = "LoadingManager";
  // Counts every construction in the process, so a second manager made during shutdown would still
  // show after it had been destroyed.
  static inline int made = 0;
  LoadingManager() { ++made; }
};
struct PartyLogger : Singleton<PartyLogger> {
  static constexpr std::string_view FULL_TYPE_NAME = "PartyLogger";
};
// Asks for both singletons while it is being destroyed and records the answers as text, because
// the components themselves are gone by the time the test can look.
struct LateCaller : Engine::Component {
  // Points to a vector owned by the test, which outlives the component because EndRun() is called
  // inside the test body. It must be set before the run ends, as OnDestroy uses it without a
  // check.
  std::vector<std::string>* seen = nullptr;
  LoadingManager* original = nullptr;
  void OnDestroy() override {
    seen->push_back(LoadingManager::Instance() == original ? "loading:same" : "loading:other");
    seen->push_back(PartyLogger::Instance() == nullptr ? "party:none" : "party:made");
  }
};

TEST_F(SingletonTest, SingletonInstanceDuringShutdownCreatesNothingOnceSwitchedOff) {
  std::vector<std::string> seen;
  LoadingManager::Instance()->Generate();
  EXPECT_TRUE(LoadingManager::IsInstance());
  EXPECT_FALSE(PartyLogger::IsInstance());  // asking does not create
  auto* late = SceneObject::Create("Late")->AddComponent<LateCaller>();
  late->seen = &seen;
  late->original = LoadingManager::Instance();
  EndRun();
  // Every component is switched off before any is destroyed: the stored
  // loading manager is still returned, and no second one is made.
  // PartyLogger never existed, so it was never switched off: the base may
  // still make one, which the end of the run takes down with the rest.
  EXPECT_THAT(seen, ElementsAre("loading:same", "party:made"));
  EXPECT_EQ(LoadingManager::made, 1);
  EXPECT_FALSE(LoadingManager::IsInstance());
  EXPECT_EQ(LoadingManager::Instance(), nullptr);
}

// ---- MonoSingleton -------------------------------------------------------------

namespace Ui {
struct WindowStack : MonoSingleton<WindowStack> {
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.Ui.WindowStack";
  int initialized = 0;
  // Counts the calls, so the tests can tell a creation through Instance() from a copy that was
  // merely found.
  void Initialize() override { ++initialized; }
};
}  // namespace Ui

TEST_F(SingletonTest, MonoInstanceIsCreatedOnAnObjectNamedAfterTheFullNameAndInitializedOnce) {
  EXPECT_FALSE(Ui::WindowStack::IsExist());
  Ui::WindowStack* stack = Ui::WindowStack::Instance();
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(stack->Name(), "Orvane.Ui.WindowStack");
  EXPECT_EQ(stack->initialized, 1);
  EXPECT_EQ(Ui::WindowStack::Instance(), stack);
  // Checked again after another Instance() call: returning the stored component does not
  // initialize it a second time.
  EXPECT_EQ(stack->initialized, 1);
  EXPECT_TRUE(Ui::WindowStack::IsExist());
  EXPECT_EQ(stack->GetSceneObject()->GetScene(), SceneManager::PersistentScene());
}

struct AdManager : MonoSingleton<AdManager> {
  static constexpr std::string_view FULL_TYPE_NAME = "AdManager";
  int initialized = 0;
  void Initialize() override { ++initialized; }
};

TEST_F(SingletonTest, TwoMonoCopiesBothSurviveAndTheSecondTakesOverWithoutInitialize) {
  SceneManager::RegisterScene("Next", [](Scene&) {});
  // Both copies are added by hand rather than through Instance(), and neither removes the other as
  // the two other bases would.
  AdManager* first = SceneObject::Create("First")->AddComponent<AdManager>();
  AdManager* second = SceneObject::Create("Second")->AddComponent<AdManager>();
  EXPECT_EQ(AdManager::Instance(), first);
  SceneManager::LoadSceneAsync("Next");
  Frames(2);
  Handle<AdManager> firstHandle = first, secondHandle = second;
  EXPECT_TRUE(firstHandle && secondHandle);
  first->GetSceneObject()->Destroy();
  Frame();
  EXPECT_EQ(AdManager::Instance(), second);
  // Being found as the remaining copy does not run Initialize(). WindowStack above got its 1
  // because Instance() created it.
  EXPECT_EQ(second->initialized, 0);
}

struct Notifications : MonoSingleton<Notifications> {
  static constexpr std::string_view FULL_TYPE_NAME = "Notifications";
};

TEST_F(SingletonTest, MonoInstanceIsAbsentOnceTheRunBeginsToEnd) {
  // Creates the instance up front, so the null seen while quitting means it is withheld from then
  // on, not that it never existed.
  Notifications::Instance();
  std::vector<std::string> seen;
  Engine::Application::EventOnQuitting().Add(this, [&seen] {
    seen.push_back(Notifications::Instance() == nullptr ? "none" : "some");
    seen.push_back(Notifications::IsExist() ? "exists" : "gone");
  });
  EndRun();
  EXPECT_THAT(seen, ElementsAre("none", "gone"));
  EXPECT_EQ(Notifications::Instance(), nullptr);
}

struct Orphan : MonoSingleton<Orphan> {
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.Orphan";
};

// A plain TEST, so no runtime fixture is set up and there is nowhere to create an object.
// Instance() then reports the failure through the log and returns null instead of letting an
// exception out.
TEST(MonoSingletonWithoutRuntimeTest, ReportsTheFailedCreation) {
  LogCapture log;
  EXPECT_EQ(Orphan::Instance(), nullptr);
  EXPECT_EQ(log.Count("Problem during the creation of Orvane.Orphan"), 1);
}

}  // namespace
}  // namespace SingletonTest
