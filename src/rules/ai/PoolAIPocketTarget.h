#pragma once
// PoolAIPocketTarget: scene data on a pocket's object that moves the point
// at which the shot search aims an object ball for that pocket.
//
// It belongs to one pocket (`Parent`): made on a pocket's object it takes
// that pocket. Giving it a different pocket aims at the pocket's position
// with an aim window of half the pocket's radius, facing (1, 0, 0). While it
// is enabled and has a pocket it is registered under that pocket, where the
// search finds it (TryGetTarget); a pocket without one is aimed at its own
// position. The pocket features are descriptive and not read by the search.
//
// Main thread only.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Pocket.h"
#include "rules/ai/AimTargetXZ.h"

namespace Orvane::AI {

enum class PocketFeature : int32_t {
  None = 0,
  AtCenterOfEdge = 1,
  InPool = 2,
};

class PoolAIPocketTarget : public Engine::Component {
 public:
  using Pocket = PoolPhysics::Pocket;

  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.AI.PoolAIPocketTarget";

  // The registered target of a pocket; false (and `target` untouched) when
  // the pocket has none.
  static bool TryGetTarget(const Pocket* pocket, PoolAIPocketTarget*& target);
  // The number of registered pockets.
  static std::size_t RegisteredCount() { return Registry().size(); }

  Pocket* Parent() const { return parent.Get(); }
  // A different pocket: the aim target becomes its position with the error
  // half its radius, and WithDirection true.
  void SetParent(Pocket* pocket);

  AimTargetXZ& AimTarget() { return aimTarget; }
  const AimTargetXZ& AimTarget() const { return aimTarget; }

  bool WithDirection() const { return withDirection; }
  // On a change: the face becomes (1, 0, 0) when true, zero when false.
  void SetWithDirection(bool value);

  std::vector<PocketFeature>& Features() { return m_features; }

  // Forgets the pocket.
  void Release();

  // "[Pocket Terrain] Parent = <pocket>, Type = WithDirect|NoDirect, Aim
  // Target = <target>, ErrorRange = <error>[, Face = <face>]".
  std::string ToString() const;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  static std::map<const Pocket*, PoolAIPocketTarget*>& Registry();
  void Register();
  void Unregister();

  Engine::Handle<Pocket> parent;
  // The pocket this component is registered under, when it is.
  const Pocket* registeredUnder = nullptr;
  AimTargetXZ aimTarget;
  bool withDirection = false;
  std::vector<PocketFeature> m_features;
};

}  // namespace Orvane::AI
