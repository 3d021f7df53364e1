/*
 * Separates overlapping balls, then pushes balls out of cushions, using flat snapshots of centres
 * and boxes to skip pairs cheaply. Deoverlap fills the member lists, filters pairs with MayTouch
 * and Apart, and leaves each actual push to the simulator. A snapshot holds only until its ball
 * moves, so it is read again after a push.
 */
#include "simulator/DeoverlapModifier.h"

#include "simulator/PhysicsSimulator.h"

#include "fixedmath/Region3/FixRegionFn.h"

namespace Orvane::PoolPhysics {

DeoverlapModifier::~DeoverlapModifier() { Uninstall(); }

bool DeoverlapModifier::OnInstall(PoolEngine* engine) {
  engine->OnFrameEnd.Add<&DeoverlapModifier::Deoverlap>(this);
  return true;
}

void DeoverlapModifier::OnUninstall(PoolEngine* engine) { engine->OnFrameEnd.Remove<&DeoverlapModifier::Deoverlap>(this); }

DeoverlapModifier::BallEntry DeoverlapModifier::EntryOf(IBall* ball) {
  const FixedMath::Fix64Vec3 p = ball->Position();
  return BallEntry{ball, ball->ColliIndex(), ball->IsInGame(), p.x, p.z};
}

bool DeoverlapModifier::MayTouch(const BallEntry& a, const BallEntry& b) {
  if (a.index == b.index) return false;
  const FixedMath::Fix64 two = PhysicsConstants::DEFAULT_2_RADIUS;
  return a.x + two > b.x && a.x < b.x + two && a.z + two > b.z && a.z < b.z + two;
}

void DeoverlapModifier::Deoverlap() {
  PoolEngine* engine = Engine();
  if (engine == nullptr) return;
  PhysicsSimulator* simulator = PhysicsSimulator::Instance();
  if (simulator == nullptr) return;

  balls.clear();
  for (IBall* ball : engine->Balls()) balls.push_back(EntryOf(ball));
  for (BallEntry& first : balls) {
    if (!first.inGame) continue;
    for (BallEntry& second : balls) {
      if (!MayTouch(first, second)) continue;
      if (simulator->DeoverlapBallBall(first.ball, second.ball)) {
        // Both names refer into the list, so later pairs see the new values; the list must not
        // grow inside these loops.
        first = EntryOf(first.ball);
        second = EntryOf(second.ball);
      }
    }
  }

  const FixedMath::Fix64 height = simulator->CushionHeight();
  cushions.clear();
  for (ICushion* cushion : engine->Cushions()) cushions.push_back(CushionEntry{cushion, BoxOf(cushion->Bound())});
  for (const BallEntry& entry : balls) {
    IBall* b = entry.ball;
    // The height is read from the ball because its entry keeps only x and z.
    if (!entry.inGame || b->Position().y > height) continue;
    // The ball-ball half may have moved this ball, so its bounds are brought up to date before the
    // box is copied.
    b->RefreshAABB();
    BoxEntry box = BoxOf(b->Bound());
    for (const CushionEntry& cushion : cushions) {
      if (Apart(box, cushion.box)) continue;
      simulator->DeoverlapBallCushion(b, cushion.cushion);
      box = BoxOf(b->Bound());
    }
  }
}

DeoverlapModifier::BoxEntry DeoverlapModifier::BoxOf(const FixedMath::Region3::IFixAABB3* bound) {
  if (bound == nullptr) return BoxEntry{};
  return BoxEntry{true, bound->Min(), bound->Max()};
}

bool DeoverlapModifier::Apart(const BoxEntry& a, const BoxEntry& b) {
  using FixedMath::Region3::FixRegionFn;
  if (!a.present || !b.present) return true;
  return FixRegionFn::IsOverlap1D(a.min.x, a.max.x, b.min.x, b.max.x) < 0 ||
         FixRegionFn::IsOverlap1D(a.min.y, a.max.y, b.min.y, b.max.y) < 0 ||
         FixRegionFn::IsOverlap1D(a.min.z, a.max.z, b.min.z, b.max.z) < 0;
}

}  // namespace Orvane::PoolPhysics
