#pragma once
// ITaskSchedule: a source of resumable tasks with the two ends of a task's
// life. GetTask makes a fresh task; OnComplete is called when a task made
// from it finishes by itself, OnBreak when one is abandoned.

#include "rules/cycle/CycleTask.h"

namespace Orvane::Rules::Cycle {

class ITaskSchedule {
 public:
  virtual ~ITaskSchedule() = default;

  virtual CycleTask GetTask() = 0;
  virtual void OnComplete() = 0;
  virtual void OnBreak() = 0;

 protected:
  ITaskSchedule() = default;
  ITaskSchedule(const ITaskSchedule&) = default;
  ITaskSchedule& operator=(const ITaskSchedule&) = default;
};

}  // namespace Orvane::Rules::Cycle
