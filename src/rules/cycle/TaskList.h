#pragma once
// TaskList<T>: a task schedule made of a list of schedules that run one
// after the other.
//
// Its task starts the first schedule's task and steps it; when a sub-task
// finishes, its schedule's OnComplete runs and the next one starts within
// the same step; after the last one EventOnAllComplete is raised and the
// task finishes (an empty list finishes at its first step). Breaking the
// list (OnBreak) breaks the sub-task that runs (its OnBreak), raises
// EventOnBreak and ends the list's task: a later step of it does nothing.
//
// While a task of the list runs (from its first step until it finishes, is
// broken or is dropped), the list cannot be changed: every changing
// operation then fails with InvalidOperationException "Cannot change
// schedule while any task is working." and changes nothing.
//
// Main thread only.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Event.h"
#include "fixedmath/Exceptions.h"
#include "rules/cycle/CycleTask.h"
#include "rules/cycle/ITaskSchedule.h"

namespace Orvane::Rules::Cycle {

inline constexpr const char* TASK_WORKING_MESSAGE = "Cannot change schedule while any task is working.";

template <class T = ITaskSchedule>
  requires std::derived_from<T, ITaskSchedule>
class TaskList : public virtual ITaskSchedule {
 public:
  Engine::Event<> EventOnAllComplete;
  Engine::Event<> EventOnBreak;

  TaskList() = default;
  TaskList(const TaskList&) = delete;
  TaskList& operator=(const TaskList&) = delete;

  CycleTask GetTask() override { return Run(++run_); }
  void OnComplete() override {}
  void OnBreak() override {
    if (!working_) return;
    ++run_;  // the running task stops
    working_ = false;
    std::shared_ptr<T> current = std::move(current_);
    current_.reset();
    if (current) current->OnBreak();
    EventOnBreak.Invoke();
  }

  bool IsWorking() const { return working_; }
  // The schedule whose task runs now, or null.
  const std::shared_ptr<T>& Current() const { return current_; }

  int Count() const { return static_cast<int>(list_.size()); }
  const std::shared_ptr<T>& operator[](int index) const { return list_.at(Index(index, false)); }

  void Add(std::shared_ptr<T> item) {
    CheckIdle();
    list_.push_back(std::move(item));
  }
  void Insert(int index, std::shared_ptr<T> item) {
    CheckIdle();
    list_.insert(list_.begin() + static_cast<std::ptrdiff_t>(Index(index, true)), std::move(item));
  }
  void RemoveAt(int index) {
    CheckIdle();
    list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(Index(index, false)));
  }
  bool Remove(const std::shared_ptr<T>& item) {
    CheckIdle();
    for (auto it = list_.begin(); it != list_.end(); ++it) {
      if (*it == item) {
        list_.erase(it);
        return true;
      }
    }
    return false;
  }
  // Replaces the entry; null removes it.
  void Set(int index, std::shared_ptr<T> item) {
    CheckIdle();
    const std::size_t at = Index(index, false);
    if (item) {
      list_[at] = std::move(item);
    } else {
      list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }
  void Clear() {
    CheckIdle();
    list_.clear();
  }

 private:
  // Clears the working flag when the run ends in any way, unless a newer run
  // has begun meanwhile.
  struct Working {
    TaskList& list;
    uint64_t run;
    ~Working() {
      if (list.run_ == run) {
        list.working_ = false;
        list.current_.reset();
      }
    }
  };

  CycleTask Run(uint64_t run) {
    working_ = true;
    Working working{*this, run};
    for (std::size_t i = 0; i < list_.size(); ++i) {
      std::shared_ptr<T> schedule = list_[i];
      if (!schedule) continue;
      current_ = schedule;
      CycleTask sub = schedule->GetTask();
      if (run_ != run) co_return;
      for (;;) {
        const bool more = sub.Step();
        if (run_ != run) co_return;
        if (!more) break;
        co_await CycleTask::NextStep{};
        if (run_ != run) co_return;
      }
      current_.reset();
      schedule->OnComplete();
      if (run_ != run) co_return;
    }
    working_ = false;
    EventOnAllComplete.Invoke();
  }

  void CheckIdle() const {
    if (working_) throw InvalidOperationException(TASK_WORKING_MESSAGE);
  }
  std::size_t Index(int index, bool end) const {
    const int limit = static_cast<int>(list_.size()) + (end ? 1 : 0);
    if (index < 0 || index >= limit) throw ArgumentOutOfRangeException("index");
    return static_cast<std::size_t>(index);
  }

  std::vector<std::shared_ptr<T>> list_;
  std::shared_ptr<T> current_;
  uint64_t run_ = 0;
  bool working_ = false;
};

}  // namespace Orvane::Rules::Cycle
