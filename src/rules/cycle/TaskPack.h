#pragma once
// TaskPack<Tkey, T>: a task schedule made of a dictionary of schedules whose
// tasks run side by side.
//
// Its task, at its first step, starts a sub-task for every entry (in the
// dictionary's order); every step then steps each running sub-task once and
// calls OnComplete of the schedules whose sub-tasks finished. When none is
// left EventOnAllComplete is raised and the pack's task finishes (an empty
// pack finishes at its first step). Breaking the pack (OnBreak) calls
// OnBreak of every running sub-task's schedule, then raises EventOnAllBreak,
// and ends the pack's task.
//
// The dictionary (enumerated in insertion order, see InsertionOrderedMap)
// works as usual, except that Clear first breaks the running sub-tasks (the
// pack's task then finishes at its next step), Set only replaces an existing
// entry, and Get of a missing key gives null. Changing the dictionary does
// not change the sub-tasks already running.
//
// Main thread only.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "collections/InsertionOrderedMap.h"
#include "engine/Event.h"
#include "rules/cycle/CycleTask.h"
#include "rules/cycle/ITaskSchedule.h"

namespace Orvane::Rules::Cycle {

template <class Tkey, class T = ITaskSchedule>
  requires std::derived_from<T, ITaskSchedule>
class TaskPack : public virtual ITaskSchedule {
 public:
  using Map = VornTool::Collections::InsertionOrderedMap<Tkey, std::shared_ptr<T>>;

  Engine::Event<> EventOnAllComplete;
  Engine::Event<> EventOnAllBreak;

  TaskPack() = default;
  TaskPack(const TaskPack&) = delete;
  TaskPack& operator=(const TaskPack&) = delete;

  CycleTask GetTask() override { return Run(++run_); }
  void OnComplete() override {}
  void OnBreak() override {
    ++run_;  // the running task stops
    BreakRunning();
    EventOnAllBreak.Invoke();
  }

  // The sub-tasks running now.
  int CurrentTaskCount() const { return static_cast<int>(running_.size()); }

  // ---- the dictionary ----------------------------------------------------------
  int Count() const { return map_.Count(); }
  bool ContainsKey(const Tkey& key) const { return map_.ContainsKey(key); }
  // A key that is present raises ArgumentException.
  void Add(const Tkey& key, std::shared_ptr<T> value) { map_.Add(key, std::move(value)); }
  bool Remove(const Tkey& key) { return map_.Remove(key); }
  bool TryGetValue(const Tkey& key, std::shared_ptr<T>& value) const { return map_.TryGetValue(key, value); }
  // The schedule of the key, or null.
  std::shared_ptr<T> Get(const Tkey& key) const {
    const std::shared_ptr<T>* found = map_.Find(key);
    return found != nullptr ? *found : nullptr;
  }
  // Replaces the schedule of an existing key; false (and nothing added) for
  // a missing one.
  bool Set(const Tkey& key, std::shared_ptr<T> value) {
    std::shared_ptr<T>* found = map_.Find(key);
    if (found == nullptr) return false;
    *found = std::move(value);
    return true;
  }
  // Breaks the running sub-tasks, then empties the dictionary.
  void Clear() {
    BreakRunning();
    map_.Clear();
  }
  const Map& Entries() const { return map_; }

 private:
  struct Running {
    Tkey key;
    std::shared_ptr<T> schedule;
    CycleTask task;
  };

  CycleTask Run(uint64_t run) {
    running_.clear();
    for (const auto& [key, schedule] : map_) {
      if (schedule) running_.push_back(std::make_shared<Running>(Running{key, schedule, CycleTask()}));
    }
    for (std::size_t i = 0; i < running_.size(); ++i) {
      running_[i]->task = running_[i]->schedule->GetTask();
      if (run_ != run) co_return;
    }
    for (;;) {
      std::size_t i = 0;
      while (i < running_.size()) {
        const std::shared_ptr<Running> entry = running_[i];  // kept while it runs
        const bool more = entry->task.Step();
        if (run_ != run) co_return;
        if (more) {
          ++i;
          continue;
        }
        for (auto it = running_.begin(); it != running_.end(); ++it) {
          if (*it == entry) {
            i = static_cast<std::size_t>(it - running_.begin());
            running_.erase(it);
            entry->schedule->OnComplete();
            break;
          }
        }
        if (run_ != run) co_return;
      }
      if (running_.empty()) break;
      co_await CycleTask::NextStep{};
      if (run_ != run) co_return;
    }
    EventOnAllComplete.Invoke();
  }

  void BreakRunning() {
    while (!running_.empty()) {
      const std::shared_ptr<Running> entry = running_.front();
      running_.erase(running_.begin());
      entry->schedule->OnBreak();
    }
  }

  Map map_;
  std::vector<std::shared_ptr<Running>> running_;
  uint64_t run_ = 0;
};

}  // namespace Orvane::Rules::Cycle
