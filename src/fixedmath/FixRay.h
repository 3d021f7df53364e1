#pragma once
// FixRay: a ray with an origin and a unit direction.
//
// The direction is normalised lazily: the first read after construction or
// after a new direction normalises it and keeps the unit vector in place of
// the one given, so every later read returns that same vector. A read
// through a const ray gives the same vector without storing it.

#include <iosfwd>
#include <string>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"

namespace FixedMath {

class FixRay {
 public:
  constexpr FixRay() = default;
  constexpr FixRay(const Fix64Vec3& origin, const Fix64Vec3& direction)
      : origin_(origin), direction_(direction), updateComplete_(false) {}

  constexpr Fix64Vec3 Origin() const { return origin_; }
  constexpr void SetOrigin(const Fix64Vec3& value) { origin_ = value; }

  // The normalised direction (normalised now when it is not yet).
  Fix64Vec3 Direction();
  Fix64Vec3 Direction() const;
  void SetDirection(const Fix64Vec3& value) {
    direction_ = value;
    updateComplete_ = false;
  }

  // Origin + distance * Direction.
  Fix64Vec3 GetPoint(Fix64 distance);
  Fix64Vec3 GetPoint(Fix64 distance) const;

  // "FixRay from (origin) toward (normalised direction)".
  std::string ToString() const;

 private:
  Fix64Vec3 origin_;
  Fix64Vec3 direction_;
  // True while direction_ holds the normalised form of the last direction given.
  bool updateComplete_ = false;
};

std::ostream& operator<<(std::ostream& os, const FixRay& value);

}  // namespace FixedMath
