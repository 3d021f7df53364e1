#include "simulator/DeoverlapModifier.h"

#include "simulator/PhysicsSimulator.h"

namespace Orvane::PoolPhysics {

DeoverlapModifier::~DeoverlapModifier() { Uninstall(); }

bool DeoverlapModifier::OnInstall(PoolEngine* engine) {
  engine->OnFrameEnd.Add<&DeoverlapModifier::Deoverlap>(this);
  return true;
}

void DeoverlapModifier::OnUninstall(PoolEngine* engine) { engine->OnFrameEnd.Remove<&DeoverlapModifier::Deoverlap>(this); }

void DeoverlapModifier::Deoverlap() {
  PoolEngine* engine = Engine();
  if (engine == nullptr) return;
  PhysicsSimulator* simulator = PhysicsSimulator::Instance();
  if (simulator == nullptr) return;

  const PoolEngine::ContainerView<IBall> balls = engine->Balls();
  for (IBall* b1 : balls) {
    if (!b1->IsInGame()) continue;
    for (IBall* b2 : balls) simulator->DeoverlapBallBall(b1, b2);
  }

  const FixedMath::Fix64 height = simulator->CushionHeight();
  const PoolEngine::ContainerView<ICushion> cushions = engine->Cushions();
  for (IBall* b : balls) {
    if (!b->IsInGame() || b->Position().y > height) continue;
    b->RefreshAABB();
    for (ICushion* cushion : cushions) simulator->DeoverlapBallCushion(b, cushion);
  }
}

}  // namespace Orvane::PoolPhysics
