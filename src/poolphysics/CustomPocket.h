#pragma once
// CustomPocket: a pocket whose size factor and place can be changed while the
// scene runs (scene set-up). Each change recomputes the radius and the box
// and has the scene simulator's main engine re-link its grid.

#include <string_view>

#include "engine/Vector3.h"
#include "poolphysics/Pocket.h"

namespace Orvane::PoolPhysics {

class CustomPocket : public Pocket {
 public:
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolPhysics.CustomPocket";

  CustomPocket() = default;
  CustomPocket(const Fix64Vec3& position_, float pocketRadiusFactor, int colliIndex_)
      : Pocket(position_, pocketRadiusFactor, colliIndex_) {}

  void SetRadiusFactor(float factor);
  using Pocket::SetPosition;
  // The centre from a single-precision vector.
  void SetPosition(Engine::Vector3 value);
  // Writes the base collision index; ColliIndex keeps returning colliIndex.
  void SetCollidingId(int index) { m_ColliIndex = index; }

 protected:
  // At creation and at start: radius and box (no pot preload).
  void OnCreate() override { ObjectUpdate(); }
  void OnStart() override { ObjectUpdate(); }

 private:
  static void RefreshGrid();
};

}  // namespace Orvane::PoolPhysics
