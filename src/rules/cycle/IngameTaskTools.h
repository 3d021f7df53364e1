#pragma once
// IngameTaskTools: makers of task and phase schedules from callbacks.
//
// TaskSchedule makes its tasks with getTask (without one, an empty task that
// finishes at its first step) and calls onComplete / onBreak when set.
// IngameScheduleDecorator adds the four phase properties as plain values
// (MaxDuration 3 seconds unless set); IngameScheduleFuncDecorator asks its
// callbacks at every read, a missing one reading as Undefined, false, false
// and 3 seconds.
//
// Schedules are shared: the cycle's schedule list, a running task's record
// and the owner that may remove the schedule later all hold it.

#include <functional>
#include <memory>
#include <vector>

#include "rules/cycle/CycleTask.h"
#include "rules/cycle/IPhaseSchedule.h"
#include "rules/cycle/ITaskSchedule.h"
#include "rules/cycle/PoolPhase.h"

namespace Orvane::Rules::Cycle {

using PhaseScheduleList = std::vector<std::shared_ptr<IPhaseSchedule>>;

class IngameTaskTools {
 public:
  using GetTaskFn = std::function<CycleTask()>;
  using Action = std::function<void()>;

  static constexpr float DEFAULT_MAX_DURATION = 3.0f;

  class TaskSchedule : public virtual ITaskSchedule {
   public:
    TaskSchedule() = default;
    TaskSchedule(GetTaskFn getTask_, Action onComplete_, Action onBreak_)
        : getTask(std::move(getTask_)), onBreak(std::move(onBreak_)), onComplete(std::move(onComplete_)) {}

    CycleTask GetTask() override { return getTask ? getTask() : CycleTask(); }
    void OnComplete() override {
      if (onComplete) onComplete();
    }
    void OnBreak() override {
      if (onBreak) onBreak();
    }

    GetTaskFn getTask;
    Action onBreak;
    Action onComplete;
  };

  class IngameScheduleDecorator : public TaskSchedule, public IPhaseSchedule {
   public:
    IngameScheduleDecorator() = default;
    IngameScheduleDecorator(PoolPhase workingPhase, bool startBeforePhase, bool startAfterPhase, float maxDuration)
        : workingPhase_(workingPhase),
          startBeforePhase_(startBeforePhase),
          startAfterPhase_(startAfterPhase),
          maxDuration_(maxDuration) {}

    PoolPhase WorkingPhase() const override { return workingPhase_; }
    void SetWorkingPhase(PoolPhase value) { workingPhase_ = value; }
    bool StartBeforePhase() const override { return startBeforePhase_; }
    void SetStartBeforePhase(bool value) { startBeforePhase_ = value; }
    bool StartAfterPhase() const override { return startAfterPhase_; }
    void SetStartAfterPhase(bool value) { startAfterPhase_ = value; }
    float MaxDuration() const override { return maxDuration_; }
    void SetMaxDuration(float value) { maxDuration_ = value; }

   private:
    PoolPhase workingPhase_ = PoolPhase::Undefined;
    bool startBeforePhase_ = false;
    bool startAfterPhase_ = false;
    float maxDuration_ = DEFAULT_MAX_DURATION;
  };

  class IngameScheduleFuncDecorator : public TaskSchedule, public IPhaseSchedule {
   public:
    PoolPhase WorkingPhase() const override { return workingPhase ? workingPhase() : PoolPhase::Undefined; }
    bool StartBeforePhase() const override { return startBeforePhase ? startBeforePhase() : false; }
    bool StartAfterPhase() const override { return startAfterPhase ? startAfterPhase() : false; }
    float MaxDuration() const override { return maxDuration ? maxDuration() : DEFAULT_MAX_DURATION; }

    std::function<PoolPhase()> workingPhase;
    std::function<bool()> startBeforePhase;
    std::function<bool()> startAfterPhase;
    std::function<float()> maxDuration;
  };

  IngameTaskTools() = delete;

  static std::shared_ptr<ITaskSchedule> ToTaskSchedule(GetTaskFn getTask, Action onComplete = {}, Action onBreak = {});

  static std::shared_ptr<IPhaseSchedule> ToPhaseSchedule(PoolPhase workingPhase, bool beforePhase, bool afterPhase,
                                                         Action onComplete = {}, Action onBreak = {},
                                                         GetTaskFn getTask = {},
                                                         float maxDuration = DEFAULT_MAX_DURATION);
  static std::shared_ptr<IPhaseSchedule> ToPhaseSchedule(std::function<PoolPhase()> workingPhase,
                                                         std::function<bool()> beforePhase,
                                                         std::function<bool()> afterPhase, Action onComplete = {},
                                                         Action onBreak = {}, GetTaskFn getTask = {},
                                                         std::function<float()> maxDuration = {});

  // Appends ToPhaseSchedule(...) to the collection and returns it.
  static std::shared_ptr<IPhaseSchedule> Add(PhaseScheduleList& collection, PoolPhase workingPhase, bool beforePhase,
                                             bool afterPhase, Action onComplete = {}, Action onBreak = {},
                                             GetTaskFn getTask = {}, float maxWaitSeconds = DEFAULT_MAX_DURATION);
  static std::shared_ptr<IPhaseSchedule> Add(PhaseScheduleList& collection, std::function<PoolPhase()> workingPhase,
                                             std::function<bool()> beforePhase, std::function<bool()> afterPhase,
                                             Action onComplete = {}, Action onBreak = {}, GetTaskFn getTask = {},
                                             std::function<float()> maxWaitSeconds = {});

  // A task that never finishes by itself.
  static CycleTask NeverEnd();
  // A schedule whose tasks never finish by themselves.
  static const std::shared_ptr<ITaskSchedule>& NeverEndTask();
};

}  // namespace Orvane::Rules::Cycle
