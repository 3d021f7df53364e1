#pragma once
// ContactPoint: a recyclable contact record of the fixed-point rigid-body
// layer.

#include "collections/RecyclableClass.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"

namespace FixedPhysics {

class FixCollider;

class ContactPoint final : public VornTool::Collections::RecyclableClass<ContactPoint> {
 public:
  ContactPoint() = default;

  FixCollider* main = nullptr;
  FixCollider* vice = nullptr;
  FixedMath::Fix64Vec3 normal;
  FixedMath::Fix64Vec3 contactPoint;
  FixedMath::Fix64 timeFactor;
};

}  // namespace FixedPhysics
