/*
 * Extends the position trace with two parallel maps for velocities, keyed by the same ids.
 * Registering, recording and clearing touch all three maps together, so an id's three lists keep
 * equal length and one frame index fits them all. The base class's templates reach these overrides
 * through virtual calls.
 */
#include "simulator/BallTraceComplete.h"

namespace Orvane::PoolPhysics {

void BallTraceComplete::Clear() {
  BallTrace::Clear();
  m_linearVelocity.clear();
  m_angularVelocity.clear();
}

void BallTraceComplete::AddRecorderId(int id) {
  // All three checked first, so that a repeated id changes nothing.
  if (m_trace.contains(id) || m_linearVelocity.contains(id) || m_angularVelocity.contains(id)) {
    throw Orvane::ArgumentException("An item with the same key has already been added. Key: " + std::to_string(id));
  }
  AddRecord(m_trace, id);
  AddRecord(m_linearVelocity, id);
  AddRecord(m_angularVelocity, id);
}

void BallTraceComplete::RecordBall(IBall* b) {
  const int id = b->BallID();
  // All three records are looked up before the first append, so an unregistered id throws with no
  // list grown.
  auto& positions = RecordOf(m_trace, id);
  auto& linear = RecordOf(m_linearVelocity, id);
  auto& angular = RecordOf(m_angularVelocity, id);
  positions.push_back(b->Position());
  linear.push_back(b->LinearVelocity());
  angular.push_back(b->AngularVelocity());
}

bool BallTraceComplete::IsBallRecordDifferent(IBall* b, std::string& msg) const {
  const int id = b->BallID();
  std::string found;
  if (RecordedAt(m_trace, id) != b->Position()) found += "Incorrect position. ";
  if (RecordedAt(m_linearVelocity, id) != b->LinearVelocity()) found += "Incorrect linear velocity. ";
  if (RecordedAt(m_angularVelocity, id) != b->AngularVelocity()) found += "Incorrect angular velocity. ";
  if (found.empty()) {
    msg.clear();
    return false;
  }
  msg = "(" + std::to_string(id) + ") " + found;
  return true;
}

}  // namespace Orvane::PoolPhysics
