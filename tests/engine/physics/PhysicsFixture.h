#pragma once
// A headless runtime with a rigid-body world, one fixed step per frame, and
// builders for the bodies and volumes the physics tests are made of.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsReceiver.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace PhysicsTest {

using Engine::Vector3;

// Writes every event it hears as "<kind> <other object>", and keeps the
// collisions; a test may add a handler that runs on each event.
class Recorder : public Engine::Component, public Engine::PhysicsReceiver {
 public:
  struct Hit {
    std::string other;
    std::string self;
    bool otherHasBody = false;
    Vector3 relativeVelocity;
    std::vector<Engine::ContactPoint> contacts;
  };

  std::vector<std::string> log;
  std::vector<Hit> hits;
  std::function<void(const std::string& kind, Engine::Collider& other)> onEvent;

  int Count(const std::string& entry) const {
    int n = 0;
    for (const auto& e : log) n += e == entry ? 1 : 0;
    return n;
  }

  void OnCollisionEnter(const Engine::Collision& collision) override {
    log.push_back("collision " + collision.gameObject->Name());
    hits.push_back({collision.gameObject->Name(), collision.thisCollider->Name(), collision.rigidbody != nullptr,
                    collision.relativeVelocity,
                    std::vector<Engine::ContactPoint>(collision.contacts.begin(), collision.contacts.end())});
    if (onEvent) onEvent("collision", *collision.collider);
  }
  void OnTriggerEnter(Engine::Collider& other) override { Note("enter", other); }
  void OnTriggerStay(Engine::Collider& other) override { Note("stay", other); }
  void OnTriggerExit(Engine::Collider& other) override { Note("exit", other); }

 private:
  void Note(const std::string& kind, Engine::Collider& other) {
    log.push_back(kind + " " + other.Name());
    if (onEvent) onEvent(kind, other);
  }
};

class PhysicsFixture : public EngineTest::RuntimeFixture {
 protected:
  PhysicsFixture() : world_(std::make_unique<Engine::PhysicsWorld>(Runtime())) {}
  // The world ends before the runtime, as it must.
  void TearDown() override {
    world_.reset();
    EndRun();
  }

  // One frame of exactly one fixed step.
  void Step(int count = 1) {
    for (int i = 0; i < count; ++i) Frame(static_cast<double>(Engine::Time::FixedDeltaTime()));
  }

  static Engine::SceneObject* Ball(const std::string& name, Vector3 position, float radius = 0.5f,
                                   float mass = 1.0f) {
    Engine::SceneObject* object = Engine::SceneObject::Create(name);
    object->GetTransform().SetPosition(position);
    object->AddComponent<Engine::SphereCollider>()->SetRadius(radius);
    Engine::Rigidbody* body = object->AddComponent<Engine::Rigidbody>();
    body->SetMass(mass);
    return object;
  }
  static Engine::SceneObject* Box(const std::string& name, Vector3 position, Vector3 size, bool trigger = false) {
    Engine::SceneObject* object = Engine::SceneObject::Create(name);
    object->GetTransform().SetPosition(position);
    auto* box = object->AddComponent<Engine::BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return object;
  }
  static Engine::Rigidbody* BodyOf(Engine::SceneObject* object) { return object->GetComponent<Engine::Rigidbody>(); }

  std::unique_ptr<Engine::PhysicsWorld> world_;
};

}  // namespace PhysicsTest
