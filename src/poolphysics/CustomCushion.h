#pragma once
// CustomCushion: a cushion that rebuilds itself when the scene starts (so a
// polyline changed after its creation-time build is taken over) and takes its
// collision id from outside.

#include <string_view>
#include <utility>
#include <vector>

#include "poolphysics/Cushion.h"

namespace Orvane::PoolPhysics {

class CustomCushion : public Cushion {
 public:
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolPhysics.CustomCushion";

  CustomCushion() = default;
  CustomCushion(std::vector<Engine::Vector3> corners, int colliIndex_) : Cushion(std::move(corners), colliIndex_) {}

  // Sets the collision id that ColliIndex returns.
  void SetCollidingId(int index) { colliIndex = index; }

 protected:
  void OnStart() override { ObjectUpdate(); }
};

}  // namespace Orvane::PoolPhysics
