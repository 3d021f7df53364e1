#pragma once
// AimLineSimpleAntagonizeWithMinLength: the cast aim line whose length factor
// is (share - 0.2) x 1.25, but never below MinLength.
//
// Main thread only.

#include "simulator/aimlines/AimLineSimpleAntagonize.h"

namespace Orvane::PoolPhysics::AimLines {

class AimLineSimpleAntagonizeWithMinLength : public AimLineSimpleAntagonize {
 public:
  AimLineSimpleAntagonizeWithMinLength() = default;

  AimType GenerateType() const override { return AimType::SimpleAntagonizeWithMinLength; }

  // The setter clamps to [0, 1] (a value that is not a number gives 0).
  float MinLength() const { return minLength; }
  void SetMinLength(float value);

  // The larger of MinLength and (p - 0.2) x 1.25, in single precision.
  float PowerFactor2LengthFactor(float powerFactor) override;

 private:
  float minLength = 0.0f;
};

}  // namespace Orvane::PoolPhysics::AimLines
