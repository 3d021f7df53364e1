/*
 * Swaps the recorded positions for an imported set while leaving the frame index and the recording
 * count as they were.
 */
#include "simulator/BallTraceSimple.h"

namespace Orvane::PoolPhysics {

void BallTraceSimple::ImportTraces(const TraceMap& _imTrace) {
  for (auto& entry : m_trace) entry.second.clear();
  for (const auto& [id, positions] : _imTrace) {
    std::vector<Fix64Vec3>& record = m_trace[id];
    record.insert(record.end(), positions.begin(), positions.end());
  }
}

}  // namespace Orvane::PoolPhysics
