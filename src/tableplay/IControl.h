#pragma once
// IControl: the sixteen control events of the pool table, the contract
// between whatever plays the table (the touch controls, a computer player)
// and whoever listens (the match driver, which relays them as table actions).
//
// Every event is a callback property with a read and a write. A callback
// value holds any number of handlers, or none; raising one with none held
// does nothing. Writing replaces the held value: a listener reads the value,
// adds (or removes) its handler on that copy and writes it back.
//
// Values are in the units of the cue state: positions and directions in
// table display coordinates (the table in the x-z plane, y up), elevation in
// radians, power a share from 0 to 1, the spin point in units of the spin
// widget's range. A raiser first writes the cue state, then raises the event
// with the value now stored.
//
// Main thread only.

#include "engine/Event.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Fix64PhysImpulse.h"

namespace Orvane::PoolControl {

class IControl {
 public:
  using Fix64Vec3 = FixedMath::Fix64Vec3;
  using Fix64PhysImpulse = PoolPhysics::Fix64PhysImpulse;

  // An event without arguments.
  using ActionCallback = ::Engine::Event<>;
  // The strike: cue-ball position, aim direction, spin point, elevation,
  // power, the accuracy needle's phase, and the strike impulse.
  using StrikeCueBallCallback = ::Engine::Event<Fix64Vec3, ::Engine::Vector3, ::Engine::Vector2, float, float, float,
                                                Fix64PhysImpulse>;
  // A spin point.
  using SidingCallback = ::Engine::Event<::Engine::Vector2>;
  // An aim direction, or a cue-ball position.
  using DirectionCallback = ::Engine::Event<::Engine::Vector3>;
  // An elevation, or a power share.
  using ValueCallback = ::Engine::Event<float>;

  virtual ~IControl() = default;

  // The sixteen events, in their slot order.
  virtual const ActionCallback& OnShowTopView() const = 0;
  virtual void SetOnShowTopView(ActionCallback value) = 0;
  virtual const ActionCallback& OnShowSideView() const = 0;
  virtual void SetOnShowSideView(ActionCallback value) = 0;
  virtual const ActionCallback& OnCancelStrike() const = 0;
  virtual void SetOnCancelStrike(ActionCallback value) = 0;
  virtual const StrikeCueBallCallback& OnStrikeCueBall() const = 0;
  virtual void SetOnStrikeCueBall(StrikeCueBallCallback value) = 0;
  virtual const ActionCallback& OnShowSiding() const = 0;
  virtual void SetOnShowSiding(ActionCallback value) = 0;
  virtual const ActionCallback& OnHideSiding() const = 0;
  virtual void SetOnHideSiding(ActionCallback value) = 0;
  virtual const SidingCallback& OnSetSiding() const = 0;
  virtual void SetOnSetSiding(SidingCallback value) = 0;
  virtual const SidingCallback& OnSetSidingEnd() const = 0;
  virtual void SetOnSetSidingEnd(SidingCallback value) = 0;
  virtual const DirectionCallback& OnRotateCue() const = 0;
  virtual void SetOnRotateCue(DirectionCallback value) = 0;
  virtual const DirectionCallback& OnRotateCueEnd() const = 0;
  virtual void SetOnRotateCueEnd(DirectionCallback value) = 0;
  virtual const ValueCallback& OnSetCueAngle() const = 0;
  virtual void SetOnSetCueAngle(ValueCallback value) = 0;
  virtual const ValueCallback& OnSetCueAngleEnd() const = 0;
  virtual void SetOnSetCueAngleEnd(ValueCallback value) = 0;
  virtual const ValueCallback& OnDragPower() const = 0;
  virtual void SetOnDragPower(ValueCallback value) = 0;
  virtual const ActionCallback& OnPickCueBall() const = 0;
  virtual void SetOnPickCueBall(ActionCallback value) = 0;
  // The allowed position the dragged cue ball reached.
  virtual const DirectionCallback& OnMoveCueBall() const = 0;
  virtual void SetOnMoveCueBall(DirectionCallback value) = 0;
  // The allowed position where the cue ball was put down.
  virtual const DirectionCallback& OnPlaceCueBall() const = 0;
  virtual void SetOnPlaceCueBall(DirectionCallback value) = 0;

 protected:
  IControl() = default;
  IControl(const IControl&) = default;
  IControl& operator=(const IControl&) = default;
};

}  // namespace Orvane::PoolControl
