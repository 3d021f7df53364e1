#pragma once
// Pocket: a static, circular pocket body of the pool table.
//
// Its capture radius follows from the ball radius and a per-pocket factor set
// in the scene: radius = (DEFAULT_RADIUS / 0.228) x factor, so a factor of 1
// gives 2.192982455, more than four ball radii. Its capture test tells the
// engine when the centre of an awake ball enters the pocket circle during a
// step (a ball whose centre is already inside at the start of the step is
// captured at the smallest positive time, ahead of every other contact of the
// step; a ball more than CUSHION_HEIGHT above the pocket centre never is); the
// ball's own radius plays no part. Its pot operation raises the pocket's pot
// event, marks the ball potted and, for a ball registered with the scene's
// table simulator, raises the simulator's in-pocket signal, takes the ball
// out of the fixed-point simulation and hides its scene object. While a
// table simulator is installed, a ball it does not hold (a mirror's ghost)
// is potted without the pot event: listeners hear of table balls only.
//
// Main thread only.

#include <string_view>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/Region3/FixRegion3.h"
#include "poolphysics/IBall.h"
#include "poolphysics/IPocket.h"
#include "poolphysics/PhysicsObject.h"

namespace Orvane::PoolPhysics {

class Pocket : public PhysicsObject, public IPocket {
 public:
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec3 = FixedMath::Fix64Vec3;
  using FixRegion3 = FixedMath::Region3::FixRegion3;
  using IFixAABB3 = FixedMath::Region3::IFixAABB3;

  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolPhysics.Pocket";

  Pocket() = default;
  // A pocket with its scene data: centre, size factor and collision id.
  Pocket(const Fix64Vec3& position, float pocketRadiusFactor, int colliIndex);
  ~Pocket() override;

  // ---- body base -----------------------------------------------------------
  // The collision id (colliIndex). The inherited SetColliIndex writes the
  // base index instead, which this does not read.
  int ColliIndex() const override { return colliIndex; }
  bool IsKinematic() const override { return true; }
  void SetIsKinematic(bool) override {}
  const IFixAABB3* GetBound() const override { return &aabb; }
  // The capture test; decides ball pairs and never writes the normal.
  bool TryCheckColliding(IPhysicsObject* vice, Fix64& timeFactor, Fix64Vec3& normal, bool& result) override;

  // ---- IPocketPhysics ------------------------------------------------------
  PotEvent& EventOnPot() override { return eventOnPot; }
  Fix64Vec3 Position() const override { return position; }
  void SetPosition(const Fix64Vec3& value) override { position = value; }
  Fix64 Radius() const override { return m_radius; }

  // ---- the pocket's own ----------------------------------------------------
  float PocketRadiusFactor() const { return m_pocketRadiusFactor; }
  // Recomputes the radius and the box.
  virtual void ObjectUpdate();
  // Pots the ball here (see the file comment); nothing for a null ball.
  void Potted(IBall* ball);
  // Potted without a ball, which does nothing.
  void Preload() { Potted(nullptr); }

 protected:
  void OnCreate() override;
  // Being destroyed: the scene's table simulator forgets the pocket.
  void OnDestroy() override;
  void UpdateRadiusAndBox();

  PotEvent eventOnPot;
  Fix64Vec3 position;
  FixRegion3 aabb;
  Fix64 m_radius = Fix64::Zero;
  float m_pocketRadiusFactor = 1.0f;
  int colliIndex = -1;
  Fix64 m_ballPocketRadiusProportion = Fix64(0.228f);
};

}  // namespace Orvane::PoolPhysics
