#pragma once
// A closed box of four walls with a rack of moving test balls and two
// pockets, on a pool engine with the table simulator's region rule, sorting
// rule and a plain response (equal-mass exchange along the line of centres,
// mirror reflection on the walls, pots). Nothing in the step allocates once
// the free lists and buffers have grown.

#include <memory>
#include <vector>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/PoolEngine.h"
#include "TestBodies.h"

namespace PoolTest {

inline int TableRank(IPhysicsObject* item) {
  if (dynamic_cast<IBall*>(item) != nullptr) return 0;
  if (dynamic_cast<ICushion*>(item) != nullptr) return 1;
  if (dynamic_cast<IPocket*>(item) != nullptr) return 2;
  return 999;
}

inline int TableSortingRule(IPhysicsObject* a, IPhysicsObject* b) {
  const int ra = TableRank(a);
  const int rb = TableRank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  const int ia = a->ColliIndex();
  const int ib = b->ColliIndex();
  return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

inline void PlainResponse(IPhysicsObject* main, IPhysicsObject* vice, Fix64& t, Fix64Vec3& n) {
  auto* ball = dynamic_cast<IBall*>(main);
  if (ball == nullptr) return;
  if (auto* other = dynamic_cast<IBall*>(vice)) {
    other->SetTimeFactor(t);
    ball->SetTimeFactor(t);
    n = ((other->Position() - ball->Position()) + (other->VelocityInOneFrame() - ball->VelocityInOneFrame()) * t)
            .Normalize();
    const Fix64 a = -((other->LinearVelocity() - ball->LinearVelocity()).Dot(n));
    if (!(a > Fix64::Zero)) return;
    const Fix64Vec3 j = n * a;
    ball->SetLinearImpulse(ball->LinearImpulse() - j);
    other->SetLinearImpulse(other->LinearImpulse() + j);
  } else if (dynamic_cast<ICushion*>(vice) != nullptr) {
    ball->SetTimeFactor(t);
    const Fix64 d = ball->LinearVelocity().Dot(n);
    ball->SetLinearImpulse(ball->LinearImpulse() - n * (d * Fix64(2)));
  } else if (dynamic_cast<IPocket*>(vice) != nullptr) {
    ball->SetPosition(ball->Position() + ball->VelocityInOneFrame() * t);
    ball->Potted(true);
  }
}

class BoxTable {
 public:
  // `reverse` makes the balls in the opposite order, so that their addresses
  // are laid out differently from a table made the other way.
  explicit BoxTable(bool reverse = false) {
    const int count = 15;
    balls.resize(count);
    for (int k = 0; k < count; ++k) {
      const int i = reverse ? count - 1 - k : k;
      const float x = -6.0f + 1.5f * static_cast<float>(i % 5);
      const float z = -2.0f + 1.5f * static_cast<float>(i / 5);
      const Fix64Vec3 velocity(Fix64(30 + 7 * (i % 3)), Fix64(0), Fix64(-20 + 9 * (i % 4)));
      balls[static_cast<std::size_t>(i)] = std::make_unique<TestBall>(i, V(x, z), velocity);
    }
    walls.push_back(std::make_unique<TestWall>(0, 0, Fix64(10), 1));
    walls.push_back(std::make_unique<TestWall>(1, 0, Fix64(-10), -1));
    walls.push_back(std::make_unique<TestWall>(2, 2, Fix64(5), 1));
    walls.push_back(std::make_unique<TestWall>(3, 2, Fix64(-5), -1));
    pockets.push_back(std::make_unique<TestPocket>(0, V(9.0f, 4.0f), Fix64(0.8f)));
    pockets.push_back(std::make_unique<TestPocket>(1, V(-9.0f, -4.0f), Fix64(0.8f)));

    std::vector<IPhysicsObject*> all;
    for (auto& b : balls) all.push_back(b.get());
    for (auto& w : walls) all.push_back(w.get());
    for (auto& p : pockets) all.push_back(p.get());
    engine.SetSpatialHashRegion(Fix64Vec3(Fix64(-14), Fix64(0), Fix64(-10)), Fix64Vec3(Fix64(14), Fix64(0), Fix64(8)),
                                Fix64(2.5f));
    engine.AddItem(all);
    engine.SetSortingRule(TableSortingRule);
    engine.SetInjectSolveColliding(PlainResponse);
  }

  Orvane::PoolPhysics::PoolEngine engine;
  std::vector<std::unique_ptr<TestBall>> balls;
  std::vector<std::unique_ptr<TestWall>> walls;
  std::vector<std::unique_ptr<TestPocket>> pockets;
};

}  // namespace PoolTest
