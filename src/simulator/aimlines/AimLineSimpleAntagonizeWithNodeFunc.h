#pragma once
// AimLineSimpleAntagonizeWithNodeFunc: the cast aim line whose share-to-length
// mapping is a broken line through (0, 0), the node (NodePower, NodeLength)
// and (1, 1). With the node at (0.5, 0.5), as made, it is the identity.
//
// Main thread only.

#include "engine/Vector2.h"
#include "simulator/aimlines/AimLineSimpleAntagonize.h"

namespace Orvane::PoolPhysics::AimLines {

class AimLineSimpleAntagonizeWithNodeFunc : public AimLineSimpleAntagonize {
 public:
  AimLineSimpleAntagonizeWithNodeFunc() = default;

  AimType GenerateType() const override { return AimType::AntagonizedSimpleNodeFunc; }

  // Each setter clamps to [0, 1] (a value that is not a number gives 0).
  float NodePower() const { return plNode.x; }
  void SetNodePower(float value);
  float NodeLength() const { return plNode.y; }
  void SetNodeLength(float value);

  // With x = NodePower, y = NodeLength and p the share: below the node
  // y p / x (0 when x <= 0), at the node y, above it
  // y + (p - x)(1 - y) / (1 - x) (1 when x >= 1).
  float PowerFactor2LengthFactor(float powerFactor) override;

 private:
  Engine::Vector2 plNode{0.5f, 0.5f};
};

}  // namespace Orvane::PoolPhysics::AimLines
