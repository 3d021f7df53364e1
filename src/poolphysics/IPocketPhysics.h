#pragma once
// IPocketPhysics<T>: the geometry and the pot event of a pocket.

#include "engine/Event.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"

namespace Orvane::PoolPhysics {

class IBall;
class IPocket;

template <class T>
class IPocketPhysics {
 public:
  // Raised with the ball and the pocket when a ball is potted here.
  using PotEvent = ::Engine::Event<IBall*, IPocket*>;

  virtual ~IPocketPhysics() = default;

  // The pot event; listeners are added to and removed from it in place.
  virtual PotEvent& EventOnPot() = 0;
  virtual FixedMath::Fix64Vec3 Position() const = 0;
  virtual FixedMath::Fix64 Radius() const = 0;

 protected:
  IPocketPhysics() = default;
  IPocketPhysics(const IPocketPhysics&) = default;
  IPocketPhysics& operator=(const IPocketPhysics&) = default;
};

}  // namespace Orvane::PoolPhysics
