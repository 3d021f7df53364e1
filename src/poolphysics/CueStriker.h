#pragma once
// CueStriker: turns a cue stroke, given as speed, aiming direction in the
// table plane, depression angle and tip offset, into a strike impulse, and
// strikes a ball with it.
//
// The impulse is computed entirely in Fix64, so that every device turns the
// same inputs into the same bits; the single-precision forms convert each
// input (the Fix64 conversion from float, component by component) first.
// With d the aiming direction flattened to the table plane and normalised,
// c and s the cosine and sine of the depression angle and (hx, hy) the tip
// offset in units of the ball radius r:
//   cue direction  e = d c - (0, 1, 0) s           = (c d.x, -s, c d.z)
//   hit point      h = (hx d.z + (hy s) d.x, hy c, (-hx) d.x + (hy s) d.z)
//   LinearImpulse  = speed e
//   AngularImpulse = (2.5 (h x LinearImpulse)) / r
// hx moves the hit point sideways in the table plane, hy along the direction
// perpendicular to the tilted cue; the spin is that of a uniform solid ball
// of mass 1 struck at r h. A zero direction gives a zero impulse; a zero
// radius raises DivideByZeroException.
//
// Strike does not add to the ball's motion: it replaces the ball's linear and
// angular velocity, wakes the ball and raises EventAfterStrike.
//
// Main thread only.

#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec2.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Fix64PhysImpulse.h"
#include "poolphysics/IBall.h"

namespace Orvane::PoolPhysics {

class CueStriker : public Engine::Component {
 public:
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec2 = FixedMath::Fix64Vec2;
  using Fix64Vec3 = FixedMath::Fix64Vec3;
  using StrikeEvent = ::Engine::Event<IBall*>;

  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolPhysics.CueStriker";

  CueStriker() = default;
  // A striker with its scene setting: the scene object of the ball to strike.
  explicit CueStriker(Engine::SceneObject* attachedBallObj);

  // Raised with the struck ball after each strike of an attached ball.
  StrikeEvent& EventAfterStrike() { return eventAfterStrike; }
  // The ball struck by Strike; null when none is attached (or it is gone).
  IBall* AttachedBall() const;
  void SetAttachedBall(IBall* ball);
  // True while a ball is attached.
  bool IsActive() const { return AttachedBall() != nullptr; }
  Engine::SceneObject* AttachedBallObj() const { return attachedBallObj.Get(); }
  void SetAttachedBallObj(Engine::SceneObject* object) { attachedBallObj = object; }

  // ---- impulse computation -------------------------------------------------
  static Fix64PhysImpulse GetImpulse(Fix64 speed, Fix64Vec3 xzDirect, Fix64 depressionAngle,
                                     Fix64Vec2 normalizedHitPointOnView, Fix64 radius);
  // The hit point multiplied by sidingMultiple first.
  static Fix64PhysImpulse GetImpulse(Fix64 speed, Fix64Vec3 xzDirect, Fix64 depressionAngle,
                                     Fix64Vec2 normalizedHitPointOnView, Fix64 radius, Fix64 sidingMultiple);
  static Fix64PhysImpulse GetImpulse(float speed, Engine::Vector3 xzDirect, float depressionAngle,
                                     Engine::Vector2 normalizedHitPointOnView, float ballRadius);
  static Fix64PhysImpulse GetImpulse(float speed, Engine::Vector3 xzDirect, float depressionAngle,
                                     Engine::Vector2 normalizedHitPointOnView, float ballRadius, float sidingMultiple);

  // ---- striking --------------------------------------------------------------
  // With a ball attached: its linear then angular velocity set to the
  // impulse, the ball woken, EventAfterStrike raised. Returns the impulse.
  Fix64PhysImpulse Strike(const Fix64PhysImpulse& impulse);
  // The impulse for the default ball radius, then Strike(impulse).
  Fix64PhysImpulse Strike(Fix64 speed, Fix64Vec3 xzDirect, Fix64 depressionAngle, Fix64Vec2 normalizedHitPointOnView);
  Fix64PhysImpulse Strike(Fix64 speed, Fix64Vec3 xzDirect, Fix64 depressionAngle, Fix64Vec2 normalizedHitPointOnView,
                          Fix64 sidingMultiple);
  Fix64PhysImpulse Strike(float speed, Engine::Vector3 xzDirect, float depressionAngle,
                          Engine::Vector2 normalizedHitPointOnView);
  Fix64PhysImpulse Strike(float speed, Engine::Vector3 xzDirect, float depressionAngle,
                          Engine::Vector2 normalizedHitPointOnView, float sidingMultiple);

  // ---- attachment ------------------------------------------------------------
  // Without a ball object set: the ball on the striker's own object becomes
  // the attached ball (and that object the ball object). With one set and no
  // ball attached yet: the ball on that object.
  void AutoAttach();
  // The scene reset of the component: AutoAttach.
  void Reset() { AutoAttach(); }

 protected:
  void OnCreate() override { AutoAttach(); }

 private:
  StrikeEvent eventAfterStrike;
  Engine::Handle<Engine::SceneObject> attachedBallObj;
  IBall* attachedBall = nullptr;
  // Set when the attached ball is an engine object, so that a destroyed ball
  // reads as absent.
  Engine::Handle<Engine::Component> attachedBallLife;
  bool attachedIsComponent = false;
};

}  // namespace Orvane::PoolPhysics
