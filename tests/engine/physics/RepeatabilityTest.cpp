/*
 * Runs one crowded physics scene from scratch several times and demands bit-identical results.
 * Each run builds its own clock, runtime and world, sets 24 bodies moving, steps them at the fixed
 * rate and folds their final states into one 64-bit hash; the test then compares only these
 * hashes. The scene takes all its numbers from the body index, with no random input, so a mismatch
 * means the simulation itself differed or state leaked from one run into the next.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Runtime.h"
#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using Engine::Rigidbody;
using Engine::SceneObject;
using Engine::Vector3;

std::uint64_t Mix(std::uint64_t hash, float value) {
  // Hashes the bits and not the number, so a difference in the last bit counts and 0.0 differs
  // from -0.0. The multiply makes the result depend on the order of the values too.
  return (hash ^ std::bit_cast<std::uint32_t>(value)) * 1099511628211ull;
}

// A pile of balls, boxes and capsules shot at each other on a floor; the
// hash of every pose and velocity after three seconds.
std::uint64_t RunScene() {
  EngineTest::TemporaryDataHome home;
  Engine::ManualClock clock;
  auto runtime = std::make_unique<Engine::Runtime>(clock);
  auto world = std::make_unique<Engine::PhysicsWorld>(*runtime);
  SceneObject* floor = SceneObject::Create("Floor");
  floor->GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
  floor->AddComponent<Engine::BoxCollider>()->SetSize({30.0f, 1.0f, 30.0f});
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 24; ++i) {
    const float f = static_cast<float>(i);
    SceneObject* o = SceneObject::Create("Body" + std::to_string(i));
    o->GetTransform().SetPosition({static_cast<float>(i % 5) - 2.0f, 0.6f + 0.7f * f, static_cast<float>(i % 3) * 0.8f});
    o->GetTransform().SetEulerAngles({f * 13.0f, f * 7.0f, 0.0f});
    switch (i % 3) {
      case 0: o->AddComponent<Engine::SphereCollider>(); break;
      case 1: o->AddComponent<Engine::BoxCollider>()->SetSize({0.8f, 0.4f, 1.2f}); break;
      default: o->AddComponent<Engine::CapsuleCollider>()->SetHeight(1.5f); break;
    }
    Rigidbody* body = o->AddComponent<Rigidbody>();
    body->SetContinuousCollision(true);
    body->SetVelocity({0.5f * f - 5.0f, 0.0f, 3.0f - 0.25f * f});
    bodies.push_back(body);
  }
  const double dt = static_cast<double>(Engine::Time::FixedDeltaTime());
  for (int frame = 0; frame < 150; ++frame) {
    // The clock moves by one fixed step a frame: 150 frames of 0.02 s make the three seconds.
    clock.Advance(dt);
    runtime->Step();
  }
  std::uint64_t hash = 1469598103934665603ull;
  for (Rigidbody* body : bodies) {
    const Vector3 p = body->GetTransform()->Position();
    const Engine::Quaternion q = body->GetTransform()->Rotation();
    const Vector3 v = body->Velocity();
    for (const float x : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z}) hash = Mix(hash, x);
  }
  // The world was built on the runtime, so it goes first; the bodies have been read by then.
  world.reset();
  runtime.reset();
  return hash;
}

TEST(PhysicsRepeatabilityTest, TheSameSceneGivesTheSameStatesOnEveryRun) {
  const std::uint64_t first = RunScene();
  const std::uint64_t second = RunScene();
  EXPECT_EQ(first, second);
  EXPECT_EQ(RunScene(), first);
}

}  // namespace
