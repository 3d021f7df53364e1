/*
 * Keeps a growing list of positions per registered ball id and checks a live ball against one
 * entry of it. Ids must be registered before anything is recorded or compared, since the look-ups
 * throw for an unknown id instead of creating a record. The frame-wise templates in the header
 * drive these per-ball steps.
 */
#include "simulator/BallTrace.h"

namespace Orvane::PoolPhysics {

void BallTrace::Clear() { m_trace.clear(); }

std::vector<BallTrace::Fix64Vec3>& BallTrace::RecordOf(TraceMap& map, int id) {
  const auto found = map.find(id);
  if (found == map.end()) throw Orvane::KeyNotFoundException();
  return found->second;
}

const std::vector<BallTrace::Fix64Vec3>& BallTrace::RecordOf(const TraceMap& map, int id) {
  const auto found = map.find(id);
  if (found == map.end()) throw Orvane::KeyNotFoundException();
  return found->second;
}

void BallTrace::AddRecord(std::map<int, std::vector<Fix64Vec3>>& map, int id) {
  if (!map.emplace(id, std::vector<Fix64Vec3>()).second) {
    throw Orvane::ArgumentException("An item with the same key has already been added. Key: " + std::to_string(id));
  }
}

void BallTrace::AddRecorderId(int id) { AddRecord(m_trace, id); }

void BallTrace::RecordBall(IBall* b) { RecordOf(m_trace, b->BallID()).push_back(b->Position()); }

BallTrace::Fix64Vec3 BallTrace::RecordedAt(const TraceMap& map, int id) const {
  const std::vector<Fix64Vec3>& record = RecordOf(map, id);
  // With 3 recorded positions, indices 0 to 2 pass while -1 and 3 throw; in an empty record every
  // index throws.
  if (frameIndex < 0 || static_cast<std::size_t>(frameIndex) >= record.size()) {
    throw Orvane::ArgumentOutOfRangeException(
        "index", "Index was out of range. Must be non-negative and less than the size of the collection.");
  }
  return record[static_cast<std::size_t>(frameIndex)];
}

bool BallTrace::IsBallRecordDifferent(IBall* b, std::string& msg) const {
  if (RecordedAt(m_trace, b->BallID()) == b->Position()) {
    msg.clear();
    return false;
  }
  msg = "(" + std::to_string(b->BallID()) + ") Incorrect position.";
  return true;
}

}  // namespace Orvane::PoolPhysics
