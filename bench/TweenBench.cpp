// One update of the tween manager with 500 tweens running: 200 local
// positions and 100 scales of transforms (endless yo-yo, each its own
// ease), 100 colours through a getter and setter, 50 plain numbers and 50
// position punches restarted for ever; the label gives a hash of every
// tweened value after a fixed script of 600 updates of 1/60 s (the same on
// every build), and a second benchmark counts the heap allocations of a warm
// update (there must be none).

#include <benchmark/benchmark.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "support/AllocationCounter.h"

namespace {

using Engine::Color;
using Engine::Vector3;

constexpr int kTransforms = 200;
constexpr float kStep = 1.0f / 60.0f;

struct Scene {
  Engine::ManualClock clock;
  std::unique_ptr<Engine::Runtime> runtime;
  std::unique_ptr<Engine::TweenManager> tweens;
  std::vector<Engine::Transform*> transforms;
  std::vector<Color> colors = std::vector<Color>(100);
  std::vector<float> numbers = std::vector<float>(50);

  Scene() {
    runtime = std::make_unique<Engine::Runtime>(clock);
    tweens = std::make_unique<Engine::TweenManager>(*runtime);
    const auto& eases = Engine::AllEases();
    for (int i = 0; i < kTransforms; ++i) {
      Engine::Transform& t = Engine::SceneObject::Create("T")->GetTransform();
      transforms.push_back(&t);
      const auto f = static_cast<float>(i);
      TweenLocalPosition(t, Vector3(f, -f, 0.5f * f), 1.0f + 0.01f * f)
          .SetEase(eases[static_cast<std::size_t>(i) % eases.size()])
          .SetLoops(-1, Engine::LoopType::Yoyo);
      if (i < 100) {
        TweenLocalScale(t, Vector3(2, 2, 2), 0.5f + 0.01f * f).SetLoops(-1, Engine::LoopType::Yoyo);
      } else if (i < 150) {
        PunchLocalPosition(t, Vector3(0, 1, 0), 0.3f + 0.01f * f).SetLoops(-1);
      }
    }
    for (std::size_t i = 0; i < colors.size(); ++i) {
      Color* c = &colors[i];
      tweens->To([c] { return *c; }, [c](Color v) { *c = v; }, Color(0, 0.5f, 1, 0), 0.75f)
          .SetLoops(-1, Engine::LoopType::Yoyo);
    }
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      float* n = &numbers[i];
      tweens->Number(0, 100, 2.0f, [n](float v) { *n = v; }).SetLoops(-1, Engine::LoopType::Incremental);
    }
  }
  ~Scene() {
    tweens.reset();
    runtime.reset();
  }

  uint64_t Hash() const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float v) {
      uint32_t bits = 0;
      std::memcpy(&bits, &v, sizeof bits);
      for (int i = 0; i < 4; ++i) {
        h ^= (bits >> (8 * i)) & 0xffu;
        h *= 1099511628211ull;
      }
    };
    for (const Engine::Transform* t : transforms) {
      const Vector3 p = t->LocalPosition();
      const Vector3 s = t->LocalScale();
      for (float v : {p.x, p.y, p.z, s.x, s.y, s.z}) mix(v);
    }
    for (const Color& c : colors) {
      for (float v : {c.r, c.g, c.b, c.a}) mix(v);
    }
    for (float n : numbers) mix(n);
    return h;
  }
};

std::string ScriptHash() {
  Scene scene;
  for (int i = 0; i < 600; ++i) scene.tweens->Update(kStep, kStep);
  char text[40];
  std::snprintf(text, sizeof text, "hash %016" PRIx64, scene.Hash());
  return text;
}

void BM_TweenUpdate500(benchmark::State& state) {
  const std::string label = ScriptHash();  // one runtime at a time: before the timed scene
  Scene scene;
  scene.tweens->Update(kStep, kStep);  // the tweens start
  for (auto _ : state) {
    scene.tweens->Update(kStep, kStep);
    benchmark::DoNotOptimize(scene.colors.data());
  }
  state.counters["tweens"] = static_cast<double>(scene.tweens->ActiveCount());
  state.SetLabel(label);
}
BENCHMARK(BM_TweenUpdate500)->Unit(benchmark::kMicrosecond);

void BM_TweenAllocationsPerUpdate(benchmark::State& state) {
  Scene scene;
  for (int i = 0; i < 120; ++i) scene.tweens->Update(kStep, kStep);  // warm-up
  long allocations = 0;
  long updates = 0;
  for (auto _ : state) {
    const long before = TestSupport::AllocationCount();
    scene.tweens->Update(kStep, kStep);
    allocations += TestSupport::AllocationCount() - before;
    ++updates;
  }
  state.counters["allocs/update"] = static_cast<double>(allocations) / static_cast<double>(updates);
  if (allocations != 0) state.SkipWithError("a warm update allocated");
}
BENCHMARK(BM_TweenAllocationsPerUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
