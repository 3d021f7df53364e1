// Switching scene objects on and off reuses the activation refresh's lists:
// once warm, a switch allocates nothing, also when a hook run by the refresh
// switches another object (a nested refresh gets lists of its own and leaves
// the outer refresh's lists alone). Every allocation of this test program is
// counted.

#include <gtest/gtest.h>

#include "engine/Component.h"
#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "support/AllocationCounter.h"

namespace {

using Engine::SceneObject;
using EngineTest::RuntimeFixture;

// Counts its enables and disables without allocating; optionally switches
// another object in the same direction from its own hook.
class SwitchCounter : public Engine::Component {
 public:
  int enables = 0;
  int disables = 0;
  SceneObject* follower = nullptr;

  void OnEnable() override {
    ++enables;
    if (follower != nullptr) follower->SetActive(true);
  }
  void OnDisable() override {
    ++disables;
    if (follower != nullptr) follower->SetActive(false);
  }
};

class ActivationAllocationTest : public RuntimeFixture {};

TEST_F(ActivationAllocationTest, AWarmSwitchOfASubtreeAllocatesNothing) {
  SceneObject* parent = SceneObject::Create("Parent");
  SwitchCounter* counters[3] = {};
  for (SwitchCounter*& counter : counters) {
    SceneObject* child = SceneObject::Create("Child", &parent->GetTransform());
    counter = child->AddComponent<SwitchCounter>();
    child->AddComponent<SwitchCounter>();
  }
  Frame();
  parent->SetActive(false);  // warm-up: the lists reach their size
  parent->SetActive(true);

  const long before = TestSupport::AllocationCount();
  for (int i = 0; i < 10; ++i) {
    parent->SetActive(false);
    parent->SetActive(true);
  }
  EXPECT_EQ(TestSupport::AllocationCount() - before, 0);
  for (SwitchCounter* counter : counters) {
    EXPECT_EQ(counter->disables, 11);
    EXPECT_EQ(counter->enables, 12);
  }
}

TEST_F(ActivationAllocationTest, AHookThatSwitchesAnotherObjectLeavesTheOuterRefreshWhole) {
  // Parent's first child switches an unrelated object from its hooks; the
  // refresh of Parent must still reach its second child afterwards.
  SceneObject* parent = SceneObject::Create("Parent");
  SceneObject* first = SceneObject::Create("First", &parent->GetTransform());
  SceneObject* second = SceneObject::Create("Second", &parent->GetTransform());
  SceneObject* other = SceneObject::Create("Other");
  SceneObject* otherChild = SceneObject::Create("OtherChild", &other->GetTransform());
  SwitchCounter* leader = first->AddComponent<SwitchCounter>();
  leader->follower = other;
  SwitchCounter* last = second->AddComponent<SwitchCounter>();
  SwitchCounter* followed = otherChild->AddComponent<SwitchCounter>();
  Frame();
  parent->SetActive(false);  // warm-up at both nesting levels
  parent->SetActive(true);

  const long before = TestSupport::AllocationCount();
  parent->SetActive(false);
  EXPECT_FALSE(other->ActiveSelf());
  EXPECT_EQ(followed->disables, 2);
  EXPECT_EQ(last->disables, 2);
  parent->SetActive(true);
  EXPECT_TRUE(other->ActiveSelf());
  EXPECT_EQ(followed->enables, 3);
  EXPECT_EQ(last->enables, 3);
  EXPECT_EQ(TestSupport::AllocationCount() - before, 0);
}

}  // namespace
