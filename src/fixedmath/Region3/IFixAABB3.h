#pragma once
// IFixAABB3: a bounded item, seen through its axis-aligned box.

#include "fixedmath/Fix64Vec3.h"

namespace FixedMath::Region3 {

class IFixAABB3 {
 public:
  virtual ~IFixAABB3() = default;

  virtual Fix64Vec3 Min() const = 0;
  virtual Fix64Vec3 Max() const = 0;
  virtual Fix64Vec3 Center() const = 0;
  virtual Fix64Vec3 Extent() const = 0;

 protected:
  IFixAABB3() = default;
  IFixAABB3(const IFixAABB3&) = default;
  IFixAABB3& operator=(const IFixAABB3&) = default;
};

}  // namespace FixedMath::Region3
