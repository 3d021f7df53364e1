// Callback order of components on add, instantiate, disable and destroy, and
// the lifetime of handles.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/HookRecorder.h"
#include "engine/RuntimeFixture.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/TemplateRegistry.h"

namespace EngineTest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Engine::Handle;
using Engine::SceneObject;

// Recorders write to one shared list, so the order of its entries is the order in which hooks ran
// across components and objects.
class LifecycleTest : public RuntimeFixture {
 protected:
  // Holds entries of the form "name.hook". GoogleTest builds a new fixture for each test, so the
  // list starts empty; a test clears it between phases so that an ElementsAre covers one phase.
  HookList hooks;
};

// The third argument of the recorder, true here, makes it note its frame hooks as well. Without it
// those go unrecorded, as in HandleStaysPresentUntilTheFrameEnds, where b lives through a frame
// and leaves no entry.
TEST_F(LifecycleTest, AddOnActiveObjectCreatesAndEnablesAtOnceAndStartsBeforeTheFirstUpdate) {
  SceneObject* object = SceneObject::Create("A");
  object->AddComponent<HookRecorder>(hooks, "a", true);
  EXPECT_THAT(hooks, ElementsAre("a.create", "a.enable"));
  hooks.clear();
  Frame(0.01);  // shorter than the fixed step: no fixed update in this frame
  EXPECT_THAT(hooks, ElementsAre("a.start", "a.update", "a.late"));
  hooks.clear();
  // This longer frame brings in one fixed update, which comes before the update. Start is missing
  // from the list because it ran in the frame before.
  Frame(0.02);
  EXPECT_THAT(hooks, ElementsAre("a.fixed", "a.update", "a.late"));
}

// The child is itself active, but its parent is not, and that is enough to hold back create as
// well as enable.
TEST_F(LifecycleTest, AddOnInactiveObjectWaitsForActivation) {
  SceneObject* parent = SceneObject::Create("Parent");
  SceneObject* child = SceneObject::Create("Child", &parent->GetTransform());
  parent->SetActive(false);
  child->AddComponent<HookRecorder>(hooks, "c", true);
  Frame();
  EXPECT_THAT(hooks, IsEmpty());
  // Both hooks run inside this call: no frame passes between it and the check.
  parent->SetActive(true);
  EXPECT_THAT(hooks, ElementsAre("c.create", "c.enable"));
}

// The object is active, so the add has already recorded create and enable, and SetEnabled(false)
// records disable; the clear drops all three. What remains to check is that the pending start
// waits until the component is enabled again.
TEST_F(LifecycleTest, ADisabledComponentIsCreatedButNeitherEnabledNorStarted) {
  SceneObject* object = SceneObject::Create("A");
  auto* recorder = object->AddComponent<HookRecorder>(hooks, "a", true);
  recorder->SetEnabled(false);
  hooks.clear();
  // Frame lengths matter in this test: the last list expects no "a.fixed", so other lengths could
  // bring a fixed update into that frame and break it.
  Frames(2, 0.01);
  EXPECT_THAT(hooks, IsEmpty());
  recorder->SetEnabled(true);
  Frame(0.01);
  EXPECT_THAT(hooks, ElementsAre("a.enable", "a.start", "a.update", "a.late"));
}

// Enable and disable mark a change of the combined state: the component is enabled and its object
// is active in the hierarchy. Changing one condition while the other is false records nothing.
TEST_F(LifecycleTest, DisableAndDeactivateSwitchOffAndBackOn) {
  SceneObject* parent = SceneObject::Create("Parent");
  SceneObject* child = SceneObject::Create("Child", &parent->GetTransform());
  auto* a = parent->AddComponent<HookRecorder>(hooks, "a");
  child->AddComponent<HookRecorder>(hooks, "b");
  hooks.clear();

  a->SetEnabled(false);
  a->SetEnabled(false);  // no change, no hook
  EXPECT_THAT(hooks, ElementsAre("a.disable"));
  hooks.clear();

  parent->SetActive(false);  // a is already off; only b switches off
  EXPECT_THAT(hooks, ElementsAre("b.disable"));
  hooks.clear();

  a->SetEnabled(true);  // still inactive in the hierarchy
  EXPECT_THAT(hooks, IsEmpty());
  // The enabling of a, requested while its object was inactive, takes effect here. The parent's
  // component comes before the child's.
  parent->SetActive(true);
  EXPECT_THAT(hooks, ElementsAre("a.enable", "b.enable"));
}

TEST_F(LifecycleTest, MovingUnderAnInactiveParentSwitchesOff) {
  SceneObject* inactive = SceneObject::Create("Inactive");
  inactive->SetActive(false);
  SceneObject* object = SceneObject::Create("A");
  object->AddComponent<HookRecorder>(hooks, "a");
  hooks.clear();
  // The new parent's inactive state reaches the object within this call, so disable is recorded
  // without a frame.
  object->GetTransform().SetParent(&inactive->GetTransform());
  EXPECT_THAT(hooks, ElementsAre("a.disable"));
  EXPECT_FALSE(object->ActiveInHierarchy());
}

// The request marks the object and the removal follows at the end of the frame. Parent and child
// go together: both get disable first, then both get destroy, parent before child in each pass.
TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
  SceneObject* parent = SceneObject::Create("Parent");
  SceneObject* child = SceneObject::Create("Child", &parent->GetTransform());
  auto* a = parent->AddComponent<HookRecorder>(hooks, "a", true);
  child->AddComponent<HookRecorder>(hooks, "b", true);
  Handle<SceneObject> parentHandle = parent;
  Handle<SceneObject> childHandle = child;
  Handle<HookRecorder> aHandle = a;
  // This frame gets the start hooks out of the way, so that the list checked below holds just the
  // frame in which the destruction is asked for.
  Frame(0.001);
  hooks.clear();

  // Destroyed from inside an update: the rest of the frame still runs.
  a->script = [](HookRecorder& self, std::string_view hook) {
    // The script receives the bare hook name, "update", not the recorded form "a.update".
    if (hook == "update") self.GetSceneObject()->Destroy();
  };
  Frame(0.001);
  EXPECT_THAT(hooks, ElementsAre("a.update", "b.update", "a.late", "b.late", "a.disable", "b.disable", "a.destroy",
                                 "b.destroy"));
  EXPECT_FALSE(parentHandle);
  EXPECT_FALSE(childHandle);
  EXPECT_FALSE(aHandle);
  EXPECT_TRUE(aHandle == nullptr);
  // Access through an emptied handle throws, so stale use shows up as an exception instead of a
  // read through a dead pointer.
  EXPECT_THROW(aHandle->Name(), Orvane::NullReferenceException);
  EXPECT_TRUE(Engine::SceneManager::GetActiveScene()->GetRootObjects().empty());
}

// Here a single component is destroyed from outside a frame. Between the request and the end of
// the next frame the handle still tests true, while IsDestroying() already reports what is coming.
TEST_F(LifecycleTest, HandleStaysPresentUntilTheFrameEnds) {
  SceneObject* object = SceneObject::Create("A");
  auto* a = object->AddComponent<HookRecorder>(hooks, "a");
  auto* b = object->AddComponent<HookRecorder>(hooks, "b");
  Handle<HookRecorder> aHandle = a;
  Frame();
  hooks.clear();
  a->Destroy();
  EXPECT_TRUE(aHandle);
  EXPECT_TRUE(a->IsDestroying());
  EXPECT_THAT(hooks, IsEmpty());
  Frame();
  EXPECT_THAT(hooks, ElementsAre("a.disable", "a.destroy"));
  EXPECT_FALSE(aHandle);
  // Only the component went; the object and its other component stay.
  EXPECT_EQ(object->GetComponent<HookRecorder>(), b);
}

// Hooks come in pairs: disable answers an earlier enable, and destroy an earlier create. Component
// a had its disable when the object was deactivated, before the clear, and b was added to an
// inactive object and so had no create.
TEST_F(LifecycleTest, DestroyOfAnInactiveObjectSkipsDisableAndNeverCreatedComponentsGetNoDestroy) {
  SceneObject* created = SceneObject::Create("Created");
  created->AddComponent<HookRecorder>(hooks, "a");
  created->SetActive(false);
  SceneObject* never = SceneObject::Create("Never");
  never->SetActive(false);
  never->AddComponent<HookRecorder>(hooks, "b");
  hooks.clear();
  created->Destroy();
  never->Destroy();
  Frame();
  EXPECT_THAT(hooks, ElementsAre("a.destroy"));
}

// The second request is made while the first is being carried out, and one frame must finish both.
// The new object is taken up after a's destroy, with its own disable and destroy.
TEST_F(LifecycleTest, DestructionHooksMayAskForMoreDestruction) {
  SceneObject* first = SceneObject::Create("First");
  SceneObject* second = SceneObject::Create("Second");
  auto* a = first->AddComponent<HookRecorder>(hooks, "a");
  second->AddComponent<HookRecorder>(hooks, "b");
  Handle<SceneObject> secondHandle = second;
  // The handle is captured by value and tested before use, so the script stays valid even if the
  // second object has gone by then.
  a->script = [secondHandle](HookRecorder&, std::string_view hook) {
    if (hook == "destroy" && secondHandle) secondHandle->Destroy();
  };
  Frame();
  hooks.clear();
  first->Destroy();
  Frame();
  EXPECT_THAT(hooks, ElementsAre("a.disable", "a.destroy", "b.disable", "b.destroy"));
  EXPECT_FALSE(secondHandle);
}

// The refusal starts with the request to destroy, not with the removal: no frame runs between the
// two calls.
TEST_F(LifecycleTest, AddComponentOnADestroyedObjectGivesNull) {
  SceneObject* object = SceneObject::Create("A");
  object->Destroy();
  EXPECT_EQ(object->AddComponent<HookRecorder>(hooks, "a"), nullptr);
}

TEST_F(LifecycleTest, InstantiateBuildsTheWholeCopyBeforeAnyHookRuns) {
  // Starts at -1 to tell a create hook that did not run from one that ran and saw 0 children.
  int childrenSeenAtCreate = -1;
  // An entry holds the name, the active flag and the function that fills the copy's root. The
  // function captures this test's locals by reference, so the template must not be instantiated
  // after the test returns.
  Engine::TemplateRegistry::Register({"Window", true, [&](SceneObject& root) {
                                        auto* r = root.AddComponent<HookRecorder>(hooks, "root");
                                        // Setting the script after AddComponent is early enough
                                        // here, because hooks wait until the build function has
                                        // returned. On an ordinary active object create runs
                                        // inside AddComponent, and a script set afterwards would
                                        // miss it.
                                        r->script = [&childrenSeenAtCreate](HookRecorder& self, std::string_view hook) {
                                          if (hook == "create")
                                            childrenSeenAtCreate = static_cast<int>(self.GetTransform()->ChildCount());
                                        };
                                        SceneObject* button = SceneObject::Create("Button", &root.GetTransform());
                                        button->AddComponent<HookRecorder>(hooks, "button");
                                        // A marker put last in the build function: a hook that ran
                                        // during the build would stand before it in the list.
                                        hooks.push_back("built");
                                      }});
  SceneObject* parent = SceneObject::Create("Windows");
  SceneObject* copy = Engine::TemplateRegistry::Instantiate("Window", &parent->GetTransform());
  // Create and enable run together for one component before the next one's turn, root before
  // child; it is not all creates followed by all enables.
  EXPECT_THAT(hooks, ElementsAre("built", "root.create", "root.enable", "button.create", "button.enable"));
  EXPECT_EQ(childrenSeenAtCreate, 1);
  EXPECT_EQ(copy->Name(), "Window");
  EXPECT_EQ(copy->GetTransform().Parent(), &parent->GetTransform());
}

// The template's flag false makes the copy's root inactive, so the rule for adding to an inactive
// object applies, and SetActive(true) delivers create and enable.
TEST_F(LifecycleTest, InstantiateOfAnInactiveTemplateRunsNoHooksUntilActivated) {
  Engine::TemplateRegistry::Register(
      {"Hidden", false, [&](SceneObject& root) { root.AddComponent<HookRecorder>(hooks, "h"); }});
  SceneObject* copy = Engine::TemplateRegistry::Instantiate("Hidden");
  EXPECT_THAT(hooks, IsEmpty());
  copy->SetActive(true);
  EXPECT_THAT(hooks, ElementsAre("h.create", "h.enable"));
}

TEST_F(LifecycleTest, InstantiateErrors) {
  EXPECT_THROW(Engine::TemplateRegistry::Instantiate("Missing"), Orvane::ArgumentException);
  EXPECT_THROW(Engine::TemplateRegistry::Register({"", true, {}}), Orvane::ArgumentException);
  // A build that throws leaves no copy behind and runs no hooks.
  Engine::TemplateRegistry::Register({"Broken", true, [&](SceneObject& root) {
                                        // Adding a component before the throw gives the half-built
                                        // copy something to leave behind, which the checks below
                                        // would find.
                                        root.AddComponent<HookRecorder>(hooks, "x");
                                        throw std::runtime_error("broken template");
                                      }});
  EXPECT_THROW(Engine::TemplateRegistry::Instantiate("Broken"), std::runtime_error);
  // A frame is run so that hooks or removals put off until the end of a frame would also show in
  // the checks.
  Frame();
  EXPECT_THAT(hooks, IsEmpty());
  EXPECT_TRUE(Engine::SceneManager::GetActiveScene()->GetRootObjects().empty());
}

// The recorder notes a hook before it runs the script, so "a.update" is listed although it threw.
// The exception stops neither b's update nor a's own late update in the same frame, and the log
// names the hook, the object and the exception's text.
TEST_F(LifecycleTest, AHookThatThrowsIsLoggedAndTheOthersStillRun) {
  LogCapture log;
  SceneObject* object = SceneObject::Create("Thrower");
  auto* a = object->AddComponent<HookRecorder>(hooks, "a", true);
  object->AddComponent<HookRecorder>(hooks, "b", true);
  a->script = [](HookRecorder&, std::string_view hook) {
    if (hook == "update") throw std::runtime_error("boom");
  };
  hooks.clear();
  Frame(0.01);
  EXPECT_THAT(hooks, ElementsAre("a.start", "b.start", "a.update", "b.update", "a.late", "b.late"));
  EXPECT_TRUE(log.Contains("Exception in OnUpdate of 'Thrower': boom"));
}

// The component is owned by a unique_ptr and belongs to no scene object, so frames pass it by and
// calls that need an object must cope without one.
TEST_F(LifecycleTest, AComponentOnItsOwnGetsNoHooks) {
  auto alone = std::make_unique<HookRecorder>(hooks, "alone", true);
  Handle<HookRecorder> handle = alone.get();
  Frame();
  EXPECT_THAT(hooks, IsEmpty());
  EXPECT_EQ(alone->GetSceneObject(), nullptr);
  EXPECT_EQ(alone->Name(), "");
  // The lambda is called at once to make the routine. It captures nothing, so the routine does not
  // depend on the lambda object, which ends with this statement.
  EXPECT_FALSE(alone->StartRoutine([]() -> Engine::Routine { co_return; }()).IsRunning());
  alone->Destroy();
  EXPECT_TRUE(handle);
  Frame();
  // The end of the frame empties the handle although the unique_ptr still owns the component; the
  // reset afterwards must find nothing more to do.
  EXPECT_FALSE(handle);
  alone.reset();
  EXPECT_FALSE(handle);
}

TEST_F(LifecycleTest, TransformKeepsWorldPlaceAndSiblingOrder) {
  SceneObject* parent = SceneObject::Create("Parent");
  parent->GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
  // A quarter turn about y: (x, y, z) -> (z, y, -x).
  parent->GetTransform().SetRotation({0.0f, 0.70710677f, 0.0f, 0.70710677f});
  SceneObject* a = SceneObject::Create("A");
  a->GetTransform().SetPosition({1.0f, 2.0f, 4.0f});
  // Reparenting keeps the world position and recomputes the local one.
  a->GetTransform().SetParent(&parent->GetTransform());
  const Engine::Vector3 world = a->GetTransform().Position();
  EXPECT_NEAR(world.x, 1.0f, 1e-6f);
  EXPECT_NEAR(world.y, 2.0f, 1e-6f);
  EXPECT_NEAR(world.z, 4.0f, 1e-6f);
  // The offset from the parent is (1, 2, 4) - (1, 2, 3) = (0, 0, 1). Undoing the quarter turn,
  // which maps (-1, 0, 0) to (0, 0, 1), gives the local position (-1, 0, 0).
  const Engine::Vector3 local = a->GetTransform().LocalPosition();
  EXPECT_NEAR(local.x, -1.0f, 1e-6f);
  EXPECT_NEAR(local.z, 0.0f, 1e-6f);

  SceneObject* b = SceneObject::Create("B", &parent->GetTransform());
  SceneObject* c = SceneObject::Create("C", &parent->GetTransform());
  // The order goes from A, B, C to B, C, A here, and to C, B, A after SetAsFirstSibling below.
  a->GetTransform().SetAsLastSibling();
  EXPECT_EQ(&parent->GetTransform().GetChild(0), &b->GetTransform());
  EXPECT_EQ(&parent->GetTransform().GetChild(2), &a->GetTransform());
  c->GetTransform().SetAsFirstSibling();
  EXPECT_EQ(c->GetTransform().GetSiblingIndex(), 0u);
  // With three children the valid indices are 0 to 2, so 3 is the first one out of range.
  EXPECT_THROW(parent->GetTransform().GetChild(3), Orvane::ArgumentOutOfRangeException);
  // Moving a parent under its own child would close a loop in the hierarchy, so it is refused.
  EXPECT_THROW(parent->GetTransform().SetParent(&c->GetTransform()), Orvane::ArgumentException);
}

// A component that counts its frame hooks; each hook either has work (it
// counts every call) or ends in the empty base hook after counting.
class FrameCounter : public Engine::Component {
 public:
  bool updateEndsInBase = false;
  bool lateEndsInBase = false;
  int updates = 0;
  int lates = 0;

 protected:
  void OnUpdate() override {
    // Counted before the base call, so a hook that is passed over from then on ends at 1 and not
    // at 0.
    ++updates;
    if (updateEndsInBase) Engine::Component::OnUpdate();
  }
  void OnLateUpdate() override {
    ++lates;
    if (lateEndsInBase) Engine::Component::OnLateUpdate();
  }
};

// Over three frames: a hook with work runs every frame; one that ends in the
// empty base hook runs once and is passed over from then on, the other
// hooks of the same component still running. The counting override that
// calls its base is the trap the hooks' declaration warns of: its work ran
// once and never again.
struct FrameHookCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  bool updateEndsInBase;
  bool lateEndsInBase;
  int updates;
  int lates;
};

class FrameHookTest : public RuntimeFixture, public ::testing::WithParamInterface<FrameHookCase> {};

TEST_P(FrameHookTest, EmptyHooksArePassedOverAfterTheirFirstCall) {
  const FrameHookCase& c = GetParam();
  auto* counter = SceneObject::Create("Counter")->AddComponent<FrameCounter>();
  // Both flags must be set before the first frame, since that first call decides whether a hook is
  // passed over later.
  counter->updateEndsInBase = c.updateEndsInBase;
  counter->lateEndsInBase = c.lateEndsInBase;
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(counter->updates, c.updates);
  EXPECT_EQ(counter->lates, c.lates);
}

INSTANTIATE_TEST_SUITE_P(Hooks, FrameHookTest,
                         ::testing::Values(FrameHookCase{"both_with_work", false, false, 3, 3},
                                           FrameHookCase{"update_work_then_base_runs_once", true, false, 1, 3},
                                           FrameHookCase{"late_work_then_base_runs_once", false, true, 3, 1},
                                           FrameHookCase{"both_empty", true, true, 1, 1}),
                         [](const ::testing::TestParamInfo<FrameHookCase>& caseInfo) {
                           return std::string(caseInfo.param.name);
                         });

// An override that calls the hook of a component base with work (not the
// engine's base hook) runs every frame, and so does that base's work.
class CountingBase : public Engine::Component {
 public:
  int baseUpdates = 0;

 protected:
  void OnUpdate() override { ++baseUpdates; }
};

class CountingDerived : public CountingBase {
 public:
  int derivedUpdates = 0;

 protected:
  void OnUpdate() override {
    ++derivedUpdates;
    // The qualified call stops at CountingBase, whose hook does not call on to the engine's empty
    // one. The empty hook is therefore not reached, and both counters rise in each of the three
    // frames.
    CountingBase::OnUpdate();
  }
};

TEST_F(RuntimeFixture, AnOverrideEndingInAComponentBaseWithWorkRunsEveryFrame) {
  auto* counter = SceneObject::Create("Counter")->AddComponent<CountingDerived>();
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(counter->derivedUpdates, 3);
  EXPECT_EQ(counter->baseUpdates, 3);
}

}  // namespace
}  // namespace EngineTest
