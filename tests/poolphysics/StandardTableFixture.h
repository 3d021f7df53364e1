#pragma once
// A runtime with the standard table built from its file, the balls started
// (each reset to rest), and a pool engine on it set up as the table
// simulator sets up its main engine.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "fixedmath/Region3/FixRegion3.h"
#include "fixedmath/Region3/FixRegionFn.h"
#include "poolphysics/Ball.h"
#include "poolphysics/Cushion.h"
#include "poolphysics/FakeTableServices.h"
#include "poolphysics/PhysicsConstants.h"
#include "poolphysics/Pocket.h"
#include "poolphysics/PoolEngine.h"
#include "poolphysics/TableLayout.h"
#include "poolphysics/TableSceneBuilder.h"

namespace PoolTest {

using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::Cushion;
using Orvane::PoolPhysics::IBall;
using Orvane::PoolPhysics::ICushion;
using Orvane::PoolPhysics::IPocket;
using Orvane::PoolPhysics::Pocket;
using Orvane::PoolPhysics::PoolEngine;
using Orvane::PoolPhysics::TableLayout;
using Orvane::PoolPhysics::TableSceneBuilder;

inline const std::string kStandardTable = std::string(POOL_TABLE_DIR) + "/standard.json";

inline TableLayout LoadStandard() {
  TableLayout layout;
  std::string error;
  EXPECT_TRUE(TableLayout::TryLoad(kStandardTable, layout, error)) << error;
  return layout;
}

class StandardTable : public EngineTest::RuntimeFixture {
 protected:
  void SetUp() override {
    layout_ = LoadStandard();
    table_ = TableSceneBuilder::Build(layout_);
    Frame();  // the balls start: each is reset to rest
  }
  void TearDown() override {
    engine_.reset();
    EndRun();
  }

  Ball* BallWithId(int id) const {
    for (Ball* ball : table_.balls) {
      if (ball->BallID() == id) return ball;
    }
    return nullptr;
  }

  // A pool engine on the table, set up as the table simulator does: the grid
  // over the hull of all bodies widened by (4, 0, 5) below and (4, 0, 3)
  // above, cells of 2.5, every body added, sorted by layer rank and index.
  PoolEngine& TableEngine() {
    if (engine_ != nullptr) return *engine_;
    engine_ = std::make_unique<PoolEngine>();
    std::vector<const FixedMath::Region3::IFixAABB3*> bounds;
    for (Ball* b : table_.balls) bounds.push_back(b->Bound());
    for (Cushion* c : table_.cushions) bounds.push_back(c->Bound());
    for (Pocket* p : table_.pockets) bounds.push_back(p->Bound());
    const FixedMath::Region3::FixRegion3 hull = FixedMath::Region3::FixRegionFn::GetHullFixRegion3(bounds);
    const Fix64 r = Orvane::PoolPhysics::PhysicsConstants::DEFAULT_RADIUS;
    const Fix64Vec3 min = hull.Min() - Fix64Vec3(Fix64(8) * r, Fix64::Zero, Fix64(8) * r) -
                          Fix64Vec3(Fix64::Zero, Fix64::Zero, Fix64::TWO * r);
    const Fix64Vec3 max = hull.Max() + Fix64Vec3(Fix64(8) * r, Fix64::Zero, Fix64(8) * r) -
                          Fix64Vec3(Fix64::Zero, Fix64::Zero, Fix64::TWO * r);
    engine_->SetSpatialHashRegion(min, max, Fix64(5) * r);
    engine_->AddItem(table_.balls);
    engine_->AddItem(table_.cushions);
    engine_->AddItem(table_.pockets);
    engine_->SetSortingRule([](IPhysicsObject* a, IPhysicsObject* b) {
      const auto rank = [](IPhysicsObject* o) {
        if (dynamic_cast<IBall*>(o) != nullptr) return 0;
        if (dynamic_cast<ICushion*>(o) != nullptr) return 1;
        if (dynamic_cast<IPocket*>(o) != nullptr) return 2;
        return 999;
      };
      const int ra = rank(a);
      const int rb = rank(b);
      if (ra != rb) return ra < rb ? -1 : 1;
      const int ia = a->ColliIndex();
      const int ib = b->ColliIndex();
      return ia < ib ? -1 : (ia > ib ? 1 : 0);
    });
    return *engine_;
  }

  TableLayout layout_;
  TableSceneBuilder::TableObjects table_;
  std::unique_ptr<PoolEngine> engine_;
};

}  // namespace PoolTest
