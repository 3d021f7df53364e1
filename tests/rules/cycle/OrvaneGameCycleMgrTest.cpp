/*
 * Drives the phase machine by hand, one Update at a time, and compares a journal of what ran with
 * the expected text. BeginFrom puts the machine at PreStart; from there it waits for pre-phase
 * tasks, runs the phase's update and tests its paths, waits for post-phase tasks and enters the
 * next phase. Probe tasks, event listeners, updates and path callbacks write to the same journal,
 * so one string shows their order relative to one another. The later groups cover path and update
 * editing, time limits, jumps, and callbacks that restart the machine or throw.
 */
#include "rules/cycle/OrvaneGameCycleMgr.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "fixedmath/Exceptions.h"
#include "rules/cycle/CycleProbe.h"

namespace {

using namespace CycleTest;
using Condition = OrvaneGameCycleMgr::Condition;
using ChangePhaseFn = OrvaneGameCycleMgr::ChangePhaseFn;
using UpdateFn = OrvaneGameCycleMgr::UpdateFn;

// A cycle whose events, updates and path changes all write to one journal.
class CycleFixture : public ::testing::Test {
 protected:
  // Listening to both events puts a marker in the journal at the end of each wait: "pre:Aim" means
  // the pre-phase wait is over, "post:Aim" that the post-phase wait is over and the phase is about
  // to be left.
  CycleFixture() {
    cycle.EventOnAllPrePhaseTaskComplete.Add(this, [this](PoolPhase p) { journal.Add("pre:" + Phase(p)); });
    cycle.EventOnAllPostPhaseTaskComplete.Add(this, [this](PoolPhase p) { journal.Add("post:" + Phase(p)); });
  }
  static std::string Phase(PoolPhase p) { return std::string(Orvane::Rules::Cycle::ToString(p)); }

  UpdateFn Logger(const std::string& name) {
    return UpdateFn([this, name](float) { journal.Add(name); });
  }
  // Logs the phase left and the phase entered. Its place after "post:" in the journals shows that
  // the callback runs once the post wait is done.
  ChangePhaseFn ChangeLogger() {
    return ChangePhaseFn([this](PoolPhase a, PoolPhase b) { journal.Add("change:" + Phase(a) + ">" + Phase(b)); });
  }
  // Runs n steps and names the step the machine stands in after each.
  std::string Steps(int n, float dt = 0.25f) {
    std::string all;
    for (int i = 0; i < n; ++i) {
      // The step is read after the update, so a name tells where the machine has arrived, not
      // which step it has just carried out. From PreStart, a phase without tasks therefore yields
      // "Phase" first.
      cycle.Update(dt);
      all += (all.empty() ? "" : " ") + std::string(Name(cycle.CurrentStep()));
    }
    return all;
  }

  // The journal is declared before the cycle, so it is built first and destroyed last. Callbacks
  // stored in the cycle refer to it and must not outlive it.
  Journal journal;
  OrvaneGameCycleMgr cycle;
};

// ---- the step machine's order ---------------------------------------------------------

struct PaceCase {
  const char* name;
  // A count of 0 could not stand for "no task", because Probe takes 0 as a task that doesn't
  // finish by itself; hence -1.
  int beforeSteps;  // -1: no pre-phase task
  int afterSteps;   // -1: no post-phase task
  const char* steps;
  const char* journal;
};

class CyclePaceTest : public CycleFixture, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(CyclePaceTest, WalksPreStartPrePhasePhasePostStartPostPhaseInOrder) {
  const PaceCase& c = GetParam();
  if (c.beforeSteps >= 0) cycle.Schedules().push_back(Probe(journal, "pre", PoolPhase::Aim, true, false, c.beforeSteps));
  if (c.afterSteps >= 0) cycle.Schedules().push_back(Probe(journal, "post", PoolPhase::Aim, false, true, c.afterSteps));
  // The condition holds from the start, so the machine spends just one update in Phase and the
  // remaining steps come from the tasks.
  cycle.AddPath(PoolPhase::Aim, PoolPhase::Strike, Condition([] { return true; }), ChangeLogger());
  cycle.SetUpdate(PoolPhase::Aim, Logger("update"));
  cycle.BeginFrom(PoolPhase::Aim);
  // Each wait costs at least one update, its start step, even when there is no task, and Phase
  // adds one more. Counts of 2 and 3 give 2 + 3 + 1 = 6 updates, ending at PreStart of the next
  // phase.
  const int count = std::max(c.beforeSteps, 1) + std::max(c.afterSteps, 1) + 1;
  EXPECT_EQ(Steps(count), c.steps);
  EXPECT_EQ(cycle.CurrentPhase(), PoolPhase::Strike);
  EXPECT_EQ(journal.Joined(), c.journal);
}

// LongerTasks traced: update 1 pushes pre#1 and waits in PrePhase, update 2 finishes the task and
// reaches Phase, update 3 runs the phase's update and takes the path, updates 4 and 5 push post#1
// and post#2, and update 6 finishes with post#3 and enters Strike at PreStart.
INSTANTIATE_TEST_SUITE_P(
    Tasks, CyclePaceTest,
    ::testing::Values(
        // Without tasks a phase costs three steps and its update runs once.
        PaceCase{"NoTasks", -1, -1, "Phase PostStart PreStart", "pre:Aim update post:Aim change:Aim>Strike"},
        // Tasks finishing at their first step complete inside the start steps.
        PaceCase{"OneStepTasks", 1, 1, "Phase PostStart PreStart",
                 "pre#1 pre+ pre:Aim update post#1 post+ post:Aim change:Aim>Strike"},
        PaceCase{"LongerTasks", 2, 3, "PrePhase Phase PostStart PostPhase PostPhase PreStart",
                 "pre#1 pre#2 pre+ pre:Aim update post#1 post#2 post#3 post+ post:Aim change:Aim>Strike"},
        PaceCase{"OnlyAfter", -1, 2, "Phase PostStart PostPhase PreStart",
                 "pre:Aim update post#1 post#2 post+ post:Aim change:Aim>Strike"}),
    [](const ::testing::TestParamInfo<PaceCase>& p) { return std::string(p.param.name); });

TEST_F(CycleFixture, ANewManagerIsIdleUntilBeginFrom) {
  // The undefined phase gets an update and a path that holds, so staying idle must come from the
  // Undefine step itself and not from a lack of work.
  cycle.SetUpdate(PoolPhase::Undefined, Logger("update"));
  cycle.AddPath(PoolPhase::Undefined, PoolPhase::Aim, Condition([] { return true; }));
  EXPECT_EQ(Steps(3), "Undefine Undefine Undefine");
  EXPECT_TRUE(journal.lines.empty());
  EXPECT_EQ(cycle.CurrentPhase(), PoolPhase::Undefined);
}

TEST_F(CycleFixture, ThePathTakenInPhaseChangesThePhaseOnlyAfterThePostWait) {
  cycle.Schedules().push_back(Probe(journal, "post", PoolPhase::Aim, false, true, 2));
  cycle.AddPath(PoolPhase::Aim, PoolPhase::Strike, Condition([] { return true; }), {}, "go", 7);
  cycle.BeginFrom(PoolPhase::Aim);
  // PreStart counts as between phases although CurrentPhase is already Aim.
  EXPECT_TRUE(cycle.IsBetweenPhase());
  cycle.Update(0.0f);
  EXPECT_TRUE(cycle.IsInPhase());
  cycle.Update(0.0f);
  // Taking a path only records it. The record stays readable through the post wait, while
  // CurrentPhase still names the phase being left.
  ASSERT_NE(cycle.TriggeredPath(), nullptr);
  EXPECT_EQ(cycle.TriggeredPath()->name, "go");
  EXPECT_EQ(cycle.TriggeredPath()->priority, 7);
  cycle.Update(0.0f);  // PostStart: first push
  EXPECT_EQ(cycle.CurrentPhase(), PoolPhase::Aim);
  EXPECT_EQ(cycle.CurrentTaskCount(), 1);
  cycle.Update(0.0f);  // PostPhase: second push finishes the task
  EXPECT_EQ(cycle.CurrentPhase(), PoolPhase::Strike);
  EXPECT_EQ(cycle.CurrentStep(), Step::PreStart);
  cycle.Update(0.0f);  // the new phase's PreStart clears the taken path
  EXPECT_EQ(cycle.TriggeredPath(), nullptr);
}

TEST_F(CycleFixture, APhaseWithoutPathsIsTerminalAndKeepsCallingItsUpdate) {
  int updates = 0;
  cycle.SetUpdate(PoolPhase::GameOver, UpdateFn([&updates](float) { ++updates; }));
  cycle.BeginFrom(PoolPhase::GameOver);
  EXPECT_EQ(Steps(5), "Phase Phase Phase Phase Phase");
  // Five updates give four calls: the first one is spent on PreStart, which moves on to Phase
  // without running the phase's update.
  EXPECT_EQ(updates, 4);
}

// ---- paths ---------------------------------------------------------------------------

TEST_F(CycleFixture, PathsAreTestedInInsertionOrderWhateverTheirPriority) {
  bool first = false;
  bool second = true;
  cycle.AddPath(PoolPhase::Aim, PoolPhase::TurnEnding,
                Condition([&] { journal.Add("ask:first"); return first; }), ChangeLogger(), "low", -100);
  cycle.AddPath(PoolPhase::Aim, PoolPhase::Strike,
                Condition([&] { journal.Add("ask:second"); return second; }), ChangeLogger(), "high", 100);
  cycle.BeginFrom(PoolPhase::Aim);
  // This update only passes PreStart, where no condition is asked. Clearing the journal afterwards
  // removes "pre:Aim", so the comparison starts with the path tests.
  cycle.Update(0.0f);
  journal.Clear();
  first = true;
  cycle.Update(0.0f);  // both hold: the one added first wins, the later one is not asked
  cycle.Update(0.0f);
  EXPECT_EQ(journal.Joined(), "ask:first post:Aim change:Aim>TurnEnding");
  EXPECT_EQ(cycle.CurrentPhase(), PoolPhase::TurnEnding);
}

TEST_F(CycleFixture, WithoutATrueConditionTheMachineStaysInPhaseAndAsksEveryStep) {
  int asked = 0;
  cycle.AddPath(PoolPhase::Aim, PoolPhase::Strike, Condition([&asked] { ++asked; return false; }));
  cycle.BeginFrom(PoolPhase::Aim);
  EXPECT_EQ(Steps(4), "Phase Phase Phase Phase");
  // Conditions are asked only in Phase, so the PreStart update leaves three questions for four
  // updates.
  EXPECT_EQ(asked, 3);
}

TEST_F(CycleFixture, TheUpdateRunsOnceBeforeAPathThatHoldsAtTheFirstPhaseStep) {
  bool flag = false;
  // The update sets the flag that the condition reads. The path is taken in the same step only
  // because the update runs before the paths are tested; in the reverse order a second "update"
  // would appear.
  cycle.SetUpdate(PoolPhase::Aim, UpdateFn([&](float) { journal.Add("update"); flag = true; }));
  cycle.AddPath(PoolPhase::Aim, PoolPhase::Strike, Condition([&flag] { return flag; }), ChangeLogger());
  cycle.BeginFrom(PoolPhase::Aim);
  Steps(3);
  EXPECT_EQ(journal.Joined(), "pre:Aim update post:Aim change:Aim>Strike");
}

TEST_F(CycleFixture, AddPathWithoutAConditionAddsNothing) {
  cycle.AddPath(PoolPhase::Aim, PoolPhase::Strike, Condition());
  // A Condition wrapped around an empty function counts as empty too. Were it accepted, testing
  // the path would call an empty std::function, which throws.
  cycle.AddPath(PoolPhase::Aim, PoolPhase::Strike, Condition(std::function<bool()>()));
  EXPECT_EQ(cycle.PathCount(), 0);
}

struct RemoveCase {
  const char* name;
  // Applies the removal to a cycle holding the paths below; returns its result.
  bool (*remove)(OrvaneGameCycleMgr&, const Condition& a, const Condition& b);
  // What the removal reports. The ClearPath family is used without a result, so those cases return
  // true themselves and rely on the count and the lookup string.
  bool result;
  int pathsLeft;
  // The conditions still found by name, in the order of the lookup below.
  const char* found;
};

// Each case starts from the same four paths. They share sources, targets, names and conditions in
// different mixes, so a removal that ignores one part of its key takes away too many.
class CycleRemoveTest : public ::testing::TestWithParam<RemoveCase> {};

// Paths: Aim->Strike "x" (a), Aim->Strike "y" (b), Aim->TurnEnding "x" (a),
// Rolling->Strike "x" (b).
TEST_P(CycleRemoveTest, RemovesExactlyTheMatchingPaths) {
  const RemoveCase& c = GetParam();
  OrvaneGameCycleMgr cycle;
  // The bodies of a and b are identical on purpose. Conditions compare by the callback they hold,
  // not by what it does, and copies of one Condition stay equal, which is what removal by
  // condition depends on.
  const Condition a([] { return false; });
  const Condition b([] { return false; });
  cycle.AddPath(PoolPhase::Aim, PoolPhase::Strike, a, {}, "x");
  cycle.AddPath(PoolPhase::Aim, PoolPhase::Strike, b, {}, "y");
  cycle.AddPath(PoolPhase::Aim, PoolPhase::TurnEnding, a, {}, "x");
  cycle.AddPath(PoolPhase::Rolling, PoolPhase::Strike, b, {}, "x");
  EXPECT_EQ(c.remove(cycle, a, b), c.result);
  EXPECT_EQ(cycle.PathCount(), c.pathsLeft);
  struct Lookup {
    PoolPhase prev, next;
    const char* name;
    char tag;
  };
  const Lookup lookups[] = {{PoolPhase::Aim, PoolPhase::Strike, "x", 'a'},
                            {PoolPhase::Aim, PoolPhase::Strike, "y", 'b'},
                            {PoolPhase::Aim, PoolPhase::TurnEnding, "x", 'a'},
                            {PoolPhase::Rolling, PoolPhase::Strike, "x", 'b'}};
  std::string found;
  for (const Lookup& l : lookups) {
    Condition got;
    const bool has = cycle.TryGetPathCondition(l.prev, l.next, l.name, got);
    // A failed lookup must leave the output empty; it is declared anew for each lookup, so no
    // earlier hit can hide a miss.
    EXPECT_EQ(has, static_cast<bool>(got));
    if (!has) {
      // A dash keeps the position of a missing path, so "a-ab" says that only the second of the
      // four is gone.
      found += '-';
    } else {
      EXPECT_TRUE(got == (l.tag == 'a' ? a : b));
      found += l.tag;
    }
  }
  EXPECT_EQ(found, c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Removals, CycleRemoveTest,
    ::testing::Values(
        RemoveCase{"ByConditionIgnoresTheName",
                   [](OrvaneGameCycleMgr& m, const Condition&, const Condition& b) {
                     // Removes path "y", which holds b, although the name given matches nothing.
                     // The path from Rolling also holds b but stays, because source and target
                     // must still match.
                     return m.RemovePath(PoolPhase::Aim, PoolPhase::Strike, b, "no such name");
                   },
                   true, 3, "a-ab"},
        RemoveCase{"ByConditionNeedsTheSameCallback",
                   [](OrvaneGameCycleMgr& m, const Condition&, const Condition&) {
                     // A new lambda with the same body is a different callback, so nothing matches
                     // and all four paths stay.
                     return m.RemovePath(PoolPhase::Aim, PoolPhase::Strike, Condition([] { return false; }), "x");
                   },
                   false, 4, "abab"},
        RemoveCase{"ByName",
                   [](OrvaneGameCycleMgr& m, const Condition&, const Condition&) {
                     // Three paths are named "x"; only the one with this source and this target
                     // goes.
                     return m.RemovePath(PoolPhase::Aim, PoolPhase::Strike, "x");
                   },
                   true, 3, "-bab"},
        RemoveCase{"ByNameNeedsTheTarget",
                   [](OrvaneGameCycleMgr& m, const Condition&, const Condition&) {
                     return m.RemovePath(PoolPhase::Aim, PoolPhase::Rolling, "x");
                   },
                   false, 4, "abab"},
        RemoveCase{"FromAPhaseWithoutPaths",
                   [](OrvaneGameCycleMgr& m, const Condition& a, const Condition&) {
                     // A source phase with no paths gives false instead of an error.
                     return m.RemovePath(PoolPhase::Parse, PoolPhase::Strike, a, "x");
                   },
                   false, 4, "abab"},
        RemoveCase{"ClearPath",
                   [](OrvaneGameCycleMgr& m, const Condition&, const Condition&) {
                     // Clears both paths between the two phases whatever their names or
                     // conditions, leaving the two that differ in target or source.
                     m.ClearPath(PoolPhase::Aim, PoolPhase::Strike);
                     return true;
                   },
                   true, 2, "--ab"},
        RemoveCase{"ClearPathBySource",
                   [](OrvaneGameCycleMgr& m, const Condition&, const Condition&) {
                     // Three of the four paths leave Aim, so only the one from Rolling survives.
                     m.ClearPathBySource(PoolPhase::Aim);
                     return true;
                   },
                   true, 1, "---b"},
        RemoveCase{"ClearPathByTarget",
                   [](OrvaneGameCycleMgr& m, const Condition&, const Condition&) {
                     // Goes through the paths of different source phases: both Aim paths to Strike
                     // and the Rolling one disappear, and Aim to TurnEnding remains.
                     m.ClearPathByTarget(PoolPhase::Strike);
                     return true;
                   },
                   true, 1, "--a-"}),
    [](const ::testing::TestParamInfo<RemoveCase>& p) { return std::string(p.param.name); });

// ---- updates -------------------------------------------------------------------------

TEST_F(CycleFixture, UpdatesChainReplaceAndUnchain) {
  const UpdateFn a = Logger("a");
  const UpdateFn b = Logger("b");
  cycle.AddUpdate(PoolPhase::GameOver, a);  // sets when there is none
  cycle.AddUpdate(PoolPhase::GameOver, b);
  cycle.AddUpdate(PoolPhase::GameOver, a);
  // The count is of phases with an entry, not of chained functions: three additions to one phase
  // still make one.
  EXPECT_EQ(cycle.UpdateCount(), 1);
  cycle.BeginFrom(PoolPhase::GameOver);
  // Spends the PreStart step, so that the next update is the first to run the chain.
  cycle.Update(0.0f);
  journal.Clear();
  cycle.Update(0.0f);
  EXPECT_EQ(journal.Joined(), "a b a");

  journal.Clear();
  cycle.RemoveUpdate(PoolPhase::GameOver, a);  // the one chained last
  cycle.Update(0.0f);
  EXPECT_EQ(journal.Joined(), "a b");

  journal.Clear();
  // Taking out the last function leaves an entry that calls nothing. The update after it must
  // still run without failing on the empty chain.
  cycle.RemoveUpdate(PoolPhase::GameOver, a);
  cycle.RemoveUpdate(PoolPhase::GameOver, b);
  cycle.Update(0.0f);
  EXPECT_EQ(journal.Joined(), "");
  EXPECT_EQ(cycle.UpdateCount(), 1);  // the entry stays

  cycle.SetUpdate(PoolPhase::GameOver, b);
  cycle.AddUpdate(PoolPhase::Aim, a);
  cycle.SetUpdate(PoolPhase::GameOver, a);  // replaces
  cycle.Update(0.0f);
  EXPECT_EQ(journal.Joined(), "a");
  EXPECT_EQ(cycle.UpdateCount(), 2);
  // ClearUpdate drops the whole entry, unlike RemoveUpdate above, so the count falls from 2 to 1
  // and only the Aim entry is left.
  cycle.ClearUpdate(PoolPhase::GameOver);
  EXPECT_EQ(cycle.UpdateCount(), 1);
  cycle.ClearAllUpdates();
  EXPECT_EQ(cycle.UpdateCount(), 0);
}

TEST_F(CycleFixture, TheUpdateGetsTheStepsDeltaAndDeltaTimeReadsTheElapseFunctionAnew) {
  std::vector<float> seen;
  cycle.SetUpdate(PoolPhase::GameOver, UpdateFn([&](float dt) {
                    seen.push_back(dt);
                    // DeltaTime is also read inside the callback, so the test sees that it agrees
                    // with the argument while the step is running.
                    seen.push_back(cycle.DeltaTime());
                  }));
  cycle.BeginFrom(PoolPhase::GameOver);
  float clock = 0.5f;
  cycle.SetGetTimeElapseFn([&clock] { return clock; });
  cycle.Update(0.125f);  // PreStart
  cycle.Update(0.125f);  // the given delta wins over the elapse function for the step
  EXPECT_EQ(cycle.DeltaTime(), 0.5f);  // and the function is back afterwards
  cycle.Update();
  // The function captures the clock by reference and is called at each read, so the new value
  // shows without setting the function again.
  clock = 0.75f;
  EXPECT_EQ(cycle.DeltaTime(), 0.75f);
  // Two pairs, one per Phase step: 0.125 passed in with 0.125 read back, then 0.5 taken from the
  // elapse function with 0.5 read back. The PreStart step adds nothing.
  EXPECT_EQ(seen, (std::vector<float>{0.125f, 0.125f, 0.5f, 0.5f}));
}

TEST(CycleErrorTest, UpdateWithoutDeltaTimeOrElapseFunctionFailsAndChangesNothing) {
  OrvaneGameCycleMgr cycle;
  int updates = 0;
  cycle.SetUpdate(PoolPhase::GameOver, OrvaneGameCycleMgr::UpdateFn([&updates](float) { ++updates; }));
  cycle.BeginFrom(PoolPhase::GameOver);
  cycle.Update(0.0f);
  try {
    // With neither a delta nor an elapse function there is no time to step by. The error has to
    // come before any work, so the phase's update has not run and the step is unchanged.
    cycle.Update();
    FAIL() << "no error";
  } catch (const Orvane::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "Cycle sould update with deltaTime or elapse function");
  }
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(cycle.CurrentStep(), Step::Phase);
}

TEST(CycleErrorTest, ErrorsOfCallbacksReachTheCaller) {
  OrvaneGameCycleMgr cycle;
  cycle.AddPath(PoolPhase::Aim, PoolPhase::Strike, OrvaneGameCycleMgr::Condition([]() -> bool {
                  throw Orvane::ArgumentException("condition");
                }));
  cycle.BeginFrom(PoolPhase::Aim);
  cycle.Update(0.0f);
  EXPECT_THROW(cycle.Update(0.0f), Orvane::ArgumentException);
  // The exception leaves the machine in Phase with no path taken, so a caller that catches it
  // finds a consistent state.
  EXPECT_EQ(cycle.CurrentStep(), Step::Phase);
}

// ---- schedules -----------------------------------------------------------------------

struct WorkingCase {
  const char* name;
  PoolPhase working;
  // Whether a pre-phase task starts in Aim, Strike and Rolling.
  const char* starts;
};

class CycleWorkingPhaseTest : public CycleFixture, public ::testing::WithParamInterface<WorkingCase> {};

TEST_P(CycleWorkingPhaseTest, AScheduleStartsInEveryPhaseItsFlagsContain) {
  const WorkingCase& c = GetParam();
  cycle.Schedules().push_back(Probe(journal, "t", c.working, true, false, 1));
  std::string starts;
  for (PoolPhase phase : {PoolPhase::Aim, PoolPhase::Strike, PoolPhase::Rolling}) {
    journal.Clear();
    // BeginFrom restarts the same manager in another phase. No break gets logged, because the task
    // ends at its first push and nothing is left running from the previous round.
    cycle.BeginFrom(phase);
    cycle.Update(0.0f);
    // "pre:" is logged whether or not a task ran, so one line means no task started. A started one
    // adds "t#1" and "t+", making three.
    starts += journal.lines.size() > 1 ? 'y' : 'n';
  }
  EXPECT_EQ(starts, c.starts);
}

// The working phases are flags: Aim | Rolling starts the task in both but not in Strike, and
// Undefined contains none of the three.
INSTANTIATE_TEST_SUITE_P(Flags, CycleWorkingPhaseTest,
                         ::testing::Values(WorkingCase{"Single", PoolPhase::Strike, "nyn"},
                                           WorkingCase{"Combined", PoolPhase::Aim | PoolPhase::Rolling, "yny"},
                                           WorkingCase{"Undefined", PoolPhase::Undefined, "nnn"}),
                         [](const ::testing::TestParamInfo<WorkingCase>& p) { return std::string(p.param.name); });

TEST_F(CycleFixture, TasksStartAndCompleteInScheduleOrder) {
  cycle.Schedules().push_back(Probe(journal, "a", PoolPhase::Aim, true, false, 2));
  cycle.Schedules().push_back(Probe(journal, "b", PoolPhase::Aim, true, true, 1));
  cycle.Schedules().push_back(Probe(journal, "c", PoolPhase::Aim, true, false, 2));
  cycle.BeginFrom(PoolPhase::Aim);
  cycle.Update(0.0f);
  // Task b finishes in the middle of the walk through the list, and c must still get its push in
  // the same step; removing b must not make the walk skip its neighbour.
  EXPECT_EQ(journal.Joined(), "a#1 b#1 b+ c#1");
  EXPECT_EQ(cycle.CurrentTaskCount(), 2);
  journal.Clear();
  cycle.Update(0.0f);
  // A task completes straight after its own last push, before the next task is pushed. The event
  // comes once the list is empty.
  EXPECT_EQ(journal.Joined(), "a#2 a+ c#2 c+ pre:Aim");
}

struct LimitCase {
  const char* name;
  float maxA;  // a never-ending task
  float maxB;  // a task that ends at its first step
  float delta;
  int pushesOfA;      // before the wait runs out
  // The largest limit among the tasks still running after the first push, and not below 0. In
  // NegativeLimit the 5.0 belongs to the finished task and the running one has -1, so the limit is
  // 0.
  float expectedMax;  // the wait's limit
};

class CycleTimeLimitTest : public CycleFixture, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(CycleTimeLimitTest, TheWaitEndsWhenItsElapsedTimeExceedsTheLimitWithoutAFinalPush) {
  const LimitCase& c = GetParam();
  cycle.Schedules().push_back(Probe(journal, "a", PoolPhase::Aim, true, false, 0, c.maxA));
  cycle.Schedules().push_back(Probe(journal, "b", PoolPhase::Aim, true, false, 1, c.maxB));
  cycle.BeginFrom(PoolPhase::Aim);
  cycle.Update(c.delta);
  EXPECT_EQ(cycle.ElapseMax(), c.expectedMax);
  int steps = 1;
  // The bound of 100 keeps the test from hanging if a wait fails to end.
  while (cycle.CurrentStep() == Step::PrePhase && steps < 100) {
    cycle.Update(c.delta);
    ++steps;
  }
  std::string expected = "a#1 b#1 b+";
  // The start step pushes a#1 and its delta is not counted. With a limit of 1.0 and steps of 0.25,
  // pushes 2 to 5 come at 0.25, 0.5, 0.75 and 1.0; at 1.25 the task is broken instead of pushed.
  for (int i = 2; i <= c.pushesOfA; ++i) expected += " a#" + std::to_string(i);
  expected += " a! pre:Aim";
  EXPECT_EQ(journal.Joined(), expected);
  EXPECT_EQ(cycle.CurrentTaskCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, CycleTimeLimitTest,
    ::testing::Values(
        // 0.25 steps: elapsed 1.0 is not above the limit 1.0, 1.25 is.
        LimitCase{"LimitOfTheRunningTask", 1.0f, 0.25f, 0.25f, 5, 1.0f},
        // The larger limit belonged to a task that had already finished.
        LimitCase{"OnlyRunningTasksCount", 0.5f, 2.0f, 0.25f, 3, 0.5f},
        // No positive limit: 0, so the first step with a positive delta ends it.
        LimitCase{"ZeroLimit", 0.0f, 0.0f, 0.25f, 1, 0.0f},
        LimitCase{"NegativeLimit", -1.0f, 5.0f, 0.25f, 1, 0.0f}),
    [](const ::testing::TestParamInfo<LimitCase>& p) { return std::string(p.param.name); });

TEST_F(CycleFixture, UpdateWithZeroDeltaNeverEndsAWaitByTime) {
  // With a limit of 0, a single positive delta would end the wait, so surviving the loop below
  // depends entirely on the zero deltas.
  cycle.Schedules().push_back(Probe(journal, "a", PoolPhase::Aim, false, true, 0, 0.0f));
  bool go = false;
  cycle.AddPath(PoolPhase::Aim, PoolPhase::Strike, Condition([&go] { return go; }));
  cycle.BeginFrom(PoolPhase::Aim);
  cycle.Update(0.0f);
  go = true;
  cycle.Update(0.0f);  // a path is taken with a zero delta
  EXPECT_EQ(cycle.CurrentStep(), Step::PostStart);
  for (int i = 0; i < 20; ++i) cycle.Update(0.0f);
  EXPECT_EQ(cycle.CurrentStep(), Step::PostPhase);
  // One line is "pre:Aim" and twenty are pushes, the first in PostStart and nineteen in PostPhase.
  EXPECT_EQ(journal.lines.size(), 21u);  // pushed every step, never broken
  // The delta is added before the limit is checked, so even 0.001 ends the wait in this same
  // update: the task is broken, the event fires and the phase changes.
  cycle.Update(0.001f);
  EXPECT_EQ(journal.lines.back(), "post:Aim");
  EXPECT_EQ(cycle.CurrentPhase(), PoolPhase::Strike);
}

TEST_F(CycleFixture, BeginFromDuringAWaitBreaksEveryTaskInListOrder) {
  cycle.Schedules().push_back(Probe(journal, "a", PoolPhase::Aim, true, false, 0));
  cycle.Schedules().push_back(Probe(journal, "b", PoolPhase::Aim, true, false, 0));
  cycle.Schedules().push_back(Probe(journal, "c", PoolPhase::Strike, true, false, 1));
  cycle.BeginFrom(PoolPhase::Aim);
  cycle.Update(0.0f);
  journal.Clear();
  cycle.BeginFrom(PoolPhase::Strike);
  // The breaks happen inside BeginFrom, not at the next update. The abandoned wait does not count
  // as finished, so there is no "pre:Aim".
  EXPECT_EQ(journal.Joined(), "a! b!");
  EXPECT_EQ(cycle.CurrentTaskCount(), 0);
  EXPECT_EQ(cycle.CurrentStep(), Step::PreStart);
  cycle.Update(0.0f);
  EXPECT_EQ(journal.Joined(), "a! b! c#1 c+ pre:Strike");
}

TEST_F(CycleFixture, ShutdownBreaksTheTasksAndLeavesTheMachineWhereItIs) {
  cycle.Schedules().push_back(Probe(journal, "a", PoolPhase::Aim, true, false, 0));
  cycle.AddPath(PoolPhase::Aim, PoolPhase::Strike, Condition([] { return true; }));
  cycle.BeginFrom(PoolPhase::Aim);
  cycle.Update(0.0f);
  cycle.Shutdown();
  EXPECT_EQ(journal.Joined(), "a#1 a!");
  // Shutdown ends the tasks but leaves step, phase and schedules alone, so the manager can go on
  // being updated afterwards.
  EXPECT_EQ(cycle.CurrentStep(), Step::PrePhase);
  EXPECT_EQ(cycle.CurrentPhase(), PoolPhase::Aim);
  EXPECT_EQ(cycle.Schedules().size(), 1u);
  cycle.Update(0.0f);  // the wait finds nothing left
  EXPECT_EQ(journal.lines.back(), "pre:Aim");
}

TEST_F(CycleFixture, ResetReturnsToTheStateOfANewManager) {
  cycle.Schedules().push_back(Probe(journal, "a", PoolPhase::Aim, true, false, 0));
  cycle.AddPath(PoolPhase::Aim, PoolPhase::Strike, Condition([] { return false; }));
  cycle.SetUpdate(PoolPhase::Aim, Logger("u"));
  cycle.BeginFrom(PoolPhase::Aim);
  cycle.Update(0.0f);
  // A deferred jump is left waiting so that Reset has a path, a running task, an update and a
  // pending jump to clear at once.
  ASSERT_TRUE(cycle.JumpToPhase(PoolPhase::GameOver));
  cycle.Reset();
  EXPECT_EQ(journal.Joined(), "a#1 a!");
  EXPECT_EQ(cycle.CurrentPhase(), PoolPhase::Undefined);
  EXPECT_EQ(cycle.CurrentStep(), Step::Undefine);
  EXPECT_EQ(cycle.PathCount(), 0);
  EXPECT_EQ(cycle.UpdateCount(), 0);
  EXPECT_TRUE(cycle.Schedules().empty());
  // Reset also drops the fixture's own listeners. From here on the journal would no longer receive
  // "pre:" and "post:" lines.
  EXPECT_FALSE(cycle.EventOnAllPrePhaseTaskComplete.HasListeners());
  EXPECT_FALSE(cycle.EventOnAllPostPhaseTaskComplete.HasListeners());
  // The jump that was pending went with the paths: a new one is accepted.
  EXPECT_TRUE(cycle.JumpToPhase(PoolPhase::Aim));
}

TEST_F(CycleFixture, TaskRecordsComeBackToTheirFreeList) {
  using Records = OrvaneGameCycleMgr::CurrentTasks;
  cycle.Schedules().push_back(Probe(journal, "a", PoolPhase::Aim, true, true, 2));
  cycle.Schedules().push_back(Probe(journal, "b", PoolPhase::Aim, true, true, 0, 0.5f));
  // The path leads from Aim back to Aim, so the tasks are started and ended over and over, by
  // completion for a and by time-out for b.
  cycle.AddPath(PoolPhase::Aim, PoolPhase::Aim, Condition([] { return true; }));
  cycle.BeginFrom(PoolPhase::Aim);
  // One round takes nine updates: four for the pre-phase wait until 0.75 exceeds 0.5, one in Phase
  // and four for the post-phase wait. Twenty updates cover two full rounds, so the free list has
  // grown to what is needed.
  Steps(20);
  // Records in use plus spare records: no record is made anew once the
  // free list holds enough, and none is lost.
  const int total = Records::SpareCount() + cycle.CurrentTaskCount();
  for (int i = 0; i < 40; ++i) {
    Steps(1);
    // Starting a task moves a record from spare to current and ending it moves it back, so the sum
    // stays constant. A growing sum would mean new records being made, a shrinking one records
    // being lost.
    EXPECT_EQ(Records::SpareCount() + cycle.CurrentTaskCount(), total);
  }
}

// ---- forced jumps --------------------------------------------------------------------

TEST_F(CycleFixture, DeferredJumpIsTakenWhenNoEarlierPathHoldsAndThenRemoved) {
  bool strike = true;
  cycle.Schedules().push_back(Probe(journal, "post", PoolPhase::Aim, false, true, 1));
  cycle.AddPath(PoolPhase::Aim, PoolPhase::Strike, Condition([&strike] { return strike; }), ChangeLogger(), "strike");
  cycle.BeginFrom(PoolPhase::Aim);
  cycle.Update(0.0f);
  // A deferred jump is stored as a path named "force" behind the current phase's other paths,
  // which is why the path count rises to 2.
  ASSERT_TRUE(cycle.JumpToPhase(PoolPhase::GameOver, ChangeLogger()));
  EXPECT_EQ(cycle.PathCount(), 2);
  EXPECT_FALSE(cycle.JumpToPhase(PoolPhase::Parse));  // one at a time
  OrvaneGameCycleMgr::Condition force;
  ASSERT_TRUE(cycle.TryGetPathCondition(PoolPhase::Aim, PoolPhase::GameOver, "force", force));

  // The earlier path still holds: it wins.
  journal.Clear();
  Steps(2);
  EXPECT_EQ(cycle.CurrentPhase(), PoolPhase::Strike);
  // The forced path belongs to Aim. Leaving for Strike does not use it up, so it waits until Aim
  // runs again.
  EXPECT_TRUE(cycle.HasPendingJump());

  // Back in Aim with no strike: the forced path is taken, with the phase's
  // post-phase task, and goes away.
  strike = false;
  cycle.BeginFrom(PoolPhase::Aim);
  journal.Clear();
  Steps(3);
  EXPECT_EQ(journal.Joined(), "pre:Aim post#1 post+ post:Aim change:Aim>GameOver");
  // The taken path can still be read here although it has already been removed from the path list.
  ASSERT_NE(cycle.TriggeredPath(), nullptr);
  EXPECT_EQ(cycle.TriggeredPath()->priority, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(cycle.CurrentPhase(), PoolPhase::GameOver);
  EXPECT_EQ(cycle.PathCount(), 1);
  EXPECT_FALSE(cycle.HasPendingJump());
  EXPECT_TRUE(cycle.JumpToPhase(PoolPhase::Aim));
}

TEST_F(CycleFixture, DeferredJumpFromAPhaseWithoutPathsIsTakenToo) {
  cycle.BeginFrom(PoolPhase::Parse);
  cycle.Update(0.0f);
  // Parse would otherwise stay in Phase for good; the forced path becomes its only one and is
  // tested like the rest.
  ASSERT_TRUE(cycle.JumpToPhase(PoolPhase::TurnEnding, ChangeLogger()));
  Steps(2);
  EXPECT_EQ(cycle.CurrentPhase(), PoolPhase::TurnEnding);
  EXPECT_FALSE(cycle.HasPendingJump());
}

TEST_F(CycleFixture, RemovingTheForcedPathEndsThePendingJump) {
  cycle.BeginFrom(PoolPhase::Aim);
  ASSERT_TRUE(cycle.JumpToPhase(PoolPhase::GameOver));
  cycle.ClearPathBySource(PoolPhase::Aim);
  // The jump is pending only as long as its path exists. If clearing the paths left the pending
  // state behind, later jumps would be refused for good.
  EXPECT_FALSE(cycle.HasPendingJump());
  EXPECT_TRUE(cycle.JumpToPhase(PoolPhase::Parse));
}

TEST_F(CycleFixture, ImmediateJumpBreaksTheTasksAndEntersThePhaseAtOnce) {
  cycle.Schedules().push_back(Probe(journal, "a", PoolPhase::Aim, true, false, 0));
  cycle.Schedules().push_back(Probe(journal, "b", PoolPhase::Aim, true, false, 0));
  cycle.BeginFrom(PoolPhase::Aim);
  cycle.Update(0.0f);
  journal.Clear();
  ASSERT_TRUE(cycle.JumpToPhase(PoolPhase::TurnEnding, ChangeLogger(), true));
  // An immediate jump skips the waits: no "pre:" or "post:" event is logged, and the callback runs
  // after the tasks are broken. Since it adds no path, none is recorded as taken.
  EXPECT_EQ(journal.Joined(), "a! b! change:Aim>TurnEnding");
  EXPECT_EQ(cycle.CurrentPhase(), PoolPhase::TurnEnding);
  EXPECT_EQ(cycle.CurrentStep(), Step::PreStart);
  EXPECT_EQ(cycle.TriggeredPath(), nullptr);
  EXPECT_EQ(cycle.PathCount(), 0);
}

TEST_F(CycleFixture, ImmediateJumpIsRefusedWhileADeferredOneIsPending) {
  cycle.BeginFrom(PoolPhase::Aim);
  ASSERT_TRUE(cycle.JumpToPhase(PoolPhase::GameOver));
  // The refusal applies to immediate jumps as well and leaves the phase as it was; the waiting
  // jump has to be taken or removed first.
  EXPECT_FALSE(cycle.JumpToPhase(PoolPhase::Parse, {}, true));
  EXPECT_EQ(cycle.CurrentPhase(), PoolPhase::Aim);
}

// ---- restarts made by callbacks --------------------------------------------------------

TEST_F(CycleFixture, AJumpMadeByTheUpdateEndsTheStepBeforeThePathsAreTested) {
  bool asked = false;
  // The update leaves Aim while Aim's own Phase step is still running. If the step went on, the
  // path to Strike would hold and be taken on top of the jump.
  cycle.SetUpdate(PoolPhase::Aim, UpdateFn([this](float) { cycle.JumpToPhase(PoolPhase::Parse, {}, true); }));
  cycle.AddPath(PoolPhase::Aim, PoolPhase::Strike, Condition([&asked] { asked = true; return true; }));
  cycle.BeginFrom(PoolPhase::Aim);
  Steps(2);
  EXPECT_FALSE(asked);
  EXPECT_EQ(cycle.CurrentPhase(), PoolPhase::Parse);
  EXPECT_EQ(cycle.CurrentStep(), Step::PreStart);
}

TEST_F(CycleFixture, ATaskThatRestartsTheMachineInItsOwnStepIsReleasedSafely) {
  auto restart = std::make_shared<IngameTaskTools::IngameScheduleDecorator>(PoolPhase::Aim, true, false, 3.0f);
  restart->getTask = [this] {
    return CycleTask([this] {
      journal.Add("restart");
      // BeginFrom breaks the running tasks, including the one whose function is executing right
      // now. That function has to stay alive until it returns, and its result of true must not
      // bring the broken task back.
      cycle.BeginFrom(PoolPhase::Rolling);
      return true;
    });
  };
  restart->onBreak = [this] { journal.Add("restart!"); };
  cycle.Schedules().push_back(restart);
  // This second task shows that the interrupted walk stops. It logs a break without a push, so
  // tasks are created for the whole list before the first one is stepped.
  cycle.Schedules().push_back(Probe(journal, "later", PoolPhase::Aim, true, false, 0));
  cycle.BeginFrom(PoolPhase::Aim);
  cycle.Update(0.0f);
  // The restart broke both tasks; the later one was never stepped.
  EXPECT_EQ(journal.Joined(), "restart restart! later!");
  EXPECT_EQ(cycle.CurrentPhase(), PoolPhase::Rolling);
  EXPECT_EQ(cycle.CurrentStep(), Step::PreStart);
  EXPECT_EQ(cycle.CurrentTaskCount(), 0);
  cycle.Update(0.0f);
  EXPECT_EQ(journal.lines.back(), "pre:Rolling");
}

TEST_F(CycleFixture, ABreakCallbackThatFailsDoesNotStopTheOtherBreaks) {
  auto failing = std::make_shared<IngameTaskTools::IngameScheduleDecorator>(PoolPhase::Aim, true, false, 3.0f);
  failing->getTask = [] { return IngameTaskTools::NeverEnd(); };
  // The failing task comes first in the list, so the break of b can only be logged if the error is
  // held back until the remaining tasks are broken.
  failing->onBreak = [] { throw Orvane::InvalidOperationException("break"); };
  cycle.Schedules().push_back(failing);
  cycle.Schedules().push_back(Probe(journal, "b", PoolPhase::Aim, true, false, 0));
  cycle.BeginFrom(PoolPhase::Aim);
  cycle.Update(0.0f);
  // The error still reaches the caller, but only after the list has been emptied; a second
  // shutdown would have no tasks left to break.
  EXPECT_THROW(cycle.Shutdown(), Orvane::InvalidOperationException);
  EXPECT_EQ(journal.Joined(), "b#1 b!");
  EXPECT_EQ(cycle.CurrentTaskCount(), 0);
}

}  // namespace
