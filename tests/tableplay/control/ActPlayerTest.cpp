// The act queue: one start per frame in queue order, each act waiting for
// the count-down of the one before, and the acts' durations.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/Time.h"
#include "tableplay/control/ActPlayer.h"
#include "tableplay/control/ControlScene.h"

namespace ControlTest {
namespace {

using Orvane::PoolControl::ActPlayer;
using Type = ActPlayer::ActType;

TEST(ActDurations, EveryActHasItsDurationAndAnyOtherValueTheDefault) {
  struct Case {
    int32_t type;
    float seconds;
  } cases[] = {
      {-1, 0.3f}, {0, 0.3f},  {1, 0.1f},  {2, 0.1f},  {3, 0.1f},  {4, 0.1f},  {5, 0.3f},
      {6, 0.1f},  {7, 0.3f},  {8, 0.1f},  {9, 0.3f},  {10, 0.1f}, {11, 0.3f}, {12, 0.0f},
      {13, 0.3f}, {14, 0.1f}, {15, 0.0f}, {16, 0.1f}, {17, 0.3f}, {-7, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(ActPlayer::GetDuration(c.type), c.seconds);
  }
}

class ActQueue : public ControlScene {
 protected:
  void SetUp() override {
    player = ActPlayer::Instance();
    Frames(3);  // a quiet spell
  }
  // Queues an act that notes the frame it starts on under its name.
  void Queue(Type type, int name) {
    player->EnqueueAction(type, [this, name] { starts.push_back({name, Engine::Time::FrameCount()}); });
  }
  struct Start {
    int name;
    int64_t frame;
  };
  ActPlayer* player = nullptr;
  std::vector<Start> starts;
};

TEST_F(ActQueue, ThreeActsQueuedInOneFrameStartOnThreeLaterFramesInOrder) {
  const int64_t queuedIn = Engine::Time::FrameCount();
  Queue(Type::ActShowTopView, 1);
  Queue(Type::ActShowSiding, 2);
  Queue(Type::ActCancelStrike, 3);
  Frames(40);
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[0].name, 1);
  EXPECT_EQ(starts[1].name, 2);
  EXPECT_EQ(starts[2].name, 3);
  EXPECT_EQ(starts[0].frame, queuedIn + 1);  // after a quiet spell: the next frame
  // 0.1 s is 6 frames at 60 a second; the count-down is below zero only
  // after them (one frame more when the float difference leaves it a hair
  // above zero).
  EXPECT_GE(starts[1].frame - starts[0].frame, 7);
  EXPECT_LE(starts[1].frame - starts[0].frame, 8);
  // Duration 0: the count-down still has to pass below zero.
  EXPECT_EQ(starts[2].frame - starts[1].frame, 2);
}

TEST_F(ActQueue, AnActWaitsForTheWholeDurationOfTheActBefore) {
  Queue(Type::ActDragPower, 1);
  Frame();
  Queue(Type::ActRotateCue, 2);
  Frames(40);
  ASSERT_EQ(starts.size(), 2u);
  const int64_t gap = starts[1].frame - starts[0].frame;
  EXPECT_GE(gap, 19);  // 0.3 s is 18 frames; below zero only after them
  EXPECT_LE(gap, 20);
}

TEST_F(ActQueue, AnActBehindPickingTheCueBallStartsTwoFramesAfterIt) {
  Queue(Type::ActPickCueBall, 1);
  Queue(Type::ActMoveCueBall, 2);
  Frames(10);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1].frame - starts[0].frame, 2);
}

}  // namespace
}  // namespace ControlTest
