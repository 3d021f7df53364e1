#pragma once
// AimLine: the base of every kind of aim line. A line holds the planned
// strike (the linear and angular impulse the cue would put on the cue ball)
// and turns it into an AimInfo of display polylines. Setting either impulse,
// or both with SetImpulse, runs the line's Update once, which recomputes its
// answer.
//
// Lines are kept by the scene's AimLineGenerator, one per kind, and shared
// with whoever selects them (std::shared_ptr; a line can hand out its own
// shared owner with shared_from_this). A line owns its AimInfo through a
// shared pointer, so a reader that keeps the answer keeps it alive.
//
// Main thread only.

#include <cstdint>
#include <memory>

#include "fixedmath/Fix64Vec3.h"
#include "simulator/aimlines/AimInfo.h"

namespace Orvane::PoolPhysics::AimLines {

class AimLine : public std::enable_shared_from_this<AimLine> {
 public:
  using Fix64Vec3 = FixedMath::Fix64Vec3;

  // The kinds of aim line; any other value selects the Real line.
  enum class AimType : int32_t {
    Real = 0,
    AntagonizedSimple = 1,
    AntagonizedSimpleNodeFunc = 2,
    SimpleAntagonizeWithMinLength = 3,
    Super = 4,
  };

  AimLine(const AimLine&) = delete;
  AimLine& operator=(const AimLine&) = delete;
  virtual ~AimLine() = default;

  // The strike. Each setter stores its value and then runs Update;
  // SetImpulse stores both and runs Update once.
  const Fix64Vec3& LinearImpulse() const { return linearImpulse; }
  void SetLinearImpulse(const Fix64Vec3& value);
  const Fix64Vec3& AngularImpulse() const { return angularImpulse; }
  void SetAngularImpulse(const Fix64Vec3& value);
  void SetImpulse(const Fix64Vec3& linear, const Fix64Vec3& angular);

  // Stored only.
  bool Active() const { return active; }
  void SetActive(bool value) { active = value; }

  virtual float MaxLength() const = 0;
  virtual void SetMaxLength(float value) = 0;
  virtual AimType GenerateType() const = 0;
  // The line's answer; null only for a line that has been released.
  virtual std::shared_ptr<AimInfo> GetAimInfo() = 0;
  virtual void Release() = 0;
  virtual void Update() = 0;

 protected:
  AimLine() = default;

  Fix64Vec3 linearImpulse = Fix64Vec3::UnitX;
  Fix64Vec3 angularImpulse = Fix64Vec3::Zeros;
  bool active = true;
};

}  // namespace Orvane::PoolPhysics::AimLines
