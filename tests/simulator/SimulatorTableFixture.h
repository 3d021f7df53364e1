#pragma once
// A runtime on a manual clock with a table scene loaded as a pool scene
// holds it: the table's objects built from a layout and the scene's table
// simulator, handed the cushions and pockets as scene data, everything
// started. Each Step() is one frame of exactly one fixed step (1/64 s, held
// exactly by float and double), that is one step of the main table.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/TableLayout.h"
#include "poolphysics/TableSceneBuilder.h"
#include "simulator/PhysicsSimulator.h"

namespace SimTest {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::Cushion;
using Orvane::PoolPhysics::PhysicsSimulator;
using Orvane::PoolPhysics::Pocket;
using Orvane::PoolPhysics::TableLayout;
using Orvane::PoolPhysics::TableSceneBuilder;

inline Fix64 Raw(int64_t raw) { return Fix64::FromRaw(raw); }
inline Fix64Vec3 V(float x, float y, float z) { return Fix64Vec3(x, y, z); }

inline TableLayout StandardLayout() {
  TableLayout layout;
  std::string error;
  EXPECT_TRUE(TableLayout::TryLoad(std::string(POOL_TABLE_DIR) + "/standard.json", layout, error)) << error;
  return layout;
}

class SimulatorTable : public EngineTest::RuntimeFixture {
 protected:
  static constexpr double kFrame = 1.0 / 64.0;

  // Loads the table scene; the simulator object is made after the table's
  // objects unless simulatorFirst.
  void Load(const TableLayout& layout, bool simulatorFirst = false) {
    layout_ = layout;
    Engine::Time::SetFixedDeltaTime(static_cast<float>(kFrame));
    Engine::SceneManager::RegisterScene("Table", [this, simulatorFirst](Engine::Scene&) {
      if (simulatorFirst) MakeSimulator();
      table_ = TableSceneBuilder::Build(layout_);
      if (!simulatorFirst) MakeSimulator();
      simulator_->SetTableObjects(table_.cushions, table_.pockets);
    });
    Engine::SceneManager::LoadScene("Table");
    clock_.Advance(kFrame);
    runtime_->Step();  // everything starts
  }
  void LoadStandard() { Load(StandardLayout()); }

  void Step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      clock_.Advance(kFrame);
      runtime_->Step();
    }
  }

  Ball* BallWithId(int id) const {
    for (Ball* ball : table_.balls) {
      if (ball->BallID() == id) return ball;
    }
    return nullptr;
  }
  PhysicsSimulator& Sim() { return *simulator_; }

  // Only the listed balls stay on the table; the others are switched off
  // the fixed-point physics (they leave the simulator and its engine) and
  // their objects hidden.
  void KeepOnly(std::initializer_list<int> ids) {
    for (Ball* ball : table_.balls) {
      if (std::find(ids.begin(), ids.end(), ball->BallID()) != ids.end()) continue;
      ball->RemoveFromPool();
      ball->SetUseFixPhys(false);
      ball->GetSceneObject()->SetActive(false);
    }
  }

  // Steps until every registered ball is asleep (or the limit); the steps.
  int PlayToRest(int limit) {
    int steps = 0;
    while (steps < limit) {
      Step();
      ++steps;
      if (simulator_->IsAllBallsSleeping()) break;
    }
    return steps;
  }

  TableLayout layout_;
  TableSceneBuilder::TableObjects table_;
  PhysicsSimulator* simulator_ = nullptr;

 private:
  void MakeSimulator() {
    Engine::SceneObject* object = Engine::SceneObject::Create("PhysicsSimulator");
    simulator_ = object->AddComponent<PhysicsSimulator>();
  }
};

}  // namespace SimTest
