/*
 * Drives a game through its phases as a state machine that does one step per update: start the
 * tasks due before the phase, wait for them, run the phase's updates and try its paths, start the
 * tasks due after it, wait again, then enter the next phase. Without tasks a wait ends in the
 * update that starts it, so a phase takes at least three updates. Callbacks may re-enter the
 * cycle, so a step notes epoch and gives up once it has changed. In the Undefine step, where Reset
 * leaves the cycle, updates do nothing until BeginFrom or an immediate JumpToPhase.
 */
#include "rules/cycle/OrvaneGameCycleMgr.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

#include "fixedmath/Exceptions.h"

namespace Orvane::Rules::Cycle {

// Unfinished tasks are dropped without OnBreak, so that callback does not run during destruction.
OrvaneGameCycleMgr::~OrvaneGameCycleMgr() { ReleaseTasksSilently(); }

// ---- paths ---------------------------------------------------------------------------

void OrvaneGameCycleMgr::AddPath(PoolPhase prev, PoolPhase next, Condition conditions, ChangePhaseFn onChangePhase,
                                 std::string name, int32_t priority) {
  // StepPhase calls a path's condition without testing it, so a path without one is refused here.
  if (!conditions) return;
  auto path = std::make_shared<ConditionPath>();
  path->name = std::move(name);
  path->priority = priority;
  path->prev = prev;
  path->next = next;
  path->condition = std::move(conditions);
  path->onChangePhase = std::move(onChangePhase);
  paths[prev].push_back(std::move(path));
}

bool OrvaneGameCycleMgr::RemovePath(PoolPhase prev, PoolPhase next, const Condition& conditions, std::string_view) {
  auto it = paths.find(prev);
  if (it == paths.end()) return false;
  PathList& list = it->second;
  for (auto p = list.begin(); p != list.end(); ++p) {
    // The name plays no part in this match. Only the first match is removed, so a path added twice
    // needs two removals.
    if ((*p)->next == next && (*p)->condition == conditions) {
      list.erase(p);
      ForgetRemovedForcedPath();
      return true;
    }
  }
  return false;
}

bool OrvaneGameCycleMgr::RemovePath(PoolPhase prev, PoolPhase next, std::string_view name) {
  auto it = paths.find(prev);
  if (it == paths.end()) return false;
  PathList& list = it->second;
  for (auto p = list.begin(); p != list.end(); ++p) {
    if ((*p)->next == next && (*p)->name == name) {
      list.erase(p);
      ForgetRemovedForcedPath();
      return true;
    }
  }
  return false;
}

void OrvaneGameCycleMgr::ClearPath(PoolPhase prev, PoolPhase next) {
  auto it = paths.find(prev);
  if (it == paths.end()) return;
  std::erase_if(it->second, [next](const PathPtr& p) { return p->next == next; });
  ForgetRemovedForcedPath();
}

void OrvaneGameCycleMgr::ClearPathBySource(PoolPhase prev) {
  auto it = paths.find(prev);
  if (it == paths.end()) return;
  it->second.clear();
  ForgetRemovedForcedPath();
}

void OrvaneGameCycleMgr::ClearPathByTarget(PoolPhase next) {
  for (auto& [phase, list] : paths) {
    std::erase_if(list, [next](const PathPtr& p) { return p->next == next; });
  }
  ForgetRemovedForcedPath();
}

bool OrvaneGameCycleMgr::TryGetPathCondition(PoolPhase prev, PoolPhase next, std::string_view name,
                                             Condition& conditions) const {
  // Cleared first, so a miss does not leave an older condition in the caller's variable.
  conditions = nullptr;
  auto it = paths.find(prev);
  if (it == paths.end()) return false;
  for (const PathPtr& p : it->second) {
    if (p->next == next && p->name == name) {
      conditions = p->condition;
      return true;
    }
  }
  return false;
}

int OrvaneGameCycleMgr::PathCount() const {
  int count = 0;
  for (const auto& [phase, list] : paths) count += static_cast<int>(list.size());
  return count;
}

void OrvaneGameCycleMgr::ForgetRemovedForcedPath() {
  // JumpToPhase refuses new jumps while forcePushPath is set, so a pending jump whose path was
  // removed has to be forgotten as well.
  if (!forcePushPath) return;
  auto it = paths.find(forcePushPath->prev);
  if (it == paths.end() || std::find(it->second.begin(), it->second.end(), forcePushPath) == it->second.end()) {
    forcePushPath.reset();
  }
}

// ---- updates -------------------------------------------------------------------------

void OrvaneGameCycleMgr::SetUpdate(PoolPhase current, const UpdateFn& update) {
  Engine::Event<float>& chain = updates[current];
  chain.Clear();
  // The wrapper holds a copy of the callback, which keeps its identity in existence while it is
  // registered. RemoveUpdate finds the entry by that identity.
  if (update) chain.Add(update.Identity(), [update](float dt) { update(dt); });
}

void OrvaneGameCycleMgr::AddUpdate(PoolPhase current, const UpdateFn& update) {
  Engine::Event<float>& chain = updates[current];
  if (update) chain.Add(update.Identity(), [update](float dt) { update(dt); });
}

void OrvaneGameCycleMgr::RemoveUpdate(PoolPhase current, const UpdateFn& update) {
  auto it = updates.find(current);
  if (it == updates.end() || !update) return;
  it->second.Remove(update.Identity());
}

void OrvaneGameCycleMgr::ClearUpdate(PoolPhase current) { updates.erase(current); }

void OrvaneGameCycleMgr::ClearAllUpdates() { updates.clear(); }

// ---- running -------------------------------------------------------------------------

void OrvaneGameCycleMgr::BeginFrom(PoolPhase beginPoint) {
  Restarted();
  // Tasks are broken while currentPhase still names the old phase. Phase and step are set
  // afterwards, so they override whatever an OnBreak callback did to them.
  BreakAllTasks();
  currentPhase = beginPoint;
  triggeredPath.reset();
  step = PhaseStep::PreStart;
  Restarted();
}

void OrvaneGameCycleMgr::Update(float delta) {
  deltaTime = delta;
  // The injected callback is set aside for this step and put back by the guard, also when the step
  // throws. Until then a nested Update() without a delta throws, unless a new callback has been
  // set.
  ElapseFn saved = std::move(injectedElapseFn);
  injectedElapseFn = nullptr;
  struct Restore {
    OrvaneGameCycleMgr& self;
    ElapseFn& saved;
    ~Restore() {
      // A callback set during the step is kept.
      if (!self.injectedElapseFn) self.injectedElapseFn = std::move(saved);
    }
  } restore{*this, saved};
  RunStep();
}

void OrvaneGameCycleMgr::Update() {
  if (!injectedElapseFn) throw InvalidOperationException(std::string(NO_DELTA_TIME_MESSAGE));
  deltaTime = injectedElapseFn();
  RunStep();
}

void OrvaneGameCycleMgr::SetGetTimeElapseFn(ElapseFn getFrameElapse) { injectedElapseFn = std::move(getFrameElapse); }

bool OrvaneGameCycleMgr::JumpToPhase(PoolPhase nextPhase, ChangePhaseFn onChangePhase, bool immediately) {
  if (forcePushPath) return false;
  if (immediately) {
    const PoolPhase left = currentPhase;
    Restarted();
    BreakAllTasks();
    if (onChangePhase) onChangePhase(left, nextPhase);
    // Breaks tasks that the change callback may have started, for example by a nested update.
    BreakAllTasks();
    currentPhase = nextPhase;
    triggeredPath.reset();
    step = PhaseStep::PreStart;
    Restarted();
    return true;
  }
  auto path = std::make_shared<ConditionPath>();
  path->name = std::string(FORCE_PATH_NAME);
  path->priority = std::numeric_limits<int32_t>::min();
  path->prev = currentPhase;
  path->next = nextPhase;
  path->condition = Condition([] { return true; });
  // The path removes itself once taken. It holds itself only weakly, so that
  // a path dropped unused does not keep itself alive.
  std::weak_ptr<ConditionPath> self = path;
  // ChangePhase holds its own pointer to the path while this runs, so removing the path from the
  // list does not destroy the callback in the middle of its call.
  path->onChangePhase = ChangePhaseFn([this, onChangePhase, self](PoolPhase left, PoolPhase entered) {
    // The path goes away after the caller's callback, also when that fails.
    struct RemoveTaken {
      OrvaneGameCycleMgr& cycle;
      const std::weak_ptr<ConditionPath>& self;
      ~RemoveTaken() {
        const PathPtr taken = self.lock();
        if (!taken) return;
        if (auto it = cycle.paths.find(taken->prev); it != cycle.paths.end()) std::erase(it->second, taken);
        if (cycle.forcePushPath == taken) cycle.forcePushPath.reset();
      }
    } removeTaken{*this, self};
    if (onChangePhase) onChangePhase(left, entered);
  });
  // The jump goes to the end of the current phase's list, so an earlier path whose condition holds
  // is taken before it.
  forcePushPath = path;
  // A phase without a path list of its own gets one, so that the jump can be
  // taken (and does not stay pending for ever).
  paths[currentPhase].push_back(std::move(path));
  return true;
}

// Phase, step, paths and schedules stay as they are, so a later update carries on from the same
// step.
void OrvaneGameCycleMgr::Shutdown() { BreakAllTasks(); }

void OrvaneGameCycleMgr::Reset() {
  Restarted();
  // Runs before the lists are cleared, so that anything an OnBreak callback adds to them is
  // cleared too.
  BreakAllTasks();
  schedules.clear();
  paths.clear();
  updates.clear();
  forcePushPath.reset();
  currentPhase = PoolPhase::Undefined;
  step = PhaseStep::Undefine;
  triggeredPath.reset();
  EventOnAllPrePhaseTaskComplete.Clear();
  EventOnAllPostPhaseTaskComplete.Clear();
  Restarted();
}

// ---- the step ------------------------------------------------------------------------

void OrvaneGameCycleMgr::RunStep() {
  switch (step) {
    case PhaseStep::Undefine: return;
    case PhaseStep::PreStart: StepPreStart(); return;
    case PhaseStep::PrePhase: StepWait(true); return;
    case PhaseStep::Phase: StepPhase(); return;
    case PhaseStep::PostStart: StepPostStart(); return;
    case PhaseStep::PostPhase: StepWait(false); return;
  }
}

void OrvaneGameCycleMgr::StepPreStart() {
  const uint64_t at = epoch;
  triggeredPath.reset();
  // Tasks can be left over when a schedule threw while they were being started: step was still
  // PreStart, so this update starts them all again.
  ReleaseTasksSilently();
  if (!StartTasks(true)) return;
  elapse = 0.0f;
  // Set before the push, so that an update nested in a task continues the wait and does not start
  // the tasks a second time.
  step = PhaseStep::PrePhase;
  const int running = PushTasks();
  if (epoch != at) return;
  if (running == 0) {
    EndPreWait();
    if (epoch != at) return;
  }
  // Read after the first push, so tasks that finished in it do not lengthen the wait.
  SetTimeLimit();
}

void OrvaneGameCycleMgr::StepWait(bool pre) {
  const uint64_t at = epoch;
  // Time is checked before the tasks are stepped, so a wait that has run out gives them no last
  // step.
  bool over = AdvanceTimeLimit();
  if (epoch != at) return;
  if (!over) {
    over = PushTasks() == 0;
    if (epoch != at) return;
  }
  if (!over) return;
  if (pre) {
    EndPreWait();
  } else {
    ChangePhase();
  }
}

void OrvaneGameCycleMgr::StepPhase() {
  const uint64_t at = epoch;
  const PoolPhase phase = currentPhase;
  if (auto it = updates.find(phase); it != updates.end()) {
    // An update may add, remove or clear updates while the chain runs; the copy is unaffected, and
    // the change counts from the next step.
    const Engine::Event<float> chain = it->second;  // the chain of this moment
    chain.Invoke(DeltaTime());
    if (epoch != at) return;
  }
  for (std::size_t i = 0;; ++i) {
    // The list is looked up again for each path, because a condition may change it and invalidate
    // iterators. The shared pointer keeps the path alive during its own condition.
    auto it = paths.find(phase);
    if (it == paths.end() || i >= it->second.size()) return;
    const PathPtr path = it->second[i];
    const bool taken = path->condition();
    if (epoch != at) return;
    if (taken) {
      // currentPhase stays the same until ChangePhase, so the tasks started next are those of the
      // phase being left.
      triggeredPath = path;
      step = PhaseStep::PostStart;
      return;
    }
  }
}

void OrvaneGameCycleMgr::StepPostStart() {
  const uint64_t at = epoch;
  ReleaseTasksSilently();
  if (!StartTasks(false)) return;
  elapse = 0.0f;
  step = PhaseStep::PostPhase;
  const int running = PushTasks();
  if (epoch != at) return;
  if (running == 0) {
    ChangePhase();
    if (epoch != at) return;
  }
  SetTimeLimit();
}

void OrvaneGameCycleMgr::EndPreWait() {
  const uint64_t at = epoch;
  // The step moves on only after the handlers return. If one throws, the next update finds the
  // wait over and raises the event again.
  EventOnAllPrePhaseTaskComplete.Invoke(currentPhase);
  if (epoch != at) return;
  step = PhaseStep::Phase;
}

void OrvaneGameCycleMgr::ChangePhase() {
  const uint64_t at = epoch;
  const PathPtr path = triggeredPath;
  const PoolPhase left = currentPhase;
  EventOnAllPostPhaseTaskComplete.Invoke(left);
  if (epoch != at || !path) return;
  // Phase and step are already the new ones when the callback runs, so an error in it leaves the
  // cycle ready to start the new phase, and a jump made from it starts there.
  step = PhaseStep::PreStart;
  currentPhase = path->next;
  if (path->onChangePhase) path->onChangePhase(left, path->next);
}

// ---- tasks ---------------------------------------------------------------------------

bool OrvaneGameCycleMgr::StartTasks(bool beforePhase) {
  const uint64_t at = epoch;
  for (std::size_t i = 0; i < schedules.size(); ++i) {
    // The copy keeps the schedule alive even if one of its callbacks removes it from the list.
    const std::shared_ptr<IPhaseSchedule> schedule = schedules[i];
    if (!schedule || !schedule->WorksIn(currentPhase)) continue;
    if (!(beforePhase ? schedule->StartBeforePhase() : schedule->StartAfterPhase())) continue;
    CycleTask task = schedule->GetTask();
    // After a restart the new task belongs to no wait; it is dropped before its first step.
    if (epoch != at) return false;
    CurrentTasks* record = CurrentTasks::GetNew();
    record->schedule = schedule;
    record->task = std::move(task);
    record->stepping = false;
    record->broken = false;
    tasks.push_back(record);
  }
  return epoch == at;
}

int OrvaneGameCycleMgr::PushTasks() {
  const uint64_t at = epoch;
  std::size_t i = 0;
  while (i < tasks.size() && epoch == at) {
    CurrentTasks* record = tasks[i];
    if (record->stepping) {  // a nested push: that task is in its own step
      ++i;
      continue;
    }
    record->stepping = true;
    bool more = false;
    try {
      more = record->task.Step();
    } catch (...) {
      // A task that throws stays in the list unless it was broken meanwhile, so the next push
      // steps it again.
      record->stepping = false;
      if (record->broken) Recycle(record);
      throw;
    }
    record->stepping = false;
    if (record->broken) {  // broken (and unlisted) while it ran
      Recycle(record);
      i = std::min(i, tasks.size());
      continue;
    }
    // Nested pushes may have removed other tasks and shifted this one, so its position is looked
    // up again. It must still be listed, since a record unlisted during its step is marked broken
    // and handled above.
    const auto found = std::find(tasks.begin(), tasks.end(), record);
    const auto pos = static_cast<std::size_t>(found - tasks.begin());
    if (more) {
      i = pos + 1;
      continue;
    }
    tasks.erase(found);
    // The record gives up its schedule in Recycle, so this copy keeps it alive for OnComplete. The
    // task is already unlisted, so the callback cannot break it as well.
    const std::shared_ptr<IPhaseSchedule> schedule = record->schedule;
    Recycle(record);
    schedule->OnComplete();
    i = std::min(pos, tasks.size());
  }
  // Tasks in the middle of their own step count too, so a nested push does not report the wait as
  // over while they run.
  return static_cast<int>(tasks.size());
}

void OrvaneGameCycleMgr::BreakAllTasks() {
  std::exception_ptr first;
  while (!tasks.empty()) {
    CurrentTasks* record = tasks.front();
    // Unlisted before OnBreak, so a nested break cannot report the same task twice.
    tasks.erase(tasks.begin());
    const std::shared_ptr<IPhaseSchedule> schedule = record->schedule;
    if (record->stepping) {
      record->broken = true;  // released by its push once its step returns
    } else {
      Recycle(record);
    }
    try {
      schedule->OnBreak();
    } catch (...) {
      // The remaining tasks still get their OnBreak; the first error is passed on once the list is
      // empty.
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

void OrvaneGameCycleMgr::ReleaseTasksSilently() {
  while (!tasks.empty()) {
    CurrentTasks* record = tasks.back();
    tasks.pop_back();
    if (record->stepping) {
      // Its step is still on the call stack, so destroying the task now would pull it away from
      // under itself; PushTasks recycles it on return.
      record->broken = true;
    } else {
      Recycle(record);
    }
  }
}

void OrvaneGameCycleMgr::Recycle(CurrentTasks* record) {
  // The task first: a task may still refer to its schedule while it ends.
  record->task = CycleTask();
  record->schedule.reset();
  record->stepping = false;
  record->broken = false;
  record->Release();
}

void OrvaneGameCycleMgr::SetTimeLimit() {
  float limit = 0.0f;
  for (const CurrentTasks* record : tasks) {
    const float max = record->schedule->MaxDuration();
    // The longest wait counts: durations of 3, 5 and 0 give a limit of 5.
    if (max > 0.0f && max > limit) limit = max;
  }
  elapseMax = limit;
}

bool OrvaneGameCycleMgr::AdvanceTimeLimit() {
  elapse += DeltaTime();
  // Reaching the limit exactly is not yet over. With a limit of 3 and updates of 0.5, the sixth
  // wait step reaches 3.0 and still pushes, and the seventh breaks the tasks.
  if (elapse > elapseMax) {
    BreakAllTasks();
    return true;
  }
  return false;
}

}  // namespace Orvane::Rules::Cycle
