#pragma once
// Clock: the source of real time for the runtime. The system clock serves the
// game; a manual clock lets tests and tools step time by hand.

namespace Engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since an arbitrary fixed origin; never decreases.
  virtual double Now() const = 0;
};

// A monotonic clock of the operating system.
class SystemClock final : public Clock {
 public:
  double Now() const override;
};

// A clock that moves only when told to.
class ManualClock final : public Clock {
 public:
  double Now() const override { return now_; }
  // Moves the clock forward; a negative step raises ArgumentOutOfRangeException.
  void Advance(double seconds);

 private:
  double now_ = 0.0;
};

}  // namespace Engine
