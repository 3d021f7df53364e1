// 100 animators advanced and posing their objects, one frame at a time: each
// plays a looped walk (position, Euler rotation and scale of its object, the
// alpha of a child's colour, an event each run) and every 30 frames switches
// between walking and standing on a bool parameter.
//
// Timed: one whole runtime frame of that scene, whose only work is the
// animation pass (the other components have no per-frame hooks), so the
// time is the animators' update with the frame's small fixed cost on top;
// against its 0.2 ms limit. Also reported: the heap allocations per frame
// once warm (limit 0), and a hash of the poses and heard events after a
// fixed run (the same build must give the same hash on every run).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/Clock.h"
#include "engine/ColorTarget.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/animation/AnimationEventReceiver.h"
#include "engine/animation/Animator.h"
#include "support/AllocationCounter.h"

namespace {

constexpr int kAnimators = 100;
constexpr double kFrame = 1.0 / 60.0;

class Tint : public Engine::Component, public Engine::ColorTarget {
 public:
  Engine::Color GetColor() const override { return color; }
  void SetColor(Engine::Color c) override { color = c; }
  Engine::Color color = Engine::Color::White();
};

class StepCounter : public Engine::Component, public Engine::AnimationEventReceiver {
 public:
  void OnAnimationEvent(const Engine::AnimationEvent& event) override { steps += event.IntArgument(); }
  long steps = 0;
};

std::shared_ptr<const Engine::AnimatorController> WalkController() {
  using Engine::AnimatedProperty;
  using Engine::Curve;
  auto walk = std::make_shared<Engine::AnimationClip>("Walk", 1.0f, true);
  walk->AddTrack("", AnimatedProperty::PositionX, Curve{{0.0f, 0.0f, 0.0f, 2.0f}, {0.5f, 1.0f}, {1.0f, 0.0f, -2.0f, 0.0f}});
  walk->AddTrack("", AnimatedProperty::PositionY, Curve{{0.0f, 0.0f}, {0.25f, 0.2f}, {0.5f, 0.0f}, {0.75f, 0.2f}, {1.0f, 0.0f}});
  walk->AddTrack("", AnimatedProperty::PositionZ, Curve::Linear(0.0f, 0.0f, 1.0f, 0.5f));
  walk->AddTrack("", AnimatedProperty::RotationY, Curve::Linear(0.0f, -15.0f, 1.0f, 15.0f));
  walk->AddTrack("", AnimatedProperty::ScaleX, Curve{{0.0f, 1.0f}, {0.5f, 1.1f}, {1.0f, 1.0f}});
  walk->AddTrack("", AnimatedProperty::ScaleY, Curve{{0.0f, 1.0f}, {0.5f, 0.9f}, {1.0f, 1.0f}});
  walk->AddTrack("", AnimatedProperty::ScaleZ, Curve{{0.0f, 1.0f}, {0.5f, 1.1f}, {1.0f, 1.0f}});
  walk->AddTrack("Body", AnimatedProperty::Alpha, Curve{{0.0f, 1.0f}, {0.5f, 0.6f}, {1.0f, 1.0f}});
  walk->AddEvent({0.5f, "Step", 1});
  auto stand = std::make_shared<Engine::AnimationClip>("Stand", 2.0f, true);
  stand->AddTrack("", AnimatedProperty::PositionY, Curve{{0.0f, 0.0f}, {1.0f, 0.05f}, {2.0f, 0.0f}});
  stand->AddTrack("Body", AnimatedProperty::Alpha, Curve::Constant(0.0f, 2.0f, 1.0f));
  auto controller = std::make_shared<Engine::AnimatorController>();
  controller->AddParameter("IsMoving", Engine::AnimatorParameterType::Bool, true);
  controller->AddState("Walk", walk);
  controller->AddState("Stand", stand);
  controller->AddTransition("Walk", "Stand", {{"IsMoving", false}});
  controller->AddTransition("Stand", "Walk", {{"IsMoving", true}});
  return controller;
}

struct Scene {
  Engine::ManualClock clock;
  std::unique_ptr<Engine::Runtime> runtime;
  std::vector<Engine::Animator*> animators;
  std::vector<StepCounter*> counters;
  std::vector<Tint*> tints;
  long frame = 0;

  Scene() {
    runtime = std::make_unique<Engine::Runtime>(clock);
    const auto controller = WalkController();
    for (int i = 0; i < kAnimators; ++i) {
      Engine::SceneObject* actor = Engine::SceneObject::Create("Actor");
      actor->GetTransform().SetLocalPosition({static_cast<float>(i), 0.0f, 0.0f});
      Engine::SceneObject* body = Engine::SceneObject::Create("Body", &actor->GetTransform());
      tints.push_back(body->AddComponent<Tint>());
      auto* animator = actor->AddComponent<Engine::Animator>();
      animator->SetController(controller);
      counters.push_back(actor->AddComponent<StepCounter>());
      animators.push_back(animator);
    }
  }

  void Frame() {
    ++frame;
    if (frame % 30 == 0) {
      const bool moving = (frame / 30) % 2 == 0;
      for (std::size_t i = 0; i < animators.size(); i += 2) animators[i]->SetBool("IsMoving", moving);
    }
    clock.Advance(kFrame);
    runtime->Step();
  }

  std::uint64_t Hash() const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float v) {
      std::uint32_t bits = 0;
      std::memcpy(&bits, &v, sizeof bits);
      h = (h ^ bits) * 1099511628211ull;
    };
    for (std::size_t i = 0; i < animators.size(); ++i) {
      const Engine::Transform& t = *animators[i]->GetTransform();
      mix(t.LocalPosition().x);
      mix(t.LocalPosition().y);
      mix(t.LocalPosition().z);
      mix(t.LocalRotation().y);
      mix(t.LocalScale().x);
      mix(tints[i]->color.a);
      mix(static_cast<float>(counters[i]->steps));
      mix(animators[i]->NormalizedTime());
    }
    return h;
  }
};

void BM_AnimatorsUpdate(benchmark::State& state) {
  auto owned = std::make_unique<Scene>();
  Scene& scene = *owned;
  for (int i = 0; i < 120; ++i) scene.Frame();  // warm: every state entered, every list grown
  const long before = TestSupport::AllocationCount();
  long frames = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    scene.Frame();
    ++frames;
  }
  const auto t1 = std::chrono::steady_clock::now();
  const long allocations = TestSupport::AllocationCount() - before;
  state.counters["frame_ms"] = std::chrono::duration<double>(t1 - t0).count() / static_cast<double>(frames) * 1e3;
  state.counters["limit_ms"] = 0.2;
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  owned.reset();

  Scene fixed;
  for (int i = 0; i < 600; ++i) fixed.Frame();
  char label[64];
  std::snprintf(label, sizeof label, "state hash %016" PRIx64, fixed.Hash());
  state.SetLabel(label);
}
BENCHMARK(BM_AnimatorsUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
