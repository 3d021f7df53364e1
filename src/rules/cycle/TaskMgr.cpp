/*
 * Keeps one schedule and its task as a pair, and raises generation_ whenever a task is installed,
 * finished or broken, so Update can tell after a step whether the pair is still its own.
 */
#include "rules/cycle/TaskMgr.h"

#include <utility>

namespace Orvane::Rules::Cycle {

void TaskMgr::Begin(std::shared_ptr<ITaskSchedule> schedule, bool pushOnes) {
  Break();
  if (!schedule) return;
  CycleTask task = schedule->GetTask();
  ++generation_;
  task_ = std::move(task);
  schedule_ = std::move(schedule);
  if (pushOnes) Update();
}

void TaskMgr::Update() {
  if (!schedule_ || stepping_) return;
  const uint64_t generation = generation_;
  // A Break during the step then resets only the member, not the task that is executing.
  CycleTask task = std::move(task_);  // held here while it runs
  bool more = false;
  stepping_ = true;
  try {
    more = task.Step();
  } catch (...) {
    stepping_ = false;
    if (generation == generation_) task_ = std::move(task);
    throw;
  }
  stepping_ = false;
  if (generation != generation_) return;  // broken or replaced during its step
  if (more) {
    task_ = std::move(task);
    return;
  }
  task = CycleTask();
  // Cleared before OnComplete, so a Begin from that callback finds nothing to break.
  std::shared_ptr<ITaskSchedule> done = std::move(schedule_);
  schedule_.reset();
  ++generation_;
  done->OnComplete();
}

void TaskMgr::Break() {
  if (!schedule_) return;
  task_ = CycleTask();
  std::shared_ptr<ITaskSchedule> broken = std::move(schedule_);
  schedule_.reset();
  ++generation_;
  broken->OnBreak();
}

}  // namespace Orvane::Rules::Cycle
