// Frame time, time scale, fixed steps, and routines resuming on the right
// frame on game time and on real time.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace EngineTest {
namespace {

using ::testing::ElementsAre;
using Engine::Time;

// Checks frame time, fixed steps and routines on a clock that moves only when a test advances it,
// so the frame on which something happens can be stated exactly. A Frame(seconds) call moves the
// clock and runs one step, which updates Time and then resumes the routines whose wait is over.
// Routines call Mark, which appends a name and the current frame number to marks, and a test
// compares that list. Host carries the routines and counts fixed steps, checking in each that the
// delta time is the fixed one.
class Host : public Engine::Component {
 public:
  int fixedSteps = 0;
  void OnFixedUpdate() override {
    ++fixedSteps;
    EXPECT_TRUE(Time::InFixedStep());
    EXPECT_EQ(Time::DeltaTime(), Time::FixedDeltaTime());
  }
};

class TimeAndRoutineTest : public RuntimeFixture {
 protected:
  TimeAndRoutineTest() { host = Engine::SceneObject::Create("Host")->AddComponent<Host>(); }
  // Frames on which each mark of a routine was reached.
  void Mark(const std::string& what) { marks.push_back(what + "@" + std::to_string(Time::FrameCount())); }

  Host* host;
  std::vector<std::string> marks;
};

TEST_F(TimeAndRoutineTest, FrameTimeFollowsTheClockAndTheTimeScale) {
  Frame(0.25);
  EXPECT_EQ(Time::FrameCount(), 1);
  EXPECT_EQ(Time::DeltaTime(), 0.25f);
  EXPECT_EQ(Time::UnscaledDeltaTime(), 0.25f);
  Time::SetTimeScale(0.5f);
  Frame(0.25);
  EXPECT_EQ(Time::DeltaTime(), 0.125f);
  EXPECT_EQ(Time::UnscaledDeltaTime(), 0.25f);
  // 0.25 at full scale plus 0.25 at half scale gives 0.375, while the unscaled time below counts
  // both frames in full.
  EXPECT_EQ(Time::GameTime(), 0.375f);
  EXPECT_EQ(Time::UnscaledTime(), 0.5f);
  Time::SetTimeScale(0.0f);
  Frame(0.25);
  EXPECT_EQ(Time::DeltaTime(), 0.0f);
  EXPECT_EQ(Time::GameTime(), 0.375f);
  clock_.Advance(0.125);  // real time moves between frames too
  EXPECT_EQ(Time::RealtimeSinceStartup(), 0.875f);
  EXPECT_THROW(Time::SetTimeScale(-1.0f), Orvane::ArgumentOutOfRangeException);
  EXPECT_THROW(Time::SetFixedDeltaTime(0.0f), Orvane::ArgumentOutOfRangeException);
}

TEST_F(TimeAndRoutineTest, FixedStepsComeFromTheAccumulatedGameTime) {
  Time::SetFixedDeltaTime(0.25f);
  Frame(0.2);  // 0.2 accumulated: no step
  EXPECT_EQ(host->fixedSteps, 0);
  Frame(0.2);  // 0.4: one step, 0.15 left
  EXPECT_EQ(host->fixedSteps, 1);
  Frame(0.1);  // 0.25: one step
  EXPECT_EQ(host->fixedSteps, 2);
  Time::SetTimeScale(0.0f);
  Frame(1.0);  // no game time, no step
  EXPECT_EQ(host->fixedSteps, 2);
  Time::SetTimeScale(1.0f);
  Frame(10.0);  // a long stall counts as at most MaximumDeltaTime (1/3 s): one step
  EXPECT_EQ(host->fixedSteps, 3);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f / 3.0f);
}

TEST_F(TimeAndRoutineTest, RoutineRunsAtOnceThenResumesOnLaterFrames) {
  // A coroutine lambda reads its captures through the closure object, which is not copied into the
  // coroutine. The closure is therefore kept in a named local; if it were a temporary, the
  // captured this could no longer be read once the routine resumed after its first wait.
  auto routine = [this]() -> Engine::Routine {
    Mark("begin");
    co_await Engine::NextFrame{};
    Mark("next");
    co_await Engine::WaitSeconds(1.0f);
    Mark("second");
    co_await Engine::EndOfFrame{};
    Mark("end");
  };
  Frame(0.25);
  Engine::RoutineHandle handle = host->StartRoutine(routine());
  EXPECT_THAT(marks, ElementsAre("begin@1"));
  EXPECT_TRUE(handle.IsRunning());
  Frames(6, 0.25);
  // next on frame 2 (time 0.5); one second later is time 1.5, frame 6.
  EXPECT_THAT(marks, ElementsAre("begin@1", "next@2", "second@6", "end@6"));
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(TimeAndRoutineTest, GameTimeWaitsStopWithTheTimeScaleAndRealTimeWaitsDoNot) {
  auto onGameTime = [this]() -> Engine::Routine {
    co_await Engine::WaitSeconds(0.5f);
    Mark("game");
  };
  auto onRealTime = [this]() -> Engine::Routine {
    co_await Engine::WaitRealtime(0.5f);
    Mark("real");
  };
  Time::SetTimeScale(0.0f);
  host->StartRoutine(onGameTime());
  host->StartRoutine(onRealTime());
  Frames(4, 0.25);
  EXPECT_THAT(marks, ElementsAre("real@2"));
  Time::SetTimeScale(1.0f);
  Frames(2, 0.25);
  // Both waits start on frame 0. After two frames of 0.25 the real half second is over; game time
  // stands still until the scale returns before frame 5, so its half second ends on frame 6.
  EXPECT_THAT(marks, ElementsAre("real@2", "game@6"));
}

TEST_F(TimeAndRoutineTest, EveryWaitButTheEndOfFrameLastsAtLeastOneFrame) {
  bool flag = true;
  auto routine = [&]() -> Engine::Routine {
    co_await Engine::WaitSeconds(0.0f);
    Mark("zero");
    // The condition is already true, yet the routine resumes a frame later, on frame 3. The next
    // wait finds flag false on frame 4 and passes on frame 5, after the test sets it.
    co_await Engine::WaitUntil([&flag] { return flag; });
    Mark("until");
    flag = false;
    co_await Engine::WaitUntil([&flag] { return flag; });
    Mark("flag");
  };
  Frame();
  host->StartRoutine(routine());
  Frames(3);
  EXPECT_THAT(marks, ElementsAre("zero@2", "until@3"));
  flag = true;
  Frame();
  EXPECT_THAT(marks, ElementsAre("zero@2", "until@3", "flag@5"));
}

TEST_F(TimeAndRoutineTest, RoutinesStopWhenTheirHostIsSwitchedOffOrDestroyed) {
  // The name is taken by value, so it is copied into the coroutine and lasts across its waits; a
  // reference to the caller's temporary would not.
  auto forever = [this](std::string name) -> Engine::Routine {
    for (;;) {
      co_await Engine::NextFrame{};
      Mark(name);
    }
  };
  Host* other = Engine::SceneObject::Create("Other")->AddComponent<Host>();
  Host* third = Engine::SceneObject::Create("Third")->AddComponent<Host>();
  Engine::RoutineHandle a = host->StartRoutine(forever("a"));
  Engine::RoutineHandle b = other->StartRoutine(forever("b"));
  Engine::RoutineHandle c = third->StartRoutine(forever("c"));
  Frame();
  host->SetEnabled(false);
  other->GetSceneObject()->SetActive(false);
  third->GetSceneObject()->Destroy();
  Frames(2);
  // Disabling and deactivating stop a routine at once, but a destroyed object still gets frame 2,
  // which is why c alone has a second mark.
  EXPECT_THAT(marks, ElementsAre("a@1", "b@1", "c@1", "c@2"));
  EXPECT_FALSE(a.IsRunning());
  EXPECT_FALSE(b.IsRunning());
  EXPECT_FALSE(c.IsRunning());
  // A disabled host starts nothing, and re-enabling does not revive the old routine.
  host->SetEnabled(true);
  Frame();
  EXPECT_EQ(marks.size(), 4u);
}

TEST_F(TimeAndRoutineTest, StopOneRoutineAndARoutineThatSwitchesOffItsOwnHost) {
  auto counting = [this](std::string name) -> Engine::Routine {
    for (;;) {
      co_await Engine::NextFrame{};
      Mark(name);
    }
  };
  auto selfStopping = [this]() -> Engine::Routine {
    co_await Engine::NextFrame{};
    Mark("self");
    host->SetEnabled(false);
    Mark("after");  // the routine runs on to its next wait
    co_await Engine::NextFrame{};
    Mark("never");
  };
  Engine::RoutineHandle keep = host->StartRoutine(counting("keep"));
  Engine::RoutineHandle stop = host->StartRoutine(counting("stop"));
  host->StopRoutine(stop);
  Frame();
  EXPECT_THAT(marks, ElementsAre("keep@1"));
  host->StartRoutine(selfStopping());
  Frames(3);
  EXPECT_THAT(marks, ElementsAre("keep@1", "keep@2", "self@2", "after@2"));
  EXPECT_FALSE(keep.IsRunning());
}

TEST_F(TimeAndRoutineTest, DelayedCallsAndCancel) {
  Engine::RoutineHandle first = host->Invoke([this] { Mark("first"); }, 0.5f);
  // Both delays are equal, so the missing mark of the second call is due to the cancel and not to
  // the time: two frames of 0.25 reach 0.5.
  Engine::RoutineHandle second = host->Invoke([this] { Mark("second"); }, 0.5f);
  host->CancelInvoke(second);
  Frames(3, 0.25);
  EXPECT_THAT(marks, ElementsAre("first@2"));
  EXPECT_FALSE(first.IsRunning());
}

TEST_F(TimeAndRoutineTest, AFailingRoutineIsLoggedAndEnds) {
  LogCapture log;
  auto failing = []() -> Engine::Routine {
    co_await Engine::NextFrame{};
    throw std::runtime_error("routine broke");
  };
  Engine::RoutineHandle handle = host->StartRoutine(failing());
  // The exception must not leave Frame(): it is caught, logged under the host object's name, and
  // ends the routine.
  Frame();
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_TRUE(log.Contains("A routine of 'Host' failed: routine broke"));
}

TEST_F(TimeAndRoutineTest, RoutinesStartedLateInAFrameResumeOnTheNextFrame) {
  auto routine = [this]() -> Engine::Routine {
    Mark("start");
    co_await Engine::NextFrame{};
    Mark("next");
    co_await Engine::EndOfFrame{};
    Mark("end");
  };
  struct Starter : Engine::Component {
    std::function<void()> onLate;
    void OnLateUpdate() override {
      // std::exchange empties onLate before the call, so the routine starts on frame 1 only.
      // Without it frame 2 would start a second one and add another start mark.
      if (onLate) std::exchange(onLate, nullptr)();
    }
  };
  auto* starter = host->GetSceneObject()->AddComponent<Starter>();
  starter->onLate = [&] { starter->StartRoutine(routine()); };
  Frames(2);
  EXPECT_THAT(marks, ElementsAre("start@1", "next@2", "end@2"));
}

}  // namespace
}  // namespace EngineTest
