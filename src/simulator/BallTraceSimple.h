#pragma once
// BallTraceSimple: a ball trace of positions that can take over a set of
// recorded positions from elsewhere (ImportTraces): every record is emptied
// (its id stays), then each given id's positions are appended in order, an
// id that has no record receiving one.
//
// Main thread only.

#include "simulator/BallTrace.h"

namespace Orvane::PoolPhysics {

class BallTraceSimple : public BallTrace {
 public:
  BallTraceSimple() = default;

  void ImportTraces(const TraceMap& _imTrace);
};

}  // namespace Orvane::PoolPhysics
