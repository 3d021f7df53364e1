#pragma once
// AimLineAdvance: the frame of an aim line made of any number of lines, each
// with its own settings (drawn or not, traced dynamically or not, length,
// segments drawn solid before it fades, segments drawn while faded, contacts
// while fading). Line i's solid part goes to trace i of the answer and its
// faded part to trace i + count, count being the number of lines.
//
// The tracing of one line (TraceAndMoveNext) does nothing and answers false,
// so the lines hold no segments; the frame around it is complete: Reset
// copies the settings into the per-line working arrays (which grow with the
// number of lines and never shrink), Update resets the simulator's aim
// mirror, names the start of line 1 after the ghost of CueBallId, marks the
// lines of the walk from line 1 as traced and copies their segments into the
// answer.
//
// The tracer is not an AimLine; nothing in the game makes or calls it.
//
// A table object is named by ItemId, its kind as bit flags (Ball 1, Cushion
// 2, Pocket 4, the same bits as the match rules' item types) and its
// collision index.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Vector3.h"
#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/IPhysicsObject.h"
#include "simulator/aimlines/AimInfo.h"

namespace Orvane::PoolPhysics::AimLines {

class AimLineAdvance {
 public:
  using Fix64Vec3 = FixedMath::Fix64Vec3;
  using Segment = std::vector<Engine::Vector3>;
  using SegmentList = std::vector<Segment>;

  // The kind and collision index of a table object.
  struct ItemId {
    static constexpr int32_t DEFAULT = 0;
    static constexpr int32_t BALL = 1;
    static constexpr int32_t CUSHION = 2;
    static constexpr int32_t POCKET = 4;

    int32_t type = DEFAULT;
    int32_t index = 0;

    constexpr ItemId() = default;
    constexpr ItemId(int32_t type_, int32_t index_) : type(type_), index(index_) {}
    // Ball for a ball, else Cushion for a cushion, else Pocket for a pocket,
    // else Default; the object's collision index. Null raises
    // ArgumentNullException.
    static ItemId Of(const IPhysicsObject* item);

    friend constexpr bool operator==(const ItemId& a, const ItemId& b) { return a.type == b.type && a.index == b.index; }
  };

  // Where a line starts: the object and its state.
  struct ItemData {
    ItemId key;
    Fix64Vec3 position;
    Fix64Vec3 linearVelocity;
    Fix64Vec3 angularVelocity;

    friend bool operator==(const ItemData& a, const ItemData& b) {
      return a.key == b.key && a.position == b.position && a.linearVelocity == b.linearVelocity &&
             a.angularVelocity == b.angularVelocity;
    }
  };

  // A list that can be written only through this interface.
  template <class T>
  class IProtectedList {
   public:
    virtual ~IProtectedList() = default;
    virtual T Get(int key) const = 0;
    virtual void Set(int key, const T& value) = 0;
  };

  // An array of values with a count of the ones in use. Reading is open by
  // index (the array index); writing only through IProtectedList. A key
  // outside the array raises IndexOutOfRangeException.
  template <class T>
  class BinaryValues : public IProtectedList<T> {
   public:
    static constexpr const char* CAPACITY_MESSAGE = "Capacity should larger than the number of current elements.";

    BinaryValues() = default;

    T operator[](int key) const { return values[Checked(key)]; }
    int Count() const { return count; }
    void SetCount(int value) { count = value; }
    // The array's length; 0 when there is none.
    int Capacity() const { return capacity; }
    // The same value changes nothing; below Count raises
    // ArgumentOutOfRangeException (CAPACITY_MESSAGE); otherwise a new array
    // of that length takes the first Count values.
    void SetCapacity(int value) {
      if (value == capacity) return;
      if (value < count) throw Orvane::ArgumentOutOfRangeException("value", CAPACITY_MESSAGE);
      if (value < 0) throw Orvane::ArgumentOutOfRangeException("value");
      auto resized = std::make_unique<T[]>(static_cast<std::size_t>(value));
      const int keep = count < capacity ? count : capacity;
      for (int i = 0; i < keep; ++i) resized[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(i)];
      values = std::move(resized);
      capacity = value;
    }

   private:
    T Get(int key) const override { return values[Checked(key)]; }
    void Set(int key, const T& value) override { values[Checked(key)] = value; }
    std::size_t Checked(int key) const {
      if (key < 0 || key >= capacity) throw Orvane::IndexOutOfRangeException();
      return static_cast<std::size_t>(key);
    }

    std::unique_ptr<T[]> values;
    int capacity = 0;
    int count = 0;
  };

  using TraceBegin = std::function<void(const ItemData&)>;

  AimLineAdvance() = default;

  // ---- settings (lists made with the tracer and never replaced) ---------------------
  std::vector<bool>& Enables() { return settingEnables; }
  std::vector<bool>& DynamicsTracing() { return settingDynamics; }
  std::vector<float>& Lengths() { return settingLengths; }
  std::vector<int32_t>& LineBeforeFade() { return settingBeforeFade; }
  std::vector<int32_t>& FadeOutReflectCount() { return settingFadeCount; }
  std::vector<bool>& ColliOnFading() { return settingColliOnFading; }
  // Stored only; never raised.
  const TraceBegin& EventOnTraceBegin() const { return eventOnTraceBegin; }
  void SetEventOnTraceBegin(TraceBegin value) { eventOnTraceBegin = std::move(value); }
  // The strike; setting it starts no trace.
  int CueBallId() const { return cueBallId; }
  void SetCueBallId(int value) { cueBallId = value; }
  const Fix64Vec3& LinearImpulse() const { return linearImpulse; }
  void SetLinearImpulse(const Fix64Vec3& value) { linearImpulse = value; }
  const Fix64Vec3& AngularImpulse() const { return angularImpulse; }
  void SetAngularImpulse(const Fix64Vec3& value) { angularImpulse = value; }

  // n = the number of Enables entries. The working arrays grow to n lines
  // when they are shorter (the segment lists kept) and never shrink; count
  // becomes n; each line below n takes its settings, its segment list is
  // emptied (or made, for an enabled line without one), its start zeroed
  // and it is marked not traced. When one of the other five lists has fewer
  // than n entries, ArgumentOutOfRangeException is raised and nothing
  // changes.
  void Reset();
  // Nothing without a simulator in the scene. Otherwise the aim mirror is
  // reset, then Reset(); with at least two lines and a ghost of CueBallId,
  // line 1 starts at that ghost with the strike, the lines of the walk from
  // line 1 (which is line 1 alone) are marked traced when enabled, and the
  // answer receives their segments.
  void Update();
  // The tracing of one line: false, and nothing happens.
  bool TraceAndMoveNext(int lineIndex);

  // ---- the answer and the working state, for reading ------------------------------------
  AimInfo& Info() { return info; }
  const AimInfo& Info() const { return info; }
  int LineCount() const { return count; }
  // The length of the working arrays.
  int LineCapacity() const { return static_cast<int>(enables.size()); }
  bool IsComplete(int line) const { return complete.at(static_cast<std::size_t>(line)); }
  const ItemData& Begin(int line) const { return begins.at(static_cast<std::size_t>(line)); }
  // The line's segments; null for a line without a list.
  const SegmentList* Segments(int line) const;
  const std::vector<ItemId>& Ignores() const { return ignores; }

 private:
  // Fills the answer from the lines marked traced.
  void CopyTraces();

  std::vector<bool> settingEnables;
  std::vector<bool> settingDynamics;
  std::vector<float> settingLengths;
  std::vector<int32_t> settingBeforeFade;
  std::vector<int32_t> settingFadeCount;
  std::vector<bool> settingColliOnFading;
  TraceBegin eventOnTraceBegin;
  int cueBallId = 0;
  Fix64Vec3 linearImpulse = Fix64Vec3::UnitX;
  Fix64Vec3 angularImpulse = Fix64Vec3::Zeros;

  std::vector<bool> enables;
  std::vector<bool> dynamics;
  std::vector<float> lengths;
  std::vector<int32_t> beforeFades;
  std::vector<int32_t> fadeCount;
  std::vector<bool> fadingCollis;
  std::vector<std::optional<SegmentList>> traces;
  std::vector<ItemData> begins;
  std::vector<bool> complete;
  int count = 0;
  std::vector<ItemId> ignores;
  AimInfo info;
};

}  // namespace Orvane::PoolPhysics::AimLines
