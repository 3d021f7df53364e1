/*
 * Creates traces on demand and copies or empties their points in place.
 */
#include "simulator/aimlines/AimInfo.h"

namespace Orvane::PoolPhysics::AimLines {

TraceInfo& AimInfo::GetTrace(int index) { return traces.try_emplace(index).first->second; }

void AimInfo::SetTrace(int index, const TraceInfo& trace) {
  TraceInfo& stored = GetTrace(index);
  // Clearing the stored trace would empty the source when both are one object.
  if (&stored == &trace) return;
  stored.Clear();
  stored.AddRange(trace);
}

void AimInfo::ClearAllTrace() {
  for (auto& entry : traces) entry.second.Clear();
}

}  // namespace Orvane::PoolPhysics::AimLines
