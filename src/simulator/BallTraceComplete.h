#pragma once
// BallTraceComplete: a ball trace that also records every ball's linear and
// angular velocity, and compares all three. A differing ball's message names
// each difference in the order position, linear velocity, angular velocity:
// "({id}) Incorrect position. Incorrect angular velocity. " (each text ends
// with a blank).
//
// Main thread only.

#include "simulator/BallTrace.h"

namespace Orvane::PoolPhysics {

class BallTraceComplete : public BallTrace {
 public:
  BallTraceComplete() = default;

  const TraceMap& LinearVelocity() const { return m_linearVelocity; }
  const TraceMap& AngularVelocity() const { return m_angularVelocity; }

  void Clear() override;
  void AddRecorderId(int id) override;
  void RecordBall(IBall* b) override;
  bool IsBallRecordDifferent(IBall* b, std::string& msg) const override;

 private:
  TraceMap m_linearVelocity;
  TraceMap m_angularVelocity;
};

}  // namespace Orvane::PoolPhysics
