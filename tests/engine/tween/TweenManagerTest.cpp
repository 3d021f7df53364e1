// The tween manager on a runtime: when tweens start, the time they run on,
// values through getters and setters, options, kills and handles.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenFixture.h"

namespace {

using Engine::Color;
using Engine::Ease;
using Engine::LoopType;
using Engine::SceneObject;
using Engine::Tween;
using Engine::Vector2;
using Engine::Vector3;
using EngineTest::kFrame;

// Runs tweens on whole runtime frames and by updating the manager alone, and checks the values,
// callbacks and handle states that result. The case tables hold values worked out for tweens with
// simple ends, and durations and steps are chosen so that floats compare exactly. Getters and
// setters mostly capture local variables by reference, so a loop whose tween may still be running
// kills it before the variable goes out of scope. The handles are watched through delay, pause,
// completion, kill, a destroyed target and the end of the manager itself.
class TweenManagerTest : public EngineTest::TweenFixture {};

TEST_F(TweenManagerTest, ScaledTweensStopAtTimeScaleZeroAndUnscaledOnesGoOn) {
  struct Case {
    const char* name;
    float timeScale;
    bool unscaled;
    float expected;  // after 16 frames of 1/64 s on a 1 s linear tween from 0 to 1
  };
  // 16 frames of 1/64 s are 0.25 s of real time. Scale 2 turns that into 0.5 s for a scaled tween,
  // while an unscaled one stays at 0.25 whatever the scale.
  const Case cases[] = {
      {"scaled, scale 1", 1.0f, false, 0.25f},
      {"scaled, scale 0", 0.0f, false, 0.0f},
      {"unscaled, scale 0", 0.0f, true, 0.25f},
      {"scaled, scale 2", 2.0f, false, 0.5f},
      {"unscaled, scale 2", 2.0f, true, 0.25f},
  };
  for (const Case& c : cases) {
    Engine::Time::SetTimeScale(c.timeScale);
    float value = 0.0f;
    Tween tween = Tweens()
                      .To([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 1.0f)
                      .SetEase(Ease::Linear)
                      .SetUnscaled(c.unscaled);
    Frames(16, kFrame);
    EXPECT_EQ(value, c.expected) << c.name;
    EXPECT_TRUE(tween.IsPlaying()) << c.name;
    // The tween is still playing and its setter writes to this pass's value, so it is killed, and
    // one more frame runs, before the value goes away.
    tween.Kill();
    Frame(kFrame);
  }
}

// Makes a tween of its own value in one chosen frame's update.
class TweenMaker : public Engine::Component {
 public:
  // Compared with Time::FrameCount(), so the tween is made in exactly one frame however many are
  // run.
  int64_t makeInFrame = 0;
  float duration = 1.0f;
  float value = 0.0f;
  Tween made;

 protected:
  void OnUpdate() override {
    if (Engine::Time::FrameCount() != makeInFrame) return;
    // The component finds the manager through Current() rather than being handed it. Both lambdas
    // hold this, so the component has to outlive the tween.
    made = Engine::TweenManager::Current()
               .To([this] { return value; }, [this](float v) { value = v; }, 1.0f, duration)
               .SetEase(Ease::Linear);
  }
};

TEST_F(TweenManagerTest, ATweenMadeDuringAFrameStartsAtTheNextUpdate) {
  struct Case {
    const char* name;
    float duration;
    float afterMakingFrame;  // the value at the end of the frame that made it
    float afterNextFrame;
  };
  // In the frame that makes it, the tween is active but takes no step. The next frame moves it by
  // 1/64 s, which is 0.0625 of 0.25 s. Duration 0 waits for that update too, and then goes
  // straight to its end.
  const Case cases[] = {
      {"a quarter-second tween", 0.25f, 0.0f, 0.0625f},
      {"duration 0", 0.0f, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    auto* maker = SceneObject::Create(c.name)->AddComponent<TweenMaker>();
    maker->duration = c.duration;
    // The two frames run below reach this count in the second of them, so the tween is made in the
    // last frame before the first check.
    maker->makeInFrame = Engine::Time::FrameCount() + 2;
    Frames(2, kFrame);
    EXPECT_TRUE(maker->made.IsActive()) << c.name;
    EXPECT_EQ(maker->value, c.afterMakingFrame) << c.name;
    Frame(kFrame);
    EXPECT_EQ(maker->value, c.afterNextFrame) << c.name;
  }
}

TEST_F(TweenManagerTest, VectorAndColourTweensReadTheirStartWhenTheyStart) {
  struct Case {
    const char* name;
    std::vector<float> made, before, end, half;  // value when made, set before the start, end, half way
  };
  // Half way lies between the value set before the start and the end, not between the value when
  // made and the end. For the float that is (1 + 3) / 2 = 2, where a start read too early would
  // give (5 + 3) / 2 = 4.
  const Case cases[] = {
      {"float", {5}, {1}, {3}, {2}},
      {"2-vector", {5, 5}, {0, 4}, {2, -4}, {1, 0}},
      {"3-vector", {5, 5, 5}, {1, 2, 3}, {3, 2, 1}, {2, 2, 2}},
      {"colour", {1, 1, 1, 1}, {0, 0.5f, 1, 1}, {1, 0.5f, 0, 0}, {0.5f, 0.5f, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    std::vector<float> value = c.made;
    Tween tween;
    // The number of components picks the overload of To: float, Vector2, Vector3 or Color. Each
    // setter replaces the whole vector, so the result can be compared with the expected one in one
    // go.
    switch (c.made.size()) {
      case 1:
        tween = Tweens().To([&] { return value[0]; }, [&](float v) { value = {v}; }, c.end[0], 0.5f);
        break;
      case 2:
        tween = Tweens().To([&] { return Vector2(value[0], value[1]); }, [&](Vector2 v) { value = {v.x, v.y}; },
                            Vector2(c.end[0], c.end[1]), 0.5f);
        break;
      case 3:
        tween = Tweens().To([&] { return Vector3(value[0], value[1], value[2]); },
                            [&](Vector3 v) { value = {v.x, v.y, v.z}; }, Vector3(c.end[0], c.end[1], c.end[2]), 0.5f);
        break;
      default:
        tween = Tweens().To([&] { return Color(value[0], value[1], value[2], value[3]); },
                            [&](Color v) { value = {v.r, v.g, v.b, v.a}; },
                            Color(c.end[0], c.end[1], c.end[2], c.end[3]), 0.5f);
        break;
    }
    tween.SetEase(Ease::Linear).SetDelay(0.25f);
    Frames(8, kFrame);  // within the delay: nothing read, nothing written
    EXPECT_EQ(value, c.made) << c.name;
    // Changed while the delay still runs, so a tween that had already read its start would show
    // it.
    value = c.before;
    // The first 8 frames finish the 0.25 s delay, and the other 16 are 0.25 s, half of the 0.5 s
    // duration.
    Frames(8 + 16, kFrame);
    EXPECT_EQ(value, c.half) << c.name;
    Frames(16, kFrame);
    EXPECT_EQ(value, c.end) << c.name;
    EXPECT_TRUE(tween.HasEnded()) << c.name;
  }
}

TEST_F(TweenManagerTest, LoopsOfATween) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    double seconds;
    float expected;  // a 1 s linear tween from 0 to 1
    bool ended;
  };
  // At 1.25 s round 2 is a quarter through: restart gives 0.25, yoyo 1 - 0.25 = 0.75, and
  // incremental 1 + 0.25 = 1.25. Endless yoyo at 101.25 s has 101 whole rounds behind it, an odd
  // number, so it is on its way back at 0.75.
  const Case cases[] = {
      {"restart, in round 2", 3, LoopType::Restart, 1.25, 0.25f, false},
      {"restart, past the end", 3, LoopType::Restart, 5.0, 1.0f, true},
      {"yoyo, going back", 3, LoopType::Yoyo, 1.25, 0.75f, false},
      {"yoyo, two rounds end on the start", 2, LoopType::Yoyo, 2.5, 0.0f, true},
      {"yoyo, three rounds end on the end", 3, LoopType::Yoyo, 3.0, 1.0f, true},
      {"incremental, in round 2", 3, LoopType::Incremental, 1.25, 1.25f, false},
      {"incremental, past the end", 3, LoopType::Incremental, 9.0, 3.0f, true},
      {"endless restart", -1, LoopType::Restart, 100.5, 0.5f, false},
      {"endless yoyo", -1, LoopType::Yoyo, 101.25, 0.75f, false},
      {"endless incremental", -1, LoopType::Incremental, 10.5, 10.5f, false},
      {"one loop", 1, LoopType::Yoyo, 0.5, 0.5f, false},
  };
  for (const Case& c : cases) {
    float value = 0.0f;
    int completions = 0;
    Tween tween = Tweens()
                      .To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnComplete([&] { ++completions; });
    // A single update covers the whole span, so the tween must find its round after passing as
    // many as 101 of them at once.
    Tweens().Update(static_cast<float>(c.seconds), 0.0f);
    EXPECT_EQ(value, c.expected) << c.name;
    EXPECT_EQ(tween.HasEnded(), c.ended) << c.name;
    // Completion belongs to the whole tween, not to a round: three finished rounds still call it
    // once, and an endless tween does not call it.
    EXPECT_EQ(completions, c.ended ? 1 : 0) << c.name;
    tween.Kill();
    Tweens().Update(0.0f, 0.0f);
  }
}

TEST_F(TweenManagerTest, TheDefaultEaseIsOutQuadratic) {
  float value = 0.0f;
  Tweens().To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
  Tweens().Update(0.5f, 0.0f);
  // Out quadratic at half time is 1 - (1 - 0.5)^2 = 0.75, where a linear tween would give 0.5.
  EXPECT_EQ(value, 0.75f);
}

TEST_F(TweenManagerTest, ANumberTweenHandsEachValueToItsCallback) {
  std::vector<float> values;
  int updates = 0;
  bool completed = false;
  Tweens()
      .Number(10.0f, 20.0f, 1.0f, [&](float v) { values.push_back(v); })
      .SetEase(Ease::Linear)
      .OnUpdate([&] { ++updates; })
      .OnComplete([&] { completed = true; });
  for (int i = 0; i < 4; ++i) Tweens().Update(0.25f, 0.0f);
  // One value for each update, starting with the first step's 12.5; the start value 10 is not
  // handed out. The last one is the end itself.
  EXPECT_EQ(values, (std::vector<float>{12.5f, 15.0f, 17.5f, 20.0f}));
  EXPECT_EQ(updates, 4);
  EXPECT_TRUE(completed);
}

TEST_F(TweenManagerTest, HandleStates) {
  struct Case {
    const char* name;
    bool paused, killed;
    double seconds;  // of a 1 s tween after a 0.5 s delay
    bool active, playing, ended;
  };
  // Negative seconds stand for no update at all. A tween in its delay already counts as playing,
  // and at 1.5 s the delay of 0.5 and the duration of 1 are used up exactly.
  const Case cases[] = {
      {"made, not yet updated", false, false, -1.0, true, true, false},
      {"in its delay", false, false, 0.25, true, true, false},
      {"running", false, false, 1.0, true, true, false},
      {"paused", true, false, 1.0, true, false, false},
      {"completed", false, false, 1.5, false, false, true},
      {"killed", false, true, 1.0, false, false, true},
  };
  for (const Case& c : cases) {
    float value = 0.0f;
    Tween tween = Tweens().To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).SetDelay(0.5f);
    if (c.seconds >= 0.0) Tweens().Update(static_cast<float>(c.seconds), 0.0f);
    if (c.paused) tween.Pause();
    if (c.killed) tween.Kill();
    // No update comes between Pause or Kill and these checks, so the handle has to show the new
    // state at once.
    EXPECT_EQ(tween.IsActive(), c.active) << c.name;
    EXPECT_EQ(tween.IsPlaying(), c.playing) << c.name;
    EXPECT_EQ(tween.HasEnded(), c.ended) << c.name;
    // Two of the cases have already ended here; killing them again must leave them ended.
    tween.Kill();
    Tweens().Update(0.0f, 0.0f);
    EXPECT_TRUE(tween.HasEnded()) << c.name;
  }
  // A handle that was never given a tween reports nothing, not even an end, which sets it apart
  // from the handle of a tween that is over.
  const Tween none;
  EXPECT_FALSE(none.IsActive());
  EXPECT_FALSE(none.IsPlaying());
  EXPECT_FALSE(none.HasEnded());
}

TEST_F(TweenManagerTest, APausedTweenHoldsAndGoesOnWhenPlayed) {
  float value = 0.0f;
  Tween tween = Tweens().To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  Tweens().Update(0.25f, 0.0f);
  tween.Pause();
  // The time spent paused is lost, not caught up: after Play the tween goes on from 0.25, and a
  // further 0.25 s brings it to 0.5.
  Tweens().Update(0.5f, 0.0f);
  EXPECT_EQ(value, 0.25f);
  tween.Play();
  Tweens().Update(0.25f, 0.0f);
  EXPECT_EQ(value, 0.5f);
}

TEST_F(TweenManagerTest, KillingATargetsTweensStopsThemWithoutCompleting) {
  SceneObject* a = SceneObject::Create("A");
  SceneObject* b = SceneObject::Create("B");
  int completions = 0;
  auto count = [&] { ++completions; };
  TweenLocalPosition(a->GetTransform(), Vector3(4, 0, 0), 1.0f).SetEase(Ease::Linear).OnComplete(count);
  TweenLocalScale(a->GetTransform(), Vector3(2, 2, 2), 1.0f).SetEase(Ease::Linear).OnComplete(count);
  TweenLocalPosition(b->GetTransform(), Vector3(4, 0, 0), 1.0f).SetEase(Ease::Linear).OnComplete(count);
  Tweens().Update(0.25f, 0.0f);
  EXPECT_TRUE(Tweens().IsTweening(a->GetTransform()));
  // Kills both tweens of A, its position and its scale, and returns how many there were. They stop
  // counting immediately, so the second call finds none even though no update has run.
  EXPECT_EQ(Tweens().KillTweensOf(a->GetTransform()), 2);
  EXPECT_FALSE(Tweens().IsTweening(a->GetTransform()));
  EXPECT_EQ(Tweens().KillTweensOf(a->GetTransform()), 0);
  Tweens().Update(1.0f, 0.0f);
  // A keeps what the first quarter second gave it: 4 * 0.25 = 1 in position and 1 + 0.25 in scale.
  EXPECT_EQ(a->GetTransform().LocalPosition(), Vector3(1, 0, 0));
  EXPECT_EQ(a->GetTransform().LocalScale(), Vector3(1.25f, 1.25f, 1.25f));
  EXPECT_EQ(b->GetTransform().LocalPosition(), Vector3(4, 0, 0));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Tweens().ActiveCount(), 0);
}

TEST_F(TweenManagerTest, ATweenEndsWithItsDestroyedTarget) {
  SceneObject* object = SceneObject::Create("Doomed");
  bool completed = false;
  bool updated = false;
  Tween tween = TweenLocalPosition(object->GetTransform(), Vector3(4, 0, 0), 1.0f)
                    .OnUpdate([&] { updated = true; })
                    .OnComplete([&] { completed = true; });
  object->Destroy();
  Frame(kFrame);  // the destruction happens at the end of this frame, after the tween's first step
  // The tween's step in the frame before has set this, so it is cleared to show whether the next
  // frame still reaches the tween.
  updated = false;
  Frame(kFrame);
  EXPECT_FALSE(updated);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(tween.HasEnded());
}

TEST_F(TweenManagerTest, AFailingSetterIsLoggedAndEndsItsTween) {
  EngineTest::LogCapture log;
  int calls = 0;
  Tween tween = Tweens().Number(0.0f, 1.0f, 1.0f, [&](float) {
    ++calls;
    throw std::runtime_error("no place to put it");
  });
  // The exception must not leave Update. The second update then shows that the setter is not tried
  // again, as calls stays at 1.
  Tweens().Update(0.25f, 0.0f);
  Tweens().Update(0.25f, 0.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(tween.HasEnded());
  EXPECT_TRUE(log.Contains("no place to put it"));
}

TEST_F(TweenManagerTest, HandlesOfAnEndedManagerDoNothing) {
  float value = 0.0f;
  Tween tween = Tweens().To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
  // Destroys the manager while the handle is still held; from here on the handle must report an
  // end rather than reach into the manager.
  tweens_.reset();
  EXPECT_FALSE(tween.IsActive());
  EXPECT_TRUE(tween.HasEnded());
  tween.Kill();
  // Setting options on such a handle does nothing, yet still returns something the next call can
  // be chained to.
  tween.SetDelay(1.0f).OnComplete([] {});
  Frame(kFrame);
  EXPECT_EQ(value, 0.0f);
}

}  // namespace
