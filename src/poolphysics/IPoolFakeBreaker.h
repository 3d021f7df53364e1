#pragma once
// IPoolFakeBreaker: a break modifier of a pool engine. It is a modifier like
// every other (installed on one engine at a time, enabled or disabled; the
// enabled flag arms it for the next ball-ball contact of its engine) that can
// also be copied into another engine, so that a mirror of the table spreads
// its rack exactly as the main table would:
//   - CloneFakeBreak(engine): a new break modifier of the same kind, already
//     installed on the given engine, with this one's settings;
//   - TryCloneFrom(source): takes over the settings of another break
//     modifier; true without copying when the source is this one, false for
//     no source or a source of another kind.
//
// The table simulator holds its scripted break through this interface (and
// owns it); the ball-ball break modifiers take the modifier half from their
// common base, BallBallFakeBreaker.
//
// Main thread only.

#include <memory>

namespace Orvane::PoolPhysics {

class PoolEngine;

class IPoolFakeBreaker {
 public:
  virtual ~IPoolFakeBreaker() = default;

  // ---- the modifier half -----------------------------------------------------
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool value) = 0;
  virtual bool Install(PoolEngine* engine) = 0;
  virtual void Uninstall() = 0;
  // The engine it is installed on, or null.
  virtual PoolEngine* Engine() const = 0;

  // ---- copying ---------------------------------------------------------------
  virtual std::unique_ptr<IPoolFakeBreaker> CloneFakeBreak(PoolEngine* engine) = 0;
  virtual bool TryCloneFrom(IPoolFakeBreaker* source) = 0;

 protected:
  IPoolFakeBreaker() = default;
  IPoolFakeBreaker(const IPoolFakeBreaker&) = default;
  IPoolFakeBreaker& operator=(const IPoolFakeBreaker&) = default;
};

}  // namespace Orvane::PoolPhysics
