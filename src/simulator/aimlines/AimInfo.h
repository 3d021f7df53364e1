#pragma once
// AimInfo: the answer of one aim query. It is owned by the aim line that
// fills it and handed out to readers; the next query of the same line
// overwrites it.
//
// It holds polylines (TraceInfo) by index, kept sorted by index, and the
// table body that the cue ball hits first (a body of the real table, never a
// ghost of a mirror). A trace is made empty on first access and never
// removed, so an index never reads as missing, and a query that clears the
// answer keeps every trace object, its flags and its storage. For the line
// in use the indices are: 0 the cue ball from the strike to its first
// contact, 1 the object ball after the cue ball hit it, 2 the cue ball after
// its first contact.
//
// Main thread only.

#include <cstdint>
#include <map>

#include "engine/Handle.h"
#include "poolphysics/PhysicsObject.h"
#include "simulator/aimlines/TraceInfo.h"

namespace Orvane::PoolPhysics::AimLines {

class AimInfo {
 public:
  // The kind of an answer; only Basic exists and nothing reads it.
  enum class AimType : int32_t { Basic = 0 };

  AimInfo() = default;
  AimInfo(const AimInfo&) = delete;
  AimInfo& operator=(const AimInfo&) = delete;

  // The trace of the index, made empty (Active, not faded) and stored when
  // there is none. Never null.
  TraceInfo& operator[](int index) { return GetTrace(index); }
  TraceInfo& GetTrace(int index);
  // The trace of the index (made when missing) receives a copy of the
  // points of `trace`; its own flags stay, and `trace` itself is not kept.
  void SetTrace(int index, const TraceInfo& trace);
  // Whether a trace of the index has been made.
  bool HasTrace(int index) const { return traces.find(index) != traces.end(); }
  // The traces made so far, by index.
  const std::map<int32_t, TraceInfo>& Traces() const { return traces; }

  // Empties every trace made so far; the traces, their flags and the aimed
  // object stay.
  void ClearAllTrace();

  // The table body the cue ball hit first in the last query that hit a
  // ball; null before, and once that body is destroyed.
  PhysicsObject* AimedObject() const { return aimedObject.Get(); }
  void SetAimedObject(PhysicsObject* value) { aimedObject = value; }

 private:
  std::map<int32_t, TraceInfo> traces;
  Engine::Handle<PhysicsObject> aimedObject;
};

}  // namespace Orvane::PoolPhysics::AimLines
