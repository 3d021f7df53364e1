/*
 * Drives cycle tasks by hand, one Step at a time, and compares a shared journal of what ran with
 * an exact string, so the order of events is checked as well as their number. Schedules come from
 * IngameTaskTools or from Probe, whose journal entries read name#n for step n, name+ for
 * completion and name! for a break. The manager, the list and the pack are then tested as owners
 * that step those schedules. A task reports true while it has more to do and false once it has
 * ended. The journal is declared before the objects whose callbacks refer to it, so it outlives
 * them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fixedmath/Exceptions.h"
#include "rules/cycle/CycleProbe.h"
#include "rules/cycle/CycleTask.h"
#include "rules/cycle/IngameTaskTools.h"
#include "rules/cycle/TaskList.h"
#include "rules/cycle/TaskMgr.h"
#include "rules/cycle/TaskPack.h"

namespace {

using namespace CycleTest;
using Orvane::Rules::Cycle::ITaskSchedule;
using Orvane::Rules::Cycle::TaskList;
using Orvane::Rules::Cycle::TaskMgr;
using Orvane::Rules::Cycle::TaskPack;

// ---- tasks -----------------------------------------------------------------------------

CycleTask Countdown(Journal& journal, int steps) {
  // The loop suspends steps - 1 times and the last step falls through to "end". With 3 steps the
  // journal gets c1, then c2, then end; with 1 or less the loop is skipped and the first step
  // already ends the task.
  for (int i = 1; i < steps; ++i) {
    journal.Add("c" + std::to_string(i));
    co_await CycleTask::NextStep{};
  }
  journal.Add("end");
}

CycleTask Failing() {
  // Suspends first so that the error comes out of the second step, when the task is already under
  // way, and not out of the first.
  co_await CycleTask::NextStep{};
  throw Orvane::ArgumentException("task");
}

TEST(CycleTaskTest, ACoroutineRunsNothingBeforeItsFirstStepAndEndsWithFalse) {
  Journal journal;
  CycleTask task = Countdown(journal, 3);
  // Creating the coroutine must not run its body: c1 may appear only after the first Step.
  EXPECT_TRUE(journal.lines.empty());
  EXPECT_TRUE(task.Step());
  EXPECT_TRUE(task.Step());
  EXPECT_FALSE(task.Step());
  // Stepping an ended task is allowed: it gives false again and adds nothing, so the journal still
  // holds a single end.
  EXPECT_FALSE(task.Step());
  EXPECT_EQ(journal.Joined(), "c1 c2 end");
}

TEST(CycleTaskTest, EmptyAndFunctionTasks) {
  CycleTask empty;
  EXPECT_FALSE(empty.Step());
  int calls = 0;
  // A function task calls its function once per step and passes the result on: the first call
  // makes 1 < 2, true, and the second 2 < 2, false.
  CycleTask twice([&calls] { return ++calls < 2; });
  EXPECT_TRUE(twice.Step());
  EXPECT_FALSE(twice.Step());
  EXPECT_EQ(calls, 2);
}

TEST(CycleTaskTest, AnErrorInACoroutineReachesTheCallerAndEndsIt) {
  CycleTask task = Failing();
  EXPECT_TRUE(task.Step());
  EXPECT_THROW(task.Step(), Orvane::ArgumentException);
  // The error is reported once. After it the task counts as ended, so a further step returns false
  // instead of throwing again.
  EXPECT_FALSE(task.Step());
}

// ---- schedule makers -----------------------------------------------------------------------

TEST(IngameTaskToolsTest, PlainScheduleHoldsItsValuesAndDefaultsToThreeSeconds) {
  Journal journal;
  auto plain = IngameTaskTools::ToPhaseSchedule(PoolPhase::Strike, true, false, [&] { journal.Add("done"); },
                                                [&] { journal.Add("broken"); });
  EXPECT_EQ(plain->WorkingPhase(), PoolPhase::Strike);
  EXPECT_TRUE(plain->StartBeforePhase());
  EXPECT_FALSE(plain->StartAfterPhase());
  EXPECT_EQ(plain->MaxDuration(), 3.0f);
  // Without getTask a task finishes at its first step.
  CycleTask task = plain->GetTask();
  EXPECT_FALSE(task.Step());
  // The schedule does not call these by itself when its task ends; whoever runs it must report the
  // completion or the break, as the test does here by hand.
  plain->OnComplete();
  plain->OnBreak();
  EXPECT_EQ(journal.Joined(), "done broken");
  auto decorator = std::make_shared<IngameTaskTools::IngameScheduleDecorator>();
  EXPECT_EQ(decorator->MaxDuration(), 3.0f);
  EXPECT_EQ(decorator->WorkingPhase(), PoolPhase::Undefined);
}

TEST(IngameTaskToolsTest, FunctionScheduleAsksItsCallbacksAtEveryRead) {
  PoolPhase phase = PoolPhase::Aim;
  bool before = false;
  float max = 1.5f;
  // The lambdas capture the locals by reference, so the assignments below change what the same
  // schedule answers without it being built again.
  auto asked = IngameTaskTools::ToPhaseSchedule([&] { return phase; }, [&] { return before; }, [] { return true; }, {},
                                                {}, {}, [&] { return max; });
  EXPECT_EQ(asked->WorkingPhase(), PoolPhase::Aim);
  EXPECT_EQ(asked->MaxDuration(), 1.5f);
  phase = PoolPhase::Parse;
  before = true;
  // Zero is a real answer from the callback and must come back as 0, not be taken for a missing
  // value and replaced by the default of 3 seconds.
  max = 0.0f;
  EXPECT_EQ(asked->WorkingPhase(), PoolPhase::Parse);
  EXPECT_TRUE(asked->StartBeforePhase());
  EXPECT_TRUE(asked->StartAfterPhase());
  EXPECT_EQ(asked->MaxDuration(), 0.0f);

  // With no callbacks set, each getter must fall back to a default instead of calling an empty
  // std::function, which would throw.
  IngameTaskTools::IngameScheduleFuncDecorator missing;
  EXPECT_EQ(missing.WorkingPhase(), PoolPhase::Undefined);
  EXPECT_FALSE(missing.StartBeforePhase());
  EXPECT_FALSE(missing.StartAfterPhase());
  EXPECT_EQ(missing.MaxDuration(), 3.0f);
}

TEST(IngameTaskToolsTest, AddAppendsTheScheduleAndNeverEndNeverEnds) {
  Orvane::Rules::Cycle::PhaseScheduleList list;
  auto first = IngameTaskTools::Add(list, PoolPhase::Aim, true, false);
  auto second = IngameTaskTools::Add(list, [] { return PoolPhase::Parse; }, [] { return false; },
                                     [] { return true; });
  // Stops the test on a wrong size, because the lines below index into the list.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], first);
  EXPECT_EQ(list[1], second);
  EXPECT_EQ(list[1]->WorkingPhase(), PoolPhase::Parse);
  CycleTask never = IngameTaskTools::NeverEndTask()->GetTask();
  // A hundred steps stand in for never ending; ASSERT leaves at the first false instead of
  // reporting each later step too.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(never.Step());
  auto plain = IngameTaskTools::ToTaskSchedule({});
  EXPECT_FALSE(plain->GetTask().Step());
}

// ---- TaskMgr -------------------------------------------------------------------------------

TEST(TaskMgrTest, RunsOneScheduleAtATime) {
  Journal journal;
  TaskMgr mgr;
  auto a = Probe(journal, "a", PoolPhase::Undefined, false, false, 3);
  auto b = Probe(journal, "b", PoolPhase::Undefined, false, false, 2);
  mgr.Begin(a, true);  // stepped once at once
  mgr.Update();
  // Passing false leaves b unstepped here, so b#1 appears only at the next Update. The break of a
  // is journaled before it, giving a#1 a#2 a! b#1.
  mgr.Begin(b, false);  // breaks a
  EXPECT_EQ(mgr.Current(), b);
  mgr.Update();
  mgr.Update();
  EXPECT_FALSE(mgr.IsRunning());
  // The second step of b already completed it and left the manager idle, so this Update must add
  // nothing after b+.
  mgr.Update();
  EXPECT_EQ(journal.Joined(), "a#1 a#2 a! b#1 b#2 b+");
  mgr.Begin(a, false);
  mgr.Break();
  mgr.Break();
  EXPECT_EQ(journal.lines.back(), "a!");
  EXPECT_FALSE(mgr.IsRunning());
}

TEST(TaskMgrTest, ABreakFromInsideTheTaskTakesEffectAtOnce) {
  Journal journal;
  TaskMgr mgr;
  auto self = std::make_shared<IngameTaskTools::TaskSchedule>();
  // The function breaks the manager while the manager is still inside Begin, stepping this very
  // task. Its return value of true asks to go on, but the break must win: onBreak runs once and
  // the later Update makes no second step.
  self->getTask = [&] {
    return CycleTask([&] {
      journal.Add("step");
      mgr.Break();
      return true;
    });
  };
  self->onBreak = [&] { journal.Add("broken"); };
  mgr.Begin(self, true);
  mgr.Update();
  EXPECT_EQ(journal.Joined(), "step broken");
  EXPECT_FALSE(mgr.IsRunning());
}

// ---- TaskList ------------------------------------------------------------------------------

TEST(TaskListTest, RunsItsSchedulesOneAfterTheOther) {
  Journal journal;
  auto list = std::make_shared<TaskList<>>();
  list->Add(Probe(journal, "a", PoolPhase::Undefined, false, false, 2));
  list->Add(Probe(journal, "b", PoolPhase::Undefined, false, false, 1));
  list->Add(Probe(journal, "c", PoolPhase::Undefined, false, false, 2));
  list->EventOnAllComplete.Add(nullptr, [&] { journal.Add("all"); });
  CycleTask task = list->GetTask();
  // GetTask alone does not put the list to work; that starts with the first step, which matters
  // because a working list refuses changes.
  EXPECT_FALSE(list->IsWorking());
  EXPECT_TRUE(task.Step());
  EXPECT_TRUE(list->IsWorking());
  EXPECT_TRUE(task.Step());  // a ends, b ends within the same step, c starts
  EXPECT_FALSE(task.Step());
  EXPECT_EQ(journal.Joined(), "a#1 a#2 a+ b#1 b+ c#1 c#2 c+ all");
  EXPECT_FALSE(list->IsWorking());
}

// One kind of change to a list. The change is a plain function pointer, so only lambdas without
// captures fit, and the name becomes part of the test's name.
struct ListChange {
  const char* name;
  void (*change)(TaskList<>&);
};

class TaskListLockTest : public ::testing::TestWithParam<ListChange> {};

TEST_P(TaskListLockTest, CannotBeChangedWhileATaskRuns) {
  Journal journal;
  TaskList<> list;
  // Probes given 0 stay running after their first step, which keeps the list at work while the
  // change is tried.
  list.Add(Probe(journal, "a", PoolPhase::Undefined, false, false, 0));
  list.Add(Probe(journal, "b", PoolPhase::Undefined, false, false, 0));
  CycleTask task = list.GetTask();
  ASSERT_TRUE(task.Step());
  // Caught by hand instead of with EXPECT_THROW, because the message is checked too.
  try {
    GetParam().change(list);
    FAIL() << "no error";
  } catch (const Orvane::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "Cannot change schedule while any task is working.");
  }
  // The refused change must have left both entries in place.
  EXPECT_EQ(list.Count(), 2);
  // Once broken, it can be changed again.
  list.OnBreak();
  // The same change must now go through; an exception here would fail the test.
  GetParam().change(list);
}

// The indexes 0 and 1 used by these changes are valid because the test fills the list with two
// entries first.
INSTANTIATE_TEST_SUITE_P(
    Changes, TaskListLockTest,
    ::testing::Values(ListChange{"Add", [](TaskList<>& l) { l.Add(IngameTaskTools::ToTaskSchedule({})); }},
                      ListChange{"Insert", [](TaskList<>& l) { l.Insert(0, IngameTaskTools::ToTaskSchedule({})); }},
                      ListChange{"RemoveAt", [](TaskList<>& l) { l.RemoveAt(0); }},
                      ListChange{"Remove", [](TaskList<>& l) { l.Remove(l[0]); }},
                      ListChange{"Set", [](TaskList<>& l) { l.Set(1, IngameTaskTools::ToTaskSchedule({})); }},
                      ListChange{"SetNullRemoves", [](TaskList<>& l) { l.Set(1, nullptr); }},
                      ListChange{"Clear", [](TaskList<>& l) { l.Clear(); }}),
    [](const ::testing::TestParamInfo<ListChange>& p) { return std::string(p.param.name); });

TEST(TaskListTest, SetWithNullRemovesTheEntry) {
  TaskList<> list;
  list.Add(IngameTaskTools::ToTaskSchedule({}));
  auto kept = IngameTaskTools::ToTaskSchedule({});
  list.Add(kept);
  list.Set(0, nullptr);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0], kept);
  // After the removal the only valid index is 0. Set at index 1, equal to the count, throws, so
  // Set cannot be used to append.
  EXPECT_THROW(list.Set(1, kept), Orvane::ArgumentOutOfRangeException);
}

TEST(TaskListTest, BreakingBreaksTheCurrentSubTaskAndEndsTheRun) {
  Journal journal;
  TaskList<> list;
  list.Add(Probe(journal, "a", PoolPhase::Undefined, false, false, 1));
  list.Add(Probe(journal, "b", PoolPhase::Undefined, false, false, 0));
  list.Add(Probe(journal, "c", PoolPhase::Undefined, false, false, 1));
  list.EventOnBreak.Add(nullptr, [&] { journal.Add("list!"); });
  CycleTask task = list.GetTask();
  // One step runs a to its end and starts b, which stays running. The break therefore reaches b
  // alone: a has completed, c has not started, and the list's own event follows that of b.
  task.Step();
  list.OnBreak();
  EXPECT_FALSE(task.Step());  // nothing more runs
  EXPECT_EQ(journal.Joined(), "a#1 a+ b#1 b! list!");
  EXPECT_FALSE(list.IsWorking());
}

TEST(TaskListTest, AnEmptyListCompletesAtItsFirstStep) {
  TaskList<> list;
  int all = 0;
  list.EventOnAllComplete.Add(nullptr, [&all] { ++all; });
  CycleTask task = list.GetTask();
  // With nothing to run, the first step itself raises the completion event, once, and ends the
  // task.
  EXPECT_FALSE(task.Step());
  EXPECT_EQ(all, 1);
}

// ---- TaskPack ------------------------------------------------------------------------------

TEST(TaskPackTest, RunsItsSchedulesSideBySide) {
  Journal journal;
  TaskPack<std::string> pack;
  pack.Add("x", Probe(journal, "x", PoolPhase::Undefined, false, false, 3));
  pack.Add("y", Probe(journal, "y", PoolPhase::Undefined, false, false, 1));
  pack.Add("z", Probe(journal, "z", PoolPhase::Undefined, false, false, 2));
  pack.EventOnAllComplete.Add(nullptr, [&] { journal.Add("all"); });
  CycleTask task = pack.GetTask();
  // Each step visits the running entries once, in the order they were added here, and a finished
  // one drops out. Step 1 ends y and leaves 2, step 2 ends z and leaves 1, step 3 ends x and
  // raises the completion event.
  EXPECT_TRUE(task.Step());
  EXPECT_EQ(pack.CurrentTaskCount(), 2);
  EXPECT_TRUE(task.Step());
  EXPECT_EQ(pack.CurrentTaskCount(), 1);
  EXPECT_FALSE(task.Step());
  EXPECT_EQ(journal.Joined(), "x#1 y#1 y+ z#1 x#2 z#2 z+ x#3 x+ all");
}

TEST(TaskPackTest, DictionaryOperations) {
  TaskPack<int> pack;
  auto a = IngameTaskTools::ToTaskSchedule({});
  auto b = IngameTaskTools::ToTaskSchedule({});
  pack.Add(1, a);
  // Adding under a key already in use throws and leaves the first schedule there; replacing is the
  // job of Set.
  EXPECT_THROW(pack.Add(1, b), Orvane::ArgumentException);
  EXPECT_EQ(pack.Get(2), nullptr);   // a missing key reads as none
  EXPECT_FALSE(pack.Set(2, b));      // writing only replaces
  EXPECT_FALSE(pack.ContainsKey(2));
  EXPECT_TRUE(pack.Set(1, b));
  EXPECT_EQ(pack.Get(1), b);
  EXPECT_TRUE(pack.Remove(1));
  EXPECT_EQ(pack.Count(), 0);
}

TEST(TaskPackTest, BreakingAndClearingBreakTheRunningSubTasks) {
  Journal journal;
  TaskPack<int> pack;
  pack.Add(1, Probe(journal, "a", PoolPhase::Undefined, false, false, 0));
  pack.Add(2, Probe(journal, "b", PoolPhase::Undefined, false, false, 1));
  pack.Add(3, Probe(journal, "c", PoolPhase::Undefined, false, false, 0));
  pack.EventOnAllBreak.Add(nullptr, [&] { journal.Add("pack!"); });
  pack.EventOnAllComplete.Add(nullptr, [&] { journal.Add("all"); });
  {
    // The inner scope destroys this first task before the pack is asked for another one.
    CycleTask task = pack.GetTask();
    task.Step();
    pack.OnBreak();
    EXPECT_FALSE(task.Step());
  }
  // The completed b gets no break, the pack's event comes after those of its parts, and a broken
  // run does not raise "all".
  EXPECT_EQ(journal.Joined(), "a#1 b#1 b+ c#1 a! c! pack!");
  journal.Clear();
  // A pack that was broken keeps its entries and can run again from the start, b included.
  CycleTask again = pack.GetTask();
  again.Step();
  pack.Clear();  // breaks the running ones first; the pack then has nothing left
  EXPECT_EQ(pack.Count(), 0);
  EXPECT_EQ(pack.CurrentTaskCount(), 0);
  // Unlike OnBreak, clearing breaks the parts without raising "pack!", and the run ends as a
  // completed one, with "all".
  EXPECT_FALSE(again.Step());
  EXPECT_EQ(journal.Joined(), "a#1 b#1 b+ c#1 a! c! all");
}

}  // namespace
