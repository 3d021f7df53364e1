// The body remover: one current instance per scene, and the removal of its
// listed bodies from the table simulator (a stand-in here), after which they
// are switched off and parked under the remover.

#include <gtest/gtest.h>

#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "poolphysics/Ball.h"
#include "poolphysics/ITableBodyRemovalService.h"
#include "poolphysics/PhysicsObjectRemover.h"

namespace {

using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::ITableBodyRemovalService;
using Orvane::PoolPhysics::PhysicsObjectRemover;

// The tests put bodies on the remover's list, ask for the removal, and then read both what the
// simulator was told and what became of the bodies. The recording service installs itself when
// built and uninstalls itself when destroyed, so a test that builds none runs the path without a
// simulator. The current instance is shared state reached through static calls. Its list outlives
// a removal and has to be released before it counts as empty. Destruction completes when a frame
// is run, so tests that destroy something run one before looking again.
class FakeRemoval : public ITableBodyRemovalService {
 public:
  FakeRemoval() { Install(this); }
  ~FakeRemoval() override { Uninstall(this); }
  FakeRemoval(const FakeRemoval&) = delete;
  FakeRemoval& operator=(const FakeRemoval&) = delete;

  int RemoveObjects(std::span<PhysicsObject* const> items) override {
    calls.push_back("remove");
    // The pointers are copied because the span only views the caller's storage. Nulls are kept, so
    // a test can check positions as well as bodies.
    removed.assign(items.begin(), items.end());
    return static_cast<int>(items.size());
  }
  void PoolReinstate() override { calls.push_back("reinstate"); }

  std::vector<std::string> calls;
  std::vector<PhysicsObject*> removed;
};

class Remover : public EngineTest::RuntimeFixture {
 protected:
  Ball* MakeBall(const char* name) { return Engine::SceneObject::Create(name)->AddComponent<Ball>(); }
};

TEST_F(Remover, TheInstanceIsFoundOrMadeAndANewerOneReplacesIt) {
  EXPECT_TRUE(PhysicsObjectRemover::IsNull());
  PhysicsObjectRemover* first = PhysicsObjectRemover::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Name(), "PhysicsObjectRemover");
  EXPECT_FALSE(PhysicsObjectRemover::IsNull());
  EXPECT_EQ(PhysicsObjectRemover::Instance(), first);

  // The newer component becomes current as soon as it is added. The older one is marked for
  // destruction but stays readable until the frame ends.
  PhysicsObjectRemover* second = Engine::SceneObject::Create("Other")->AddComponent<PhysicsObjectRemover>();
  EXPECT_EQ(PhysicsObjectRemover::Instance(), second);
  EXPECT_TRUE(first->IsDestroying());
  // Ending the frame completes the older one's destruction, which must not clear the newer one's
  // place as the current instance.
  Frame();
  EXPECT_EQ(PhysicsObjectRemover::Instance(), second);

  // One null entry is enough to make the list non-empty, so the check below proves that releasing
  // clears it.
  second->ItemsRequireRemove().push_back(nullptr);
  PhysicsObjectRemover::ReleaseInstace();
  EXPECT_TRUE(second->ItemsRequireRemove().empty());
  EXPECT_TRUE(PhysicsObjectRemover::IsNull());
  // Found again in the scene rather than made.
  EXPECT_EQ(PhysicsObjectRemover::Instance(), second);
  second->GetSceneObject()->Destroy();
  Frame();
  EXPECT_TRUE(PhysicsObjectRemover::IsNull());
}

TEST_F(Remover, TheListedBodiesLeaveTheSimulatorAndAreParked) {
  FakeRemoval simulator;
  PhysicsObjectRemover* remover = PhysicsObjectRemover::Instance();
  Ball* a = MakeBall("A");
  Ball* b = MakeBall("B");
  remover->ItemsRequireRemove() = {a, nullptr, b};
  remover->RemoveItemsFromSimulator();
  // The whole list goes out in one call, and the reinstatement follows the removal.
  EXPECT_EQ(simulator.calls, (std::vector<std::string>{"remove", "reinstate"}));
  EXPECT_EQ(simulator.removed, (std::vector<PhysicsObject*>{a, nullptr, b}));
  for (Ball* ball : {a, b}) {
    EXPECT_FALSE(ball->Enabled());
    EXPECT_EQ(ball->GetTransform()->Parent(), remover->GetTransform());
  }
  EXPECT_EQ(remover->ItemsRequireRemove().size(), 3u);  // the list stays
  remover->Release();
  EXPECT_TRUE(remover->ItemsRequireRemove().empty());
}

// A listed body destroyed before the removal, its memory gone with the end
// of the frame, reads as absent: the simulator is handed null in its place
// and nothing touches it; the others are removed and parked as usual.
TEST_F(Remover, AListedBodyDestroyedBeforeTheRemovalIsPassedOverAsAbsent) {
  struct Case {
    const char* name;
    void (*destroy)(Ball&);
  };
  const Case cases[] = {
      {"its scene object destroyed", [](Ball& ball) { ball.GetSceneObject()->Destroy(); }},
      {"its component destroyed", [](Ball& ball) { ball.Destroy(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRemoval simulator;
    PhysicsObjectRemover* remover = PhysicsObjectRemover::Instance();
    // In the second case this is still the remover of the first, with two entries left on its
    // list.
    remover->Release();
    Ball* gone = MakeBall("Gone");
    Ball* kept = MakeBall("Kept");
    remover->ItemsRequireRemove() = {gone, kept};
    c.destroy(*gone);
    Frame();
    remover->RemoveItemsFromSimulator();
    EXPECT_EQ(simulator.removed, (std::vector<PhysicsObject*>{nullptr, kept}));
    EXPECT_FALSE(kept->Enabled());
    EXPECT_EQ(kept->GetTransform()->Parent(), remover->GetTransform());
    ASSERT_EQ(remover->ItemsRequireRemove().size(), 2u);
    // The slot of the destroyed body stays and reads as null, so the body after it keeps its
    // position.
    EXPECT_EQ(remover->ItemsRequireRemove()[0], nullptr);
    EXPECT_EQ(remover->ItemsRequireRemove()[1], kept);
  }
}

TEST_F(Remover, WithoutASimulatorTheBodiesAreStillParked) {
  PhysicsObjectRemover* remover = PhysicsObjectRemover::Instance();
  Ball* a = MakeBall("A");
  remover->ItemsRequireRemove().push_back(a);
  remover->RemoveItemsFromSimulator();
  EXPECT_FALSE(a->Enabled());
  EXPECT_EQ(a->GetTransform()->Parent(), remover->GetTransform());
}

// Without the fixture there is no runtime to search or to make an object in, so the answer is
// null.
TEST(RemoverWithoutARuntime, ThereIsNoInstance) { EXPECT_EQ(PhysicsObjectRemover::Instance(), nullptr); }

}  // namespace
