#pragma once
// BallBallFakeBreaker: the common base of the break modifiers that act on
// ball-ball contacts. It joins a ball-ball modifier with the break-modifier
// interface and answers the interface's modifier half (enabled flag,
// install, uninstall, engine) from the modifier itself, so that a concrete
// break modifier only adds its copying and its hooks.
//
// Main thread only.

#include "poolphysics/BallBallModifier.h"
#include "poolphysics/IPoolFakeBreaker.h"

namespace Orvane::PoolPhysics {

class BallBallFakeBreaker : public BallBallModifier, public IPoolFakeBreaker {
 public:
  bool Enabled() const override { return BallBallModifier::Enabled(); }
  void SetEnabled(bool value) override { BallBallModifier::SetEnabled(value); }
  bool Install(PoolEngine* engine) override { return BallBallModifier::Install(engine); }
  void Uninstall() override { BallBallModifier::Uninstall(); }
  PoolEngine* Engine() const override { return BallBallModifier::Engine(); }

 protected:
  BallBallFakeBreaker() = default;
};

}  // namespace Orvane::PoolPhysics
