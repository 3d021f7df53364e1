#pragma once
// OrvaneGameCycleMgr: the phase state machine that drives one pool match.
//
// The owner registers, per phase, an update callback (several may be
// chained) and an ordered list of condition paths to other phases, and keeps
// a list of phase schedules whose tasks run around the phases. After
// BeginFrom(phase) every Update(deltaTime) runs one step of the machine:
//
//   PreStart   the schedules working in the phase with StartBeforePhase
//              start their tasks (in list order) and are pushed once; when
//              none is left the pre-phase wait is over at once.
//   PrePhase   the wait's time limit advances; when it runs out the tasks
//              are broken, otherwise they are pushed; the wait ends when none
//              is left (EventOnAllPrePhaseTaskComplete).
//   Phase      the phase's update callback runs with DeltaTime(), then the
//              phase's paths are tested in the order they were added, and
//              the first whose condition holds is taken (its priority plays
//              no part). Without one the machine stays here.
//   PostStart  the schedules working in the phase with StartAfterPhase start
//              and are pushed once; when none is left the phase changes.
//   PostPhase  as PrePhase; when the wait ends the phase changes:
//              EventOnAllPostPhaseTaskComplete(phase left), then the path's
//              next phase becomes current (its PreStart runs in the next
//              step) and the path's change callback runs (left, entered).
//
// Pushing steps every running task once, in list order; a task that finishes
// has its schedule's OnComplete called. The time limit of a wait is the
// largest MaxDuration above 0 among the tasks still running after its first
// push (0 when there is none); from the next step on, DeltaTime() is added to
// the elapsed time before the tasks are pushed, and once it is greater than
// the limit every task is broken (OnBreak, in list order) and the wait ends.
// So a phase without tasks takes at least three steps, and a phase whose
// first path always holds runs its update exactly once per visit.
//
// JumpToPhase forces a change: at once (breaking the tasks, without the
// post-phase wait), or deferred through a path "force" appended last to the
// current phase's list, taken at the first Phase step in which no earlier
// path holds and then removed again. Only one deferred jump can be pending.
//
// A restart (BeginFrom, Reset or an immediate jump) made by a callback in
// the middle of a step ends that step: nothing of the step that was cut off
// runs after it. Tasks are never stepped while they are already running a
// step; a task broken during its own step is released once the step returns.
//
// The manager owns its lists, maps and task records (the records come from a
// free list); schedules and callbacks are shared with whoever registered
// them. Errors raised by callbacks, conditions, tasks or schedules are not
// caught: they reach the caller of Update (a failing OnBreak does not stop
// the other tasks from being broken; the first error is raised afterwards).
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collections/RecyclableClass.h"
#include "engine/Event.h"
#include "rules/cycle/CycleCallback.h"
#include "rules/cycle/CycleTask.h"
#include "rules/cycle/IPhaseSchedule.h"
#include "rules/cycle/IngameTaskTools.h"
#include "rules/cycle/PoolPhase.h"

namespace Orvane::Rules::Cycle {

class OrvaneGameCycleMgr {
 public:
  enum class PhaseStep : int32_t { Undefine = 0, PreStart = 1, PrePhase = 2, Phase = 3, PostStart = 4, PostPhase = 5 };

  using Condition = CycleCallback<bool()>;
  using ChangePhaseFn = CycleCallback<void(PoolPhase, PoolPhase)>;
  using UpdateFn = CycleCallback<void(float)>;
  using ElapseFn = std::function<float()>;

  static constexpr std::string_view FORCE_PATH_NAME = "force";
  static constexpr std::string_view NO_DELTA_TIME_MESSAGE = "Cycle sould update with deltaTime or elapse function";

  struct ConditionPath {
    std::string name;
    int32_t priority = 0;
    PoolPhase prev = PoolPhase::Undefined;
    PoolPhase next = PoolPhase::Undefined;
    Condition condition;
    ChangePhaseFn onChangePhase;
  };

  // A running task: the schedule it was made from and the task itself.
  class CurrentTasks : public VornTool::Collections::RecyclableClass<CurrentTasks> {
   public:
    CurrentTasks() = default;

    std::shared_ptr<IPhaseSchedule> schedule;
    CycleTask task;

   private:
    friend class OrvaneGameCycleMgr;
    bool stepping = false;  // inside its own Step
    bool broken = false;    // broken during its own Step: released when the step returns
  };

  Engine::Event<PoolPhase> EventOnAllPrePhaseTaskComplete;
  Engine::Event<PoolPhase> EventOnAllPostPhaseTaskComplete;

  OrvaneGameCycleMgr() = default;
  OrvaneGameCycleMgr(const OrvaneGameCycleMgr&) = delete;
  OrvaneGameCycleMgr& operator=(const OrvaneGameCycleMgr&) = delete;
  // Releases the running task records without calling their schedules.
  ~OrvaneGameCycleMgr();

  // ---- paths -----------------------------------------------------------------
  // Appends a path to prev's list; an empty condition adds nothing.
  void AddPath(PoolPhase prev, PoolPhase next, Condition conditions, ChangePhaseFn onChangePhase = {},
               std::string name = {}, int32_t priority = 0);
  // Removes the first path of prev's list to next with this very condition
  // (name is not compared).
  bool RemovePath(PoolPhase prev, PoolPhase next, const Condition& conditions, std::string_view name);
  // Removes the first path of prev's list to next with this name.
  bool RemovePath(PoolPhase prev, PoolPhase next, std::string_view name);
  void ClearPath(PoolPhase prev, PoolPhase next);
  void ClearPathBySource(PoolPhase prev);
  void ClearPathByTarget(PoolPhase next);
  // The condition of the first path of prev's list to next with this name;
  // false (and an empty condition) when there is none.
  bool TryGetPathCondition(PoolPhase prev, PoolPhase next, std::string_view name, Condition& conditions) const;

  // ---- updates ---------------------------------------------------------------
  void SetUpdate(PoolPhase current, const UpdateFn& update);
  void AddUpdate(PoolPhase current, const UpdateFn& update);
  // Unchains the most recently chained copy of update; the phase keeps its
  // entry.
  void RemoveUpdate(PoolPhase current, const UpdateFn& update);
  void ClearUpdate(PoolPhase current);
  void ClearAllUpdates();

  // ---- running -----------------------------------------------------------------
  // Breaks the running tasks and starts the machine in beginPoint.
  void BeginFrom(PoolPhase beginPoint);
  // One step with the given delta time (DeltaTime() reads it during the step).
  void Update(float deltaTime);
  // One step with the delta time of the elapse callback; without one,
  // InvalidOperationException and nothing changes.
  void Update();
  void SetGetTimeElapseFn(ElapseFn getFrameElapse);
  // Forces a change to nextPhase (see above); false while a deferred jump is
  // pending.
  bool JumpToPhase(PoolPhase nextPhase, ChangePhaseFn onChangePhase = {}, bool immediately = false);
  // Breaks the running tasks; phase, step, paths and schedules stay.
  void Shutdown();
  // Back to the state of a new manager (listeners of both events dropped).
  void Reset();

  // ---- state -------------------------------------------------------------------
  PoolPhase CurrentPhase() const { return currentPhase; }
  PhaseStep CurrentStep() const { return step; }
  const ConditionPath* TriggeredPath() const { return triggeredPath.get(); }
  PhaseScheduleList& Schedules() { return schedules; }
  const PhaseScheduleList& Schedules() const { return schedules; }
  int UpdateCount() const { return static_cast<int>(updates.size()); }
  int PathCount() const;
  int CurrentTaskCount() const { return static_cast<int>(tasks.size()); }
  bool IsBetweenPhase() const { return step == PhaseStep::PreStart; }
  bool IsInPhase() const { return step != PhaseStep::PreStart; }
  // The elapse callback's value when one is set (read anew at every use),
  // else the delta of the current step.
  float DeltaTime() const { return injectedElapseFn ? injectedElapseFn() : deltaTime; }
  float Elapse() const { return elapse; }
  float ElapseMax() const { return elapseMax; }
  bool HasPendingJump() const { return forcePushPath != nullptr; }

 private:
  using PathPtr = std::shared_ptr<ConditionPath>;
  using PathList = std::vector<PathPtr>;

  void RunStep();
  void StepPreStart();
  void StepWait(bool pre);
  void StepPhase();
  void StepPostStart();
  // Starts the tasks of the schedules working in the current phase; false
  // when a callback restarted the machine meanwhile.
  bool StartTasks(bool beforePhase);
  // Steps every running task once; the number still running.
  int PushTasks();
  void BreakAllTasks();
  void ReleaseTasksSilently();
  void SetTimeLimit();
  // Adds DeltaTime() to the elapsed time; breaks every task and returns true
  // once the limit has run out.
  bool AdvanceTimeLimit();
  void EndPreWait();
  void ChangePhase();
  void Restarted() { ++epoch; }
  // Forgets the pending deferred jump once its path is no longer listed.
  void ForgetRemovedForcedPath();
  static void Recycle(CurrentTasks* record);

  PoolPhase currentPhase = PoolPhase::Undefined;
  PathPtr triggeredPath;
  PhaseStep step = PhaseStep::Undefine;
  PhaseScheduleList schedules;
  std::vector<CurrentTasks*> tasks;
  float elapse = 0.0f;
  float elapseMax = 0.0f;
  std::map<PoolPhase, PathList> paths;
  std::map<PoolPhase, Engine::Event<float>> updates;
  float deltaTime = 0.0f;
  ElapseFn injectedElapseFn;
  PathPtr forcePushPath;
  // Counts restarts, so that a step notices one made by a callback.
  uint64_t epoch = 0;
};

}  // namespace Orvane::Rules::Cycle
