#pragma once
// BallCast: the result of one straight cast of a ball in the aim mirror: the
// points of its path (fixed point; the start and the end), the contact
// normal and the body met, or none.
//
// Casts are reused through RecycleCan<BallCast>: GetNew hands out a spare
// one (a new one when the can is empty) and Release clears its path and
// target and puts it back; the normal is not reset. A cast is taken and
// given back within one operation.
//
// Main thread only. Once the can holds a cast, taking and releasing
// allocate nothing.

#include <cstddef>
#include <memory>
#include <ranges>
#include <span>
#include <utility>
#include <vector>

#include "engine/Vector3.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/IPhysicsObject.h"

namespace Orvane::PoolPhysics::AimLines {

class BallCast {
 public:
  using Fix64Vec3 = FixedMath::Fix64Vec3;

  // The points as display points, converted one by one while they are read.
  class DisplayPoints {
   public:
    class Iterator {
     public:
      using value_type = Engine::Vector3;
      using difference_type = std::ptrdiff_t;
      Iterator() = default;
      explicit Iterator(std::vector<Fix64Vec3>::const_iterator at) : at_(at) {}
      Engine::Vector3 operator*() const { return Engine::Vector3(*at_); }
      Iterator& operator++() {
        ++at_;
        return *this;
      }
      Iterator operator++(int) {
        Iterator before = *this;
        ++at_;
        return before;
      }
      friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }

     private:
      std::vector<Fix64Vec3>::const_iterator at_;
    };
    explicit DisplayPoints(const std::vector<Fix64Vec3>& points) : points_(&points) {}
    Iterator begin() const { return Iterator(points_->begin()); }
    Iterator end() const { return Iterator(points_->end()); }

   private:
    const std::vector<Fix64Vec3>* points_;
  };

  BallCast() = default;
  BallCast(const BallCast&) = delete;
  BallCast& operator=(const BallCast&) = delete;

  // A spare cast, or a new one.
  static std::unique_ptr<BallCast> GetNew();
  // Clears the path and the target and puts the cast into the can; nothing
  // for null.
  static void Release(std::unique_ptr<BallCast> cast);

  const std::vector<Fix64Vec3>& Trace() const { return trace; }
  // The first and the last point; Zeros when there is none.
  Fix64Vec3 Origin() const { return trace.empty() ? Fix64Vec3::Zeros : trace.front(); }
  Fix64Vec3 Final() const { return trace.empty() ? Fix64Vec3::Zeros : trace.back(); }
  Fix64Vec3 Normal() const { return normal; }
  // Stores the normalised value.
  void SetNormal(const Fix64Vec3& value) { normal = value.Normalize(); }
  IPhysicsObject* Target() const { return target; }
  void SetTarget(IPhysicsObject* value) { target = value; }

  // The path becomes the given points.
  void SetTrace(std::span<const Fix64Vec3> points);
  template <std::ranges::input_range R>
    requires(!std::convertible_to<R, std::span<const Fix64Vec3>>)
  void SetTrace(R&& points) {
    trace.clear();
    AddTrace(std::forward<R>(points));
  }
  void AddTrace(const Fix64Vec3& point) { trace.push_back(point); }
  void AddTrace(std::span<const Fix64Vec3> points) { trace.insert(trace.end(), points.begin(), points.end()); }
  template <std::ranges::input_range R>
    requires(!std::convertible_to<R, std::span<const Fix64Vec3>>)
  void AddTrace(R&& points) {
    for (auto&& point : points) trace.push_back(point);
  }
  DisplayPoints GetTraceAsVector3() const { return DisplayPoints(trace); }

 private:
  std::vector<Fix64Vec3> trace;
  Fix64Vec3 normal = Fix64Vec3::Zeros;
  IPhysicsObject* target = nullptr;
};

}  // namespace Orvane::PoolPhysics::AimLines
