#pragma once
// DeoverlapModifier: the end-of-frame push-apart of a pool engine. After
// every frame, once every body has moved and taken its impulses, balls that
// ended up overlapping another ball or sunk into a cushion are pushed apart
// by position alone (velocities are not touched).
//
// Installing it appends Deoverlap to the engine's frame-end chain;
// uninstalling (or releasing, or destroying it) removes it. The push
// operations belong to the scene's table simulator (PhysicsSimulator::
// DeoverlapBallBall and DeoverlapBallCushion), which the pass always uses,
// also on a mirror's engine, so that every table of the scene is pushed by
// the same rules and tuning values. Without a scene simulator the pass does
// nothing.
//
// The pass, in this order:
//   1. for each ball in game of the engine (layer order), against every ball
//      of the engine (in game or not, itself included; every ordered pair,
//      so a pair may be pushed twice): DeoverlapBallBall;
//   2. for each ball in game whose centre is not above the simulator's
//      cushion height: its bounds refreshed, then DeoverlapBallCushion with
//      every cushion of the engine (layer order).
//
// Main thread only. The pass allocates nothing once the ghost it borrows
// for the cushion test has been made.

#include "poolphysics/PoolEngine.h"
#include "poolphysics/PoolModifier.h"

namespace Orvane::PoolPhysics {

class DeoverlapModifier : public PoolModifier {
 public:
  DeoverlapModifier() = default;
  ~DeoverlapModifier() override;

  // The frame-end pass over the engine it is installed on.
  void Deoverlap();
  // Uninstalls it.
  void Release() { Uninstall(); }

 protected:
  bool OnInstall(PoolEngine* engine) override;
  void OnUninstall(PoolEngine* engine) override;
};

}  // namespace Orvane::PoolPhysics
