// The stopwatch on unscaled time, on a runtime stepped by hand.

#include "frontend/Timer.h"

#include <gtest/gtest.h>

#include "engine/RuntimeFixture.h"
#include "engine/Time.h"

namespace {

using Orvane::FrontEnd::Timer;

class TimerTest : public EngineTest::RuntimeFixture {};

TEST_F(TimerTest, ANewTimerMeasuresFromTheStartOfTheRun) {
  Frame(0.25);
  Frame(0.25);
  // Made after both frames and never reset, it still reads 0.5, because it counts from zero and
  // not from its own creation.
  Timer timer;
  EXPECT_FLOAT_EQ(timer.GetTime(), 0.5f);
  EXPECT_TRUE(timer.IsAbove(0.5f, false));
  EXPECT_FALSE(timer.IsAbove(0.5001f, false));
}

TEST_F(TimerTest, IsAboveHoldsFromTheLimitOnAndResetsOnlyWhenAsked) {
  Timer timer;
  timer.Reset();
  Frame(0.25);
  // Asks for a reset but is below the limit, so none happens; otherwise the next check would see
  // only 0.25.
  EXPECT_FALSE(timer.IsAbove(0.5f, true));
  Frame(0.25);
  EXPECT_TRUE(timer.IsAbove(0.5f, false));
  EXPECT_TRUE(timer.IsAbove(0.5f, true));
  EXPECT_FLOAT_EQ(timer.Last(), timer.Current());
  EXPECT_FALSE(timer.IsAbove(0.5f, false));
}

TEST_F(TimerTest, RunsOnUnscaledTime) {
  Engine::Time::SetTimeScale(0.0f);
  Timer timer;
  timer.Reset();
  Frame(0.3);
  Frame(0.3);
  EXPECT_FLOAT_EQ(timer.GetTime(), 0.6f);
  // The zero scale holds game time still while the timer advances.
  EXPECT_EQ(Engine::Time::GameTime(), 0.0f);
}

}  // namespace
