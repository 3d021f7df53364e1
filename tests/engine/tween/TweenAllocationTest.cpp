// Once its pool has grown, the manager allocates nothing to update running
// tweens and sequences, nor to end them and make new ones in their places.

#include <gtest/gtest.h>

#include <vector>

#include "engine/SceneObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenFixture.h"
#include "support/AllocationCounter.h"

namespace {

using Engine::Vector3;

class TweenAllocationTest : public EngineTest::TweenFixture {};

TEST_F(TweenAllocationTest, WarmUpdatesAllocateNothing) {
  std::vector<Engine::Transform*> transforms;
  for (int i = 0; i < 50; ++i) transforms.push_back(&Engine::SceneObject::Create("O")->GetTransform());
  float value = 0.0f;
  auto make = [&] {
    for (Engine::Transform* t : transforms) {
      TweenLocalPosition(*t, Vector3(1, 2, 3), 0.25f);
      PunchLocalScale(*t, Vector3(0.1f, 0.1f, 0.1f), 0.25f);
    }
    Engine::Sequence sequence = Tweens().NewSequence();
    sequence.Append(Tweens().Number(0, 1, 0.125f, [&value](float v) { value = v; }))
        .AppendInterval(0.125f)
        .AppendCallback([&value] { value = 2; });
  };
  // Two rounds of making, playing through and ending grow the pool.
  for (int round = 0; round < 2; ++round) {
    make();
    for (int i = 0; i < 20; ++i) Tweens().Update(1.0f / 64.0f, 1.0f / 64.0f);
  }
  const long before = TestSupport::AllocationCount();
  make();
  for (int i = 0; i < 20; ++i) Tweens().Update(1.0f / 64.0f, 1.0f / 64.0f);
  EXPECT_EQ(TestSupport::AllocationCount() - before, 0);
  EXPECT_EQ(Tweens().ActiveCount(), 0);
  EXPECT_EQ(value, 2.0f);
}

}  // namespace
