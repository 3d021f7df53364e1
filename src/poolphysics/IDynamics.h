#pragma once
// IDynamics<Tval, Tvec>: a moving item that the step engine integrates and
// summarises once per step.
//
// The impulses are velocity changes deferred to the end of the step; the
// time factor is the fraction of the step the item moves with its old
// velocity; VelocityInOneFrame is its displacement over the current step.

namespace Orvane::PoolPhysics {

template <class Tval, class Tvec>
class IDynamics {
 public:
  virtual ~IDynamics() = default;

  virtual Tvec Position() const = 0;
  virtual void SetPosition(const Tvec& value) = 0;
  virtual Tvec LinearVelocity() const = 0;
  virtual void SetLinearVelocity(const Tvec& value) = 0;
  virtual Tvec AngularVelocity() const = 0;
  virtual void SetAngularVelocity(const Tvec& value) = 0;
  virtual Tvec LinearImpulse() const = 0;
  virtual void SetLinearImpulse(const Tvec& value) = 0;
  virtual Tvec AngularImpulse() const = 0;
  virtual void SetAngularImpulse(const Tvec& value) = 0;
  virtual Tval TimeFactor() const = 0;
  virtual void SetTimeFactor(Tval value) = 0;
  virtual Tvec VelocityInOneFrame() const = 0;
  virtual void SetVelocityInOneFrame(const Tvec& value) = 0;

  // Start of the step: friction and the stop test.
  virtual void VelocityIntegration(Tval timePreFrame) = 0;
  // End of the step: move to the contact time and take the impulses.
  virtual void SummarizeFrame(Tval timePerFrame) = 0;

 protected:
  IDynamics() = default;
  IDynamics(const IDynamics&) = default;
  IDynamics& operator=(const IDynamics&) = default;
};

}  // namespace Orvane::PoolPhysics
