#pragma once
// IContainsPoint<T>: a point test giving a value below 0 for a point outside,
// 0 for a point on the boundary and above 0 for a point inside.

namespace FixedMath::Region3 {

template <class T>
class IContainsPoint {
 public:
  virtual ~IContainsPoint() = default;

  virtual int ContainsPoint(const T& point) const = 0;

 protected:
  IContainsPoint() = default;
  IContainsPoint(const IContainsPoint&) = default;
  IContainsPoint& operator=(const IContainsPoint&) = default;
};

}  // namespace FixedMath::Region3
