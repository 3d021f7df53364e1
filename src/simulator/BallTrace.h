#pragma once
// BallTrace: a record, per ball id, of every ball's position after every
// recorded frame of a simulation, and the comparison of live balls with one
// recorded frame bit for bit: the tool for checking that two runs of the
// deterministic simulation (a mirror's prediction and the table, two builds,
// two devices) produced the same table.
//
// Reset(balls) forgets every id and registers the ids of the given balls;
// each RecordBalls appends one frame for every ball in game (a potted or
// removed ball is skipped, so its list falls behind); comparisons read the
// frame FrameIndex. Recording or comparing a ball whose id was not
// registered raises KeyNotFoundException; registering an id twice raises
// ArgumentException.
//
// The frame-wise operations over a sequence of balls are templates over any
// range of ball pointers (C++ has no virtual templates: they call the
// virtual per-ball operations, which the complete trace overrides).
//
// Main thread only. Recording appends to growing lists.

#include <map>
#include <string>
#include <vector>

#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/IBall.h"

namespace Orvane::PoolPhysics {

class BallTrace {
 public:
  using Fix64Vec3 = FixedMath::Fix64Vec3;
  using TraceMap = std::map<int, std::vector<Fix64Vec3>>;

  BallTrace() = default;
  virtual ~BallTrace() = default;

  const TraceMap& Traces() const { return m_trace; }
  // The messages of the last comparison, by ball id.
  const std::map<int, std::string>& DebugMsg() const { return m_debugMsg; }
  int FrameIndex() const { return frameIndex; }
  void SetFrameIndex(int value) { frameIndex = value; }
  // Recordings since the last Reset.
  int RecordingIndex() const { return m_recordingIndex; }

  // Clear, then the id of every ball in order, then the recording count 0.
  template <class R>
  void Reset(const R& balls) {
    Clear();
    for (IBall* ball : balls) AddRecorderId(ball->BallID());
    m_recordingIndex = 0;
  }
  // Forgets every id (the messages stay).
  virtual void Clear();
  // An empty record under the id.
  virtual void AddRecorderId(int id);
  // One frame: every ball in game, in order; then the recording count + 1.
  template <class R>
  void RecordBalls(const R& balls) {
    for (IBall* ball : balls) {
      if (ball->IsInGame()) RecordBall(ball);
    }
    ++m_recordingIndex;
  }
  // Appends the ball's state to its id's record.
  virtual void RecordBall(IBall* b);
  // Compares the ball with frame FrameIndex of its record: false and an
  // empty msg when equal; else true and msg "({id}) Incorrect position.".
  // A frame beyond the record raises ArgumentOutOfRangeException.
  virtual bool IsBallRecordDifferent(IBall* b, std::string& msg) const;

  // Empties the messages; then for every ball in order: "({id}) Out of
  // Tracing." when FrameIndex is beyond its record, else its message when it
  // differs. True when no message was written.
  template <class R>
  bool CompareWithBalls(const R& balls) {
    m_debugMsg.clear();
    for (IBall* ball : balls) {
      const int id = ball->BallID();
      if (frameIndex < 0 || static_cast<std::size_t>(frameIndex) >= RecordOf(m_trace, id).size()) {
        m_debugMsg[id] = "(" + std::to_string(id) + ") Out of Tracing.";
        continue;
      }
      std::string msg;
      if (IsBallRecordDifferent(ball, msg)) m_debugMsg[id] = msg;
    }
    return m_debugMsg.empty();
  }

 protected:
  // The record of the id; KeyNotFoundException when it was not registered.
  static std::vector<Fix64Vec3>& RecordOf(TraceMap& map, int id);
  static const std::vector<Fix64Vec3>& RecordOf(const TraceMap& map, int id);
  static void AddRecord(std::map<int, std::vector<Fix64Vec3>>& map, int id);
  // The recorded value at the frame; ArgumentOutOfRangeException beyond it.
  Fix64Vec3 RecordedAt(const TraceMap& map, int id) const;

  TraceMap m_trace;
  std::map<int, std::string> m_debugMsg;
  int m_recordingIndex = 0;
  int frameIndex = 0;
};

}  // namespace Orvane::PoolPhysics
