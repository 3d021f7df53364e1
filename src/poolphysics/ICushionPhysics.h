#pragma once
// ICushionPhysics<T>: the geometry of a cushion: its fixed-point polyline
// (n points) and the outward normal of each of its n - 1 segments.

#include <span>

#include "fixedmath/Fix64Vec3.h"

namespace Orvane::PoolPhysics {

template <class T>
class ICushionPhysics {
 public:
  virtual ~ICushionPhysics() = default;

  virtual std::span<const FixedMath::Fix64Vec3> FixedPoints() const = 0;
  virtual std::span<const FixedMath::Fix64Vec3> FixedNormals() const = 0;

 protected:
  ICushionPhysics() = default;
  ICushionPhysics(const ICushionPhysics&) = default;
  ICushionPhysics& operator=(const ICushionPhysics&) = default;
};

}  // namespace Orvane::PoolPhysics
