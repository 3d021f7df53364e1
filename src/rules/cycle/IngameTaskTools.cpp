/*
 * Wraps loose callbacks into shared schedule objects that the phase cycle can hold and query. The
 * ToPhaseSchedule overloads differ in whether the phase properties are fixed values or callbacks,
 * and the Add overloads build on them and also append the result to a list. The task callbacks end
 * up in the same base class either way, so both kinds of schedule make, complete and break tasks
 * alike.
 */
#include "rules/cycle/IngameTaskTools.h"

#include <utility>

namespace Orvane::Rules::Cycle {

std::shared_ptr<ITaskSchedule> IngameTaskTools::ToTaskSchedule(GetTaskFn getTask, Action onComplete, Action onBreak) {
  // The completion callback comes before the break callback. Both have the same type, so swapping
  // them would still compile.
  return std::make_shared<TaskSchedule>(std::move(getTask), std::move(onComplete), std::move(onBreak));
}

std::shared_ptr<IPhaseSchedule> IngameTaskTools::ToPhaseSchedule(PoolPhase workingPhase, bool beforePhase,
                                                                 bool afterPhase, Action onComplete, Action onBreak,
                                                                 GetTaskFn getTask, float maxDuration) {
  auto schedule = std::make_shared<IngameScheduleDecorator>(workingPhase, beforePhase, afterPhase, maxDuration);
  schedule->getTask = std::move(getTask);
  schedule->onComplete = std::move(onComplete);
  schedule->onBreak = std::move(onBreak);
  return schedule;
}

std::shared_ptr<IPhaseSchedule> IngameTaskTools::ToPhaseSchedule(std::function<PoolPhase()> workingPhase,
                                                                 std::function<bool()> beforePhase,
                                                                 std::function<bool()> afterPhase, Action onComplete,
                                                                 Action onBreak, GetTaskFn getTask,
                                                                 std::function<float()> maxDuration) {
  // The properties are callbacks, so their answers may change between waits. The cycle asks for
  // phase and start flags when it starts tasks, and for the duration after their first push if the
  // task is still running.
  auto schedule = std::make_shared<IngameScheduleFuncDecorator>();
  schedule->workingPhase = std::move(workingPhase);
  schedule->startBeforePhase = std::move(beforePhase);
  schedule->startAfterPhase = std::move(afterPhase);
  schedule->maxDuration = std::move(maxDuration);
  schedule->getTask = std::move(getTask);
  schedule->onComplete = std::move(onComplete);
  schedule->onBreak = std::move(onBreak);
  return schedule;
}

std::shared_ptr<IPhaseSchedule> IngameTaskTools::Add(PhaseScheduleList& collection, PoolPhase workingPhase,
                                                     bool beforePhase, bool afterPhase, Action onComplete,
                                                     Action onBreak, GetTaskFn getTask, float maxWaitSeconds) {
  auto schedule = ToPhaseSchedule(workingPhase, beforePhase, afterPhase, std::move(onComplete), std::move(onBreak),
                                  std::move(getTask), maxWaitSeconds);
  // The list and the caller share one schedule object. Nothing checks for duplicates: two calls
  // with equal arguments append two schedules, and each makes its own task.
  collection.push_back(schedule);
  return schedule;
}

std::shared_ptr<IPhaseSchedule> IngameTaskTools::Add(PhaseScheduleList& collection,
                                                     std::function<PoolPhase()> workingPhase,
                                                     std::function<bool()> beforePhase,
                                                     std::function<bool()> afterPhase, Action onComplete,
                                                     Action onBreak, GetTaskFn getTask,
                                                     std::function<float()> maxWaitSeconds) {
  auto schedule = ToPhaseSchedule(std::move(workingPhase), std::move(beforePhase), std::move(afterPhase),
                                  std::move(onComplete), std::move(onBreak), std::move(getTask),
                                  std::move(maxWaitSeconds));
  collection.push_back(schedule);
  return schedule;
}

CycleTask IngameTaskTools::NeverEnd() {
  // The step function returns true at every Step, so only abandoning the task ends it. In a phase
  // schedule that can happen through the wait's time limit, which leads to onBreak and not
  // onComplete.
  return CycleTask([] { return true; });
}

const std::shared_ptr<ITaskSchedule>& IngameTaskTools::NeverEndTask() {
  // Built once at the first call and then shared. A CycleTask can only be moved, so the schedule
  // makes a fresh one for each GetTask.
  static const std::shared_ptr<ITaskSchedule> schedule = ToTaskSchedule([] { return NeverEnd(); });
  return schedule;
}

}  // namespace Orvane::Rules::Cycle
