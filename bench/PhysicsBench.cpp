// The rigid-body world on a stage-sized scene: a table box, four cushions,
// six pocket trigger volumes that pull and slow a ball, a boundary volume
// below the table, 16 balls with continuous collision on layer "Ball" and
// 92 standing dominoes. The balls are struck again every 150 steps, so that
// contacts, topplings and pocket visits go on all through the run.
//   - the step: one runtime frame with one fixed step (synchronisation,
//     the simulation step, the write-back and the events with their
//     handlers), mean time per step against a limit of 0.5 ms, and the heap
//     allocations of the warm steps (every operator new of the program is
//     counted; the limit is none);
//   - a sphere cast 50 units up the table's length, grazing the cloth, on
//     the aim's layers, against 50 us;
//   - an overlap sphere of radius 3 at the middle of the table among the
//     dominoes, on every layer, against 20 us.
// Each label carries a hash of the state, the same on every run of a build.
//
// Measured on one core: taskset -c 0 build/gcc-O2/bench/physics_bench

#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cmath>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/RuntimeFixture.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsReceiver.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/AllocationCounter.h"

namespace {

using Engine::Collider;
using Engine::Rigidbody;
using Engine::SceneObject;
using Engine::Vector3;

constexpr int BALLS = 16;
constexpr int DOMINOES = 92;
constexpr int RESTRIKE_STEPS = 150;

long cushionHits = 0;
long pocketVisits = 0;
long boundaryEvents = 0;

// A cushion's listener: counts the hits of anything not on layer 0.
class CushionListener : public Engine::Component, public Engine::PhysicsReceiver {
 public:
  void OnCollisionEnter(const Engine::Collision& collision) override {
    if (collision.gameObject->Layer() != 0 && !collision.contacts.empty()) ++cushionHits;
  }
};

// A pocket's pull: while a body stays inside, its horizontal velocity
// shrinks and a force draws it toward the pocket's centre and down.
class PocketPull : public Engine::Component, public Engine::PhysicsReceiver {
 public:
  void OnTriggerEnter(Collider&) override { ++pocketVisits; }
  void OnTriggerStay(Collider& other) override {
    Rigidbody* body = other.AttachedRigidbody();
    if (body == nullptr) return;
    Vector3 v = body->Velocity();
    body->SetVelocity({v.x * 0.7f, v.y, v.z * 0.7f});
    Vector3 toward = GetTransform()->Position() - other.GetTransform()->Position();
    toward.y = 0.0f;
    body->AddForce((toward.Normalized() - Vector3(0.0f, 0.5f, 0.0f)) * 100.0f);
  }
};

class BoundaryListener : public Engine::Component, public Engine::PhysicsReceiver {
 public:
  void OnTriggerEnter(Collider&) override { ++boundaryEvents; }
  void OnTriggerStay(Collider&) override { ++boundaryEvents; }
  void OnTriggerExit(Collider&) override { ++boundaryEvents; }
};

SceneObject* StaticBox(const char* name, Vector3 at, Vector3 size, bool trigger = false) {
  SceneObject* o = SceneObject::Create(name);
  o->GetTransform().SetPosition(at);
  auto* box = o->AddComponent<Engine::BoxCollider>();
  box->SetSize(size);
  box->SetTrigger(trigger);
  return o;
}

struct Stage {
  EngineTest::TemporaryDataHome home;
  Engine::ManualClock clock;
  std::unique_ptr<Engine::Runtime> runtime;
  std::unique_ptr<Engine::PhysicsWorld> world;
  std::vector<Rigidbody*> balls;
  std::vector<Rigidbody*> dominoes;
  long steps = 0;

  Stage() {
    runtime = std::make_unique<Engine::Runtime>(clock);
    world = std::make_unique<Engine::PhysicsWorld>(*runtime);
    Engine::Physics::Layers().SetName(8, "Ball");
    Engine::Physics::Layers().SetName(9, "Ground");
    const Engine::PhysicsMaterial cloth{0.3f, 0.02f, 0.0f};
    StaticBox("Table", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 40.0f})->SetLayer(9);
    SceneObject::Find("Table")->GetComponent<Collider>()->SetMaterial(cloth);
    const Engine::PhysicsMaterial rubber{0.2f, 0.0f, 0.8f};
    for (const auto& [x, z, sx, sz] : {std::array{-10.5f, 0.0f, 1.0f, 42.0f}, std::array{10.5f, 0.0f, 1.0f, 42.0f},
                                       std::array{0.0f, -20.5f, 20.0f, 1.0f}, std::array{0.0f, 20.5f, 20.0f, 1.0f}}) {
      SceneObject* cushion = StaticBox("Cushion", {x, 0.5f, z}, {sx, 1.0f, sz});
      cushion->GetComponent<Collider>()->SetMaterial(rubber);
      cushion->SetLayer(9);
      cushion->AddComponent<CushionListener>();
    }
    for (const float x : {-9.0f, 9.0f}) {
      for (const float z : {-19.0f, 0.0f, 19.0f}) {
        StaticBox("Pocket", {x, 0.5f, z}, {1.6f, 1.0f, 1.6f}, true)->AddComponent<PocketPull>();
      }
    }
    StaticBox("Boundary", {0.0f, -6.0f, 0.0f}, {80.0f, 2.0f, 80.0f}, true)->AddComponent<BoundaryListener>();
    for (int i = 0; i < BALLS; ++i) {
      SceneObject* ball = SceneObject::Create(i == 0 ? "CueBall" : "Ball");
      ball->SetLayer(8);
      ball->GetTransform().SetPosition({-6.0f + 0.8f * static_cast<float>(i % 16), 0.5f, -14.0f + 1.3f * static_cast<float>(i % 3)});
      ball->AddComponent<Engine::SphereCollider>()->SetMaterial(cloth);
      Rigidbody* body = ball->AddComponent<Rigidbody>();
      body->SetContinuousCollision(true);
      body->SetLinearDamping(0.2f);
      balls.push_back(body);
    }
    for (int i = 0; i < DOMINOES; ++i) {
      const int row = i / 23;
      const int column = i % 23;
      SceneObject* domino = SceneObject::Create("Domino");
      domino->GetTransform().SetPosition({-8.0f + 0.7f * static_cast<float>(column), 0.5f, -2.0f + 4.0f * static_cast<float>(row)});
      domino->AddComponent<Engine::BoxCollider>()->SetSize({0.15f, 1.0f, 0.5f});
      Rigidbody* body = domino->AddComponent<Rigidbody>();
      body->SetMass(0.3f);
      dominoes.push_back(body);
    }
  }
  ~Stage() {
    world.reset();
    runtime.reset();
  }

  void Strike() {
    for (std::size_t i = 0; i < balls.size(); ++i) {
      const float f = static_cast<float>(i) + static_cast<float>(steps / RESTRIKE_STEPS) * 0.37f;
      const float speed = i == 0 ? 60.0f : 15.0f;
      balls[i]->SetVelocity(Vector3(std::sin(f * 2.3f), 0.0f, std::cos(f * 1.7f)) * speed);
    }
  }
  void Step() {
    if (steps % RESTRIKE_STEPS == 0) Strike();
    clock.Advance(static_cast<double>(Engine::Time::FixedDeltaTime()));
    runtime->Step();
    ++steps;
  }
  std::uint64_t Hash() const {
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](float x) { hash = (hash ^ std::bit_cast<std::uint32_t>(x)) * 1099511628211ull; };
    for (const std::vector<Rigidbody*>* list : {&balls, &dominoes}) {
      for (Rigidbody* body : *list) {
        const Vector3 p = body->GetTransform()->Position();
        const Engine::Quaternion q = body->GetTransform()->Rotation();
        for (const float x : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(x);
      }
    }
    return hash;
  }
};

std::string HashLabel(std::uint64_t hash) {
  char text[40];
  std::snprintf(text, sizeof text, "hash %016" PRIx64, hash);
  return text;
}

constexpr int WARM_STEPS = 600;
constexpr int TIMED_STEPS = 3000;

void BM_StageStep(benchmark::State& state) {
  Stage stage;
  for (int i = 0; i < WARM_STEPS; ++i) stage.Step();
  cushionHits = pocketVisits = boundaryEvents = 0;
  long allocations = 0;
  for (auto _ : state) {
    const long before = TestSupport::AllocationCount();
    stage.Step();
    allocations += TestSupport::AllocationCount() - before;
  }
  const double steps = static_cast<double>(state.iterations());
  state.counters["ms/step"] = benchmark::Counter(steps / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["limit_ms"] = 0.5;
  state.counters["allocs/step"] = static_cast<double>(allocations) / steps;
  state.counters["cushion_hits"] = static_cast<double>(cushionHits);
  state.counters["pocket_visits"] = static_cast<double>(pocketVisits);
  state.SetLabel(HashLabel(stage.Hash()));
  if (allocations != 0) state.SkipWithError("a warm step allocated");
}
BENCHMARK(BM_StageStep)->Iterations(TIMED_STEPS)->Unit(benchmark::kMillisecond);

void BM_SphereCast50(benchmark::State& state) {
  Stage stage;
  for (int i = 0; i < WARM_STEPS; ++i) stage.Step();
  // From a ball's place at the foot of the table up its length, grazing
  // the cloth, with the aim's mask (balls, table and cushions).
  const Vector3 from{0.0f, 0.5f, -19.0f};
  std::uint64_t hash = 0;
  float distance = -1.0f;
  for (auto _ : state) {
    const auto hit = Engine::Physics::SphereCast(from, 0.5f, {0.0f, 0.0f, 1.0f}, 50.0f, 0xB00u);
    benchmark::DoNotOptimize(hit);
    distance = hit.has_value() ? hit->distance : -1.0f;
    hash = std::bit_cast<std::uint32_t>(distance);
  }
  state.counters["hit_distance"] = static_cast<double>(distance);
  state.counters["us/cast"] = benchmark::Counter(static_cast<double>(state.iterations()) / 1e6,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["limit_us"] = 50.0;
  state.SetLabel(HashLabel(hash ^ stage.Hash()));
}
BENCHMARK(BM_SphereCast50)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere(benchmark::State& state) {
  Stage stage;
  for (int i = 0; i < WARM_STEPS; ++i) stage.Step();
  // At the middle of the table, among the dominoes, on every layer.
  const std::uint32_t mask = Engine::PhysicsLayers::ALL;
  const Vector3 centre{0.0f, 0.5f, 0.0f};
  std::uint64_t found = 0;
  for (auto _ : state) {
    const auto colliders = Engine::Physics::OverlapSphere(centre, 3.0f, mask);
    found = colliders.size();
    benchmark::DoNotOptimize(colliders.data());
  }
  state.counters["us/query"] = benchmark::Counter(static_cast<double>(state.iterations()) / 1e6,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["limit_us"] = 20.0;
  state.counters["found"] = static_cast<double>(found);
  state.SetLabel(HashLabel(stage.Hash()));
}
BENCHMARK(BM_OverlapSphere)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
