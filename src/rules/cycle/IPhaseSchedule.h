#pragma once
// IPhaseSchedule: a task schedule hooked into the phase cycle.
//
// It works in a phase when WorkingPhase holds every flag of that phase. Its
// task starts before the phase body (StartBeforePhase) and/or after a path
// out of the phase has been taken (StartAfterPhase), and the wait it belongs
// to lasts at most MaxDuration seconds (a value of 0 or less sets no limit of
// its own).

#include "rules/cycle/ITaskSchedule.h"
#include "rules/cycle/PoolPhase.h"

namespace Orvane::Rules::Cycle {

class IPhaseSchedule : public virtual ITaskSchedule {
 public:
  virtual PoolPhase WorkingPhase() const = 0;
  virtual bool StartBeforePhase() const = 0;
  virtual bool StartAfterPhase() const = 0;
  virtual float MaxDuration() const = 0;

  // True when WorkingPhase holds every flag of phase.
  bool WorksIn(PoolPhase phase) const { return Contains(WorkingPhase(), phase); }

 protected:
  IPhaseSchedule() = default;
  IPhaseSchedule(const IPhaseSchedule&) = default;
  IPhaseSchedule& operator=(const IPhaseSchedule&) = default;
};

}  // namespace Orvane::Rules::Cycle
