#pragma once
// TaskMgr: runs one task schedule at a time.
//
// Begin(schedule, pushOnes) breaks the task that runs (its schedule's
// OnBreak), makes a task from the new schedule and, with pushOnes, steps it
// once at once. Update() steps the running task and, when it has finished,
// forgets it and calls its schedule's OnComplete. Break() abandons the
// running task (OnBreak). A Begin or Break made by the task itself or by a
// schedule callback takes effect at once; the task being stepped is dropped
// once its step returns. Update called from inside the running task's own
// step does nothing.
//
// Main thread only.

#include <cstdint>
#include <memory>

#include "rules/cycle/CycleTask.h"
#include "rules/cycle/ITaskSchedule.h"

namespace Orvane::Rules::Cycle {

class TaskMgr {
 public:
  TaskMgr() = default;
  TaskMgr(const TaskMgr&) = delete;
  TaskMgr& operator=(const TaskMgr&) = delete;
  // Drops a running task without calling its schedule.
  ~TaskMgr() = default;

  void Begin(std::shared_ptr<ITaskSchedule> schedule, bool pushOnes = false);
  void Update();
  void Break();

  bool IsRunning() const { return schedule_ != nullptr; }
  const std::shared_ptr<ITaskSchedule>& Current() const { return schedule_; }

 private:
  // The task is declared after its schedule so that it goes first.
  std::shared_ptr<ITaskSchedule> schedule_;
  CycleTask task_;
  uint64_t generation_ = 0;
  bool stepping_ = false;
};

}  // namespace Orvane::Rules::Cycle
