/*
 * Specialises the generic step engine for balls, cushions, pockets and trigger items by sorting
 * each item into a layer by its kind. The constructor fixes the layers, the pairs to test, the
 * removal rule and the pot check. In a step, balls integrate, contacts are detected and solved,
 * and balls summarise; a stage callback that is set replaces the built-in stage entirely.
 * Detection asks the bodies themselves whether they touch, and conflicts between contacts are
 * judged only when a ball is shared.
 */
#include "poolphysics/PoolEngine.h"

#include <array>

#include "collections/IntPair.h"
#include "fixedmath/Exceptions.h"
#include "poolphysics/IDynamicsObject.h"
#include "poolphysics/ITriggerObject.h"

namespace Orvane::PoolPhysics {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;

namespace {

bool HoldsBall(const PoolEngine::Container* c) {
  return c != nullptr && c->value != nullptr && c->value->AsBall() != nullptr;
}

}  // namespace

PoolEngine::PoolEngine() {
  SetLayersByNames({"Ball", "Cushion", "Pocket", "Item"});
  EnableLayerUpdate(0, true);
  const std::array<IntPair, 4> pairs = {IntPair(0, 0), IntPair(0, 1), IntPair(0, 2), IntPair(0, 3)};
  EnableLayerPairColli(pairs, true);
  // Only balls can be dropped by this rule; cushions, pockets and trigger items stay until they
  // are removed explicitly.
  RemoveRule = [](IPhysicsObject* item) {
    const IBall* ball = ItemAs<IBall>(item);
    return ball != nullptr && !ball->IsInGame();
  };
  // Adding the check during construction puts it ahead of hooks that modifiers add later.
  WaitForColliding.Add<&PoolEngine::CheckPot>(this);
}

PoolEngine::~PoolEngine() = default;

// AddItem and RemoveItem both derive the layer from here, so an item's kind must give the same
// answer for as long as it is listed. An unknown kind throws from either call instead of returning
// false.
int PoolEngine::GetLayerId(IPhysicsObject* item) const {
  if (ItemAs<IBall>(item) != nullptr) return 0;
  if (ItemAs<ICushion>(item) != nullptr) return 1;
  if (ItemAs<IPocket>(item) != nullptr) return 2;
  if (dynamic_cast<ITriggerObject*>(item) != nullptr) return 3;
  throw Orvane::ArgumentException("Is illegal physics item.");
}

bool PoolEngine::AddItem(IPhysicsObject* item) {
  if (item == nullptr) return false;
  return Base::AddItem(item, GetLayerId(item));
}

bool PoolEngine::RemoveItem(IPhysicsObject* item) {
  if (item == nullptr) return false;
  return Base::RemoveItem(item, GetLayerId(item));
}

void PoolEngine::UpdateSpatialHashAll() { spatialHash->Update(); }

FixedPhysics::SpatialHash<IPhysicsObject>* PoolEngine::SpatialHashAdapter() {
  if (spatialHash == nullptr) return nullptr;
  // The adapter is built once over the engine's grid and its callbacks capture this engine, so the
  // returned pointer must not be used after the engine is gone. A null result is not remembered: a
  // later call succeeds once the grid exists.
  if (spatialHashAdapter == nullptr) {
    spatialHashAdapter = FixedPhysics::SpatialHash<IPhysicsObject>::GetAdapter<Container>(
        *spatialHash, [this](IPhysicsObject* item) { return GetLayerId(item); },
        [](Container* c) { return c != nullptr ? c->value : nullptr; },
        [this](IPhysicsObject* item) { return FindContainer(item); });
  }
  return spatialHashAdapter.get();
}

PoolEngine::Container* PoolEngine::FindContainer(IPhysicsObject* item) const {
  if (item == nullptr) return nullptr;
  for (const LayerList& layer : layers) {
    for (Container* c : layer) {
      if (c != nullptr && c->value == item) return c;
    }
  }
  return nullptr;
}

template <class Fn>
void PoolEngine::ForEachMovingItem(Fn&& fn) {
  ForEachUpdatableLayer([&fn](LayerList& layer) {
    for (std::size_t i = 0; i < layer.size(); ++i) {
      Container* c = layer[i];
      if (c == nullptr) continue;
      if (c->value == nullptr) continue;
      // A ball is the one moving kind; any other item is asked by cast.
      IDynamicsObject* dynamics = c->value->AsBall();
      // The cast is needed only when AsBall gives null; an item that is not dynamic either is
      // skipped.
      if (dynamics == nullptr) dynamics = dynamic_cast<IDynamicsObject*>(c->value);
      if (dynamics != nullptr) fn(*dynamics);
    }
  });
}

void PoolEngine::VelocityIntegration() {
  if (onVelocityIntegrating) {
    onVelocityIntegrating();
    return;
  }
  const Fix64 dt = deltaTime;
  ForEachMovingItem([dt](IDynamicsObject& item) { item.VelocityIntegration(dt); });
}

void PoolEngine::DetectCollisions() {
  if (onCollisionsDetecting) {
    onCollisionsDetecting();
    return;
  }
  Base::DetectCollisions();
}

void PoolEngine::SolveCollisions() {
  if (onCollisionsSolving) {
    onCollisionsSolving();
    return;
  }
  Base::SolveCollisions();
}

void PoolEngine::SummarizeFrame() {
  if (onFrameSummarizing) {
    onFrameSummarizing();
    return;
  }
  const Fix64 dt = deltaTime;
  ForEachMovingItem([dt](IDynamicsObject& item) { item.SummarizeFrame(dt); });
}

bool PoolEngine::IsCollidingWithVice(IPhysicsObject* main, IPhysicsObject* vice, Fix64& timeFactor,
                                     Fix64Vec3& normal) {
  if (main == nullptr) return false;
  // Passing true lets the vice decide when main cannot. A ball leaves a pocket pair undecided, so
  // without it a (ball, pocket) contact would never be found.
  return main->IsCollidedWith(vice, timeFactor, normal, true);
}

PoolEngine::ColliCollidingCase PoolEngine::IsCollidingWithCurrent(Container* main, Container* vice, Fix64 timeFactor,
                                                                  const Collision& current) {
  const bool mainShared = main == current.main || main == current.vice;
  const bool viceShared = vice == current.main || vice == current.vice;
  // If the current contact is (ball A, cushion C), a candidate (ball B, C) shares only the cushion
  // and is kept. A candidate (A, pocket P) shares ball A, passes these tests and is left to
  // VerdictOnShared, which weighs the contact times.
  if (mainShared && !HoldsBall(main)) return ColliCollidingCase::Keep;
  if (viceShared && !HoldsBall(vice)) return ColliCollidingCase::Keep;
  if (!mainShared && !viceShared) return ColliCollidingCase::Keep;
  return VerdictOnShared(main, vice, timeFactor, current);
}

void PoolEngine::SolveColliding(IPhysicsObject* main, IPhysicsObject* vice, Fix64& timeFactor, Fix64Vec3& normal) {
  if (injectSolveColliding) injectSolveColliding(main, vice, timeFactor, normal);
}

void PoolEngine::CheckPot(IPhysicsObject* main, IPhysicsObject* vice, Fix64&, Fix64Vec3&) {
  IBall* ball = ItemAs<IBall>(main);
  IPocket* pocket = ItemAs<IPocket>(vice);
  // Both pointers are looked up again in swapped order, so a half match is never mixed with the
  // other order. For (ball, ball) the pocket is null both times and nothing is reported.
  if (ball == nullptr || pocket == nullptr) {
    ball = ItemAs<IBall>(vice);
    pocket = ItemAs<IPocket>(main);
  }
  if (ball == nullptr || pocket == nullptr || !ball->IsPotted()) return;
  if (onPot) onPot(ball, pocket);
}

}  // namespace Orvane::PoolPhysics
