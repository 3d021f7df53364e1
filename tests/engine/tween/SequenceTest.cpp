// Sequences: placing tweens, waits and callbacks on a timeline, steps of
// duration 0, loops of the whole timeline, and building rules.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Time.h"
#include "engine/tween/TweenFixture.h"

namespace {

using Engine::Ease;
using Engine::LoopType;
using Engine::Sequence;
using Engine::Tween;
using EngineTest::kFrame;

// Builds sequences from linear tweens of four floats and checks the values, callbacks and handle
// states they leave as time advances. Move ties a tween to one of the floats through a getter and
// a setter that hold it by reference, and a list of strings keeps the order in which callbacks
// ran. Time passes either in whole runtime frames or by updating the manager directly, where the
// first argument is the time these tweens run on. A sequence has to be put together before its
// first update, since it is closed to changes afterwards.
class SequenceTest : public EngineTest::TweenFixture {
 protected:
  // A linear tween of one of the values below.
  Tween Move(float& value, float end, float duration) {
    return Tweens().To([&value] { return value; }, [&value](float v) { value = v; }, end, duration).SetEase(Ease::Linear);
  }
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
  std::vector<std::string> calls;
};

TEST_F(SequenceTest, ASequenceOfOnlyACallbackRunsItAtTheNextUpdate) {
  Engine::Time::SetTimeScale(0.0f);  // it needs no time to pass
  int count = 0;
  Sequence sequence = Tweens().NewSequence().AppendCallback([&] { ++count; });
  // Appending only places the callback on the timeline; it runs from an update, not from the
  // building call.
  EXPECT_EQ(count, 0);
  Frame(kFrame);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(sequence.HasEnded());
  Frames(3, kFrame);
  EXPECT_EQ(count, 1);
}

TEST_F(SequenceTest, JoinsInsertsAndStepsOfDurationZero) {
  // 0 ......... 0.5 ........ 1 ........ 1.5
  // x: 0 -> 1 over [0, 1]
  // y: 0 -> 2 over [0, 0.5] (joined to x)
  // z: 0 -> 4 over [0.25, 0.5] (inserted), read when it starts
  // "at 1" callback at 1, w set to 9 at 1 (duration 0), then a wait of 0.5
  Sequence sequence = Tweens().NewSequence();
  sequence.Append(Move(x, 1.0f, 1.0f))
      .Join(Move(y, 2.0f, 0.5f))
      .Insert(0.25f, Move(z, 4.0f, 0.25f))
      .AppendCallback([&] { calls.push_back("at 1"); })
      .Append(Move(w, 9.0f, 0.0f))
      .AppendInterval(0.5f)
      .OnComplete([&] { calls.push_back("done"); });
  // x fills the first second, and y and z lie within it. The callback and w go to the end of the
  // timeline at 1 and take no time, and the wait adds 0.5.
  EXPECT_EQ(sequence.Duration(), 1.5f);
  struct Row {
    const char* name;
    double seconds;  // this step
    float x, y, z, w;
    std::vector<std::string> calls;
  };
  // The steps add up, so the rows stand at 0.125, 0.25, 0.375, 0.5, 1, 1.25 and 1.5 s. At 0.375 z
  // is half way through [0.25, 0.5], so 0 -> 4 gives 2.
  const Row rows[] = {
      {"z not reached", 0.125, 0.125f, 0.5f, 10.0f, 0.0f, {}},
      {"z starts from the value it has then", 0.125, 0.25f, 1.0f, 0.0f, 0.0f, {}},
      {"z half way", 0.125, 0.375f, 1.5f, 2.0f, 0.0f, {}},
      {"y and z at their ends", 0.125, 0.5f, 2.0f, 4.0f, 0.0f, {}},
      {"x at its end, the callback and w", 0.5, 1.0f, 2.0f, 4.0f, 9.0f, {"at 1"}},
      {"the wait", 0.25, 1.0f, 2.0f, 4.0f, 9.0f, {"at 1"}},
      {"the end", 0.25, 1.0f, 2.0f, 4.0f, 9.0f, {"at 1", "done"}},
  };
  z = 10.0f;
  for (const Row& r : rows) {
    Tweens().Update(static_cast<float>(r.seconds), 0.0f);
    EXPECT_EQ(x, r.x) << r.name;
    EXPECT_EQ(y, r.y) << r.name;
    EXPECT_EQ(z, r.z) << r.name;
    EXPECT_EQ(w, r.w) << r.name;
    EXPECT_EQ(calls, r.calls) << r.name;
    // True after the first row only, before the step that reaches 0.25. Had z's tween read its
    // start while the sequence was built, it would run from another value than this 0, and the
    // half way row would not be 2.
    if (r.z == 10.0f) z = 0.0f;  // what z's tween will find at its start
  }
  EXPECT_TRUE(sequence.HasEnded());
}

TEST_F(SequenceTest, AStepOfDurationZeroAtTheStartAppliesAtTheFirstUpdate) {
  Engine::Time::SetTimeScale(0.0f);
  Sequence sequence = Tweens().NewSequence();
  // One step of duration 0 is appended and the other inserted at 0. Both must apply in an update
  // in which no scaled time passes, while x, which needs time, stays at its start and keeps the
  // sequence playing.
  sequence.Append(Move(w, 5.0f, 0.0f)).Append(Move(x, 1.0f, 1.0f)).Insert(0.0f, Move(y, 3.0f, 0.0f));
  Frame(kFrame);
  EXPECT_EQ(w, 5.0f);
  EXPECT_EQ(y, 3.0f);
  EXPECT_EQ(x, 0.0f);
  EXPECT_TRUE(sequence.IsPlaying());
}

TEST_F(SequenceTest, ADelayedTweenStartsItsPlaceLater) {
  Sequence sequence = Tweens().NewSequence();
  sequence.Append(Move(x, 1.0f, 0.5f)).Append(Move(y, 1.0f, 0.5f).SetDelay(0.25f));
  // The delay counts as part of the tween's place: 0.5 + 0.25 + 0.5 = 1.25. y therefore begins to
  // move at 0.75 and is half way at 1.
  EXPECT_EQ(sequence.Duration(), 1.25f);
  Tweens().Update(0.75f, 0.0f);
  EXPECT_EQ(y, 0.0f);
  Tweens().Update(0.25f, 0.0f);
  EXPECT_EQ(y, 0.5f);
}

TEST_F(SequenceTest, LoopsOfASequence) {
  // One round: x 0 -> 1 over [0, 1], then x 1 -> 3 over [1, 2] (its start read
  // at 1), and a callback at 1.
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    double seconds;
    float x;
    int calls;
    bool ended;
  };
  // A round lasts 2 s. At 2.5 s restart is 0.5 into round 2, so x = 0.5; yoyo is 0.5 back from the
  // end, at 1.5 on the timeline, so x = 2; incremental adds the first round's 3, so x = 3.5. A
  // round played backwards does not run the callback, hence 1 call after two yoyo rounds. Endless
  // restart has finished 20 rounds at 40.25 s.
  const Case cases[] = {
      {"first round", 2, LoopType::Restart, 1.5, 2.0f, 1, false},
      {"restart goes back to the first start", 2, LoopType::Restart, 2.5, 0.5f, 1, false},
      {"restart, two rounds end on the end", 2, LoopType::Restart, 9.0, 3.0f, 2, true},
      {"yoyo comes back", 2, LoopType::Yoyo, 2.5, 2.0f, 1, false},
      {"yoyo, back on the first tween", 2, LoopType::Yoyo, 3.5, 0.5f, 1, false},
      {"yoyo, two rounds end on the start", 2, LoopType::Yoyo, 9.0, 0.0f, 1, true},
      {"yoyo, the third round calls again", 3, LoopType::Yoyo, 5.5, 2.0f, 2, false},
      {"incremental goes on from the end", 2, LoopType::Incremental, 2.5, 3.5f, 1, false},
      {"incremental, two rounds", 2, LoopType::Incremental, 9.0, 6.0f, 2, true},
      {"endless restart", -1, LoopType::Restart, 40.25, 0.25f, 20, false},
  };
  for (const Case& c : cases) {
    // Each case starts from 0 again, because the first tween reads its start from x when it
    // begins.
    x = 0.0f;
    int callbacks = 0;
    Sequence sequence = Tweens().NewSequence();
    sequence.Append(Move(x, 1.0f, 1.0f))
        .AppendCallback([&] { ++callbacks; })
        .Append(Move(x, 3.0f, 1.0f))
        .SetLoops(c.loops, c.type);
    // Steps of a quarter second, so that every round is played through.
    for (double t = 0.0; t < c.seconds; t += 0.25) Tweens().Update(0.25f, 0.0f);
    EXPECT_EQ(x, c.x) << c.name;
    EXPECT_EQ(callbacks, c.calls) << c.name;
    EXPECT_EQ(sequence.HasEnded(), c.ended) << c.name;
    // The endless case is still running here, and its callback holds this pass's counter by
    // reference, so it must end before the counter goes out of scope.
    sequence.Kill();
    Tweens().Update(0.0f, 0.0f);
  }
}

TEST_F(SequenceTest, ALargeStepPlaysEveryRoundItPasses) {
  int callbacks = 0;
  Sequence sequence = Tweens().NewSequence();
  sequence.Append(Move(x, 1.0f, 1.0f)).AppendCallback([&] { ++callbacks; }).SetLoops(3);
  // One step of 2.5 s crosses the end of rounds 1 and 2, and the callback at each end must run
  // although no update stops there. Round 3 is then half way, which leaves x at 0.5.
  Tweens().Update(2.5f, 0.0f);
  EXPECT_EQ(callbacks, 2);
  EXPECT_EQ(x, 0.5f);
}

TEST_F(SequenceTest, AStartedSequenceCannotChange) {
  EngineTest::LogCapture log;
  Sequence sequence = Tweens().NewSequence();
  sequence.Append(Move(x, 1.0f, 1.0f));
  Tweens().Update(0.25f, 0.0f);
  sequence.Append(Move(y, 1.0f, 1.0f)).AppendInterval(2.0f);
  // Neither the late tween nor the late wait made the timeline longer; it still has the length it
  // started with.
  EXPECT_EQ(sequence.Duration(), 1.0f);
  EXPECT_TRUE(log.Contains("cannot change: Append ignored"));
}

TEST_F(SequenceTest, OnlyAFreshTweenJoinsASequence) {
  struct Case {
    const char* name;
    int prepare;  // 0 started already, 1 placed in another sequence, 2 a sequence
  };
  const Case cases[] = {{"a started tween", 0}, {"a tween of another sequence", 1}, {"a sequence", 2}};
  for (const Case& c : cases) {
    EngineTest::LogCapture log;
    Tween tween;
    if (c.prepare == 0) {
      tween = Move(x, 1.0f, 1.0f);
      // An update of no time is enough to start the tween, and from then on it can no longer be
      // placed.
      Tweens().Update(0.0f, 0.0f);
    } else if (c.prepare == 1) {
      tween = Move(x, 1.0f, 1.0f);
      // The handle of this other sequence is dropped at once, yet the tween stays placed in it.
      Tweens().NewSequence().Append(tween);
    } else {
      // A sequence can be held as a Tween, so the compiler accepts it in Append and the refusal
      // has to come at run time.
      tween = Tweens().NewSequence();
    }
    Sequence sequence = Tweens().NewSequence();
    sequence.Append(tween);
    // What is refused takes no room, so the new sequence stays empty.
    EXPECT_EQ(sequence.Duration(), 0.0f) << c.name;
    EXPECT_TRUE(log.Contains("can join a sequence")) << c.name;
    Tweens().KillAll();
    Tweens().Update(0.0f, 0.0f);
  }
}

TEST_F(SequenceTest, KillingASequenceEndsItsTweensWithoutCompleting) {
  EngineTest::LogCapture log;
  bool completed = false;
  Tween inner = Move(x, 1.0f, 1.0f).OnComplete([&] { completed = true; });
  Sequence sequence = Tweens().NewSequence();
  sequence.Append(inner).SetTarget(Engine::TweenTarget::Key(&x));
  Tweens().Update(0.5f, 0.0f);
  inner.Kill();  // a tween of a sequence goes with its sequence only
  EXPECT_TRUE(log.Contains("ends with its sequence"));
  EXPECT_TRUE(inner.IsActive());
  // The sequence counts as one; the tween inside it is not counted separately.
  EXPECT_EQ(Tweens().KillTweensOf(Engine::TweenTarget::Key(&x)), 1);
  Tweens().Update(1.0f, 0.0f);
  EXPECT_EQ(x, 0.5f);
  EXPECT_FALSE(completed);
  // The inner handle ends along with the sequence, although its own Kill was refused above.
  EXPECT_TRUE(inner.HasEnded());
  EXPECT_TRUE(sequence.HasEnded());
}

}  // namespace
