#pragma once
// TweenManager: plays timed value changes (tweens) and timelines of them
// (sequences) on the frame loop of a runtime.
//
// The host makes one manager right after its runtime, before the first scene
// loads, and keeps it for the whole run; the manager then becomes the
// current one (Current()), which the shortcuts and the handles use. It
// updates once per frame at the runtime's EventOnAnimate, before the input
// and every component hook of the frame, so the values the components read
// in a frame are that frame's. A tween or sequence made at any point of a
// frame starts at the next update (a duration of 0 applies there); at each
// update every tween moves on by the frame's game time (Time::DeltaTime, 0
// while the time scale is 0) or, when set unscaled, by the real frame time
// (Time::UnscaledDeltaTime).
//
// What a tween changes it reaches through a getter and a setter: the
// getter is read once, when the tween starts, for the start value; the
// setter is called at every step. Floats, 2- and 3-vectors and colours
// (channel by channel) are tweened so; Number() tweens a plain number from a
// given start, handing each value to a callback; Punch() knocks a 3-vector
// about its start value (see Punch.h).
//
// Shortcuts for the components of other libraries are written on To() and a
// target, as TransformTweens.h does for transforms:
//   Tween TweenAlpha(Graphic& graphic, float alpha, float seconds) {
//     return TweenManager::Current()
//         .To([&graphic] { return graphic.Alpha(); }, [&graphic](float a) { graphic.SetAlpha(a); }, alpha, seconds)
//         .SetTarget(graphic);
//   }
// The target ends the tween once the component is destroyed (so capturing
// it by reference is safe) and lets KillTweensOf(graphic) stop it.
//
// Tweens live in a pool: once it has grown to the number of tweens that run
// together, making, updating and ending tweens allocates nothing beyond what
// the callbacks' own captures need (a capture of up to two pointers is kept
// in place). Main thread only. A callback, getter or setter that throws is
// logged as an error and ends its tween (a sequence: the whole sequence).

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <variant>
#include <vector>

#include "engine/Color.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenTarget.h"

namespace Engine {

class Runtime;

template <class T>
using TweenGetter = std::function<T()>;
template <class T>
using TweenSetter = std::function<void(T)>;

class TweenManager {
 public:
  // A manager on the given runtime's frame loop (it must outlive nothing:
  // either may go first). Another current manager raises
  // InvalidOperationException.
  explicit TweenManager(Runtime& runtime);
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;
  // Ends every tween without completing it.
  ~TweenManager();

  // The current manager; InvalidOperationException when there is none.
  static TweenManager& Current();
  static bool HasCurrent() { return current_ != nullptr; }

  // A tween of the value behind get and set to end in duration seconds.
  Tween To(TweenGetter<float> get, TweenSetter<float> set, float end, float duration);
  Tween To(TweenGetter<Vector2> get, TweenSetter<Vector2> set, Vector2 end, float duration);
  Tween To(TweenGetter<Vector3> get, TweenSetter<Vector3> set, Vector3 end, float duration);
  Tween To(TweenGetter<Color> get, TweenSetter<Color> set, Color end, float duration);
  // A plain number from start to end, each step's value handed to onValue.
  Tween Number(float start, float end, float duration, std::function<void(float)> onValue);
  // A punch of the 3-vector behind get and set (start value read when the
  // tween starts, and set back exactly at its end); linear unless an ease is set.
  Tween Punch(TweenGetter<Vector3> get, TweenSetter<Vector3> set, Vector3 strength, float duration,
              int vibrations = 10, float elasticity = 1.0f);
  // An empty sequence to build (see Sequence.h).
  Sequence NewSequence();

  // Kills every tween and sequence whose target has the key of target,
  // without completing them; tweens inside a sequence go only with their
  // sequence. Returns how many were killed.
  int KillTweensOf(const TweenTarget& target);
  // Kills everything.
  void KillAll();
  // True while a tween or sequence of the target lives.
  bool IsTweening(const TweenTarget& target) const;
  // Tweens and sequences that live now, those inside sequences not counted.
  int ActiveCount() const;

  // One step of every tween: delta seconds of game time, unscaledDelta of
  // real time. The runtime's EventOnAnimate calls it with the frame's times;
  // tools and benchmarks may call it directly.
  void Update(float delta, float unscaledDelta);

 private:
  friend class Tween;
  friend class Sequence;

  static constexpr uint32_t kNone = 0xffffffffu;
  using Values = std::array<float, 4>;

  enum class State : uint8_t { Free, Pending, Running, Nested, Dead };
  enum class Kind : uint8_t { Value, Punch, Sequence };

  template <class T>
  struct Access {
    TweenGetter<T> get;
    TweenSetter<T> set;
  };
  using Accessor = std::variant<std::monostate, Access<float>, Access<Vector2>, Access<Vector3>, Access<Color>>;

  struct Item {
    double at = 0.0;        // start on the sequence's timeline
    double span = 0.0;      // length (0 for a callback)
    uint32_t tween = kNone;  // the tween's slot, or kNone for a callback
    std::function<void()> callback;
    uint8_t phase = 0;  // 0 not reached, 1 running, 2 at its end
  };

  struct Slot {
    uint32_t generation = 1;
    State state = State::Free;
    Kind kind = Kind::Value;
    bool paused = false;
    bool unscaled = false;
    bool started = false;     // past its delay (a sequence: its round begun)
    bool valuesRead = false;  // start value read
    bool numberStart = false;  // the start is given, not read
    bool keepChange = false;   // the next start read keeps the change (incremental rounds)
    bool backward = false;     // a sequence playing a yoyo round backwards
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    int vibrations = 10;
    float elasticity = 1.0f;
    double duration = 0.0;
    double delay = 0.0;
    double elapsed = 0.0;
    Values start{};
    Values end{};  // a punch: the strength
    Values change{};
    Accessor access;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    TweenTarget target;
    uint32_t owner = kNone;  // the sequence holding this tween
    // A sequence.
    std::vector<Item> items;
    double lastStart = 0.0;  // where the last placed tween began (Join)
    double position = 0.0;   // on the timeline in the current round
    int64_t round = 0;
  };

  Slot* Find(uint32_t index, uint32_t generation);
  const Slot* Find(uint32_t index, uint32_t generation) const;
  uint32_t Acquire(Kind kind, float duration);
  template <class T>
  Tween MakeValue(TweenGetter<T> get, TweenSetter<T> set, T end, float duration);
  void Release(uint32_t index);
  void MarkDead(Slot& slot);

  // Sequence building.
  bool CanBuild(Slot& sequence, const char* what);
  bool Adopt(Slot& sequence, uint32_t sequenceIndex, const Tween& tween, double at);
  void Place(Slot& sequence, Item item);

  // Playing.
  void Step(Slot& slot, double delta);
  bool StepTween(Slot& slot);
  bool StepSequence(Slot& slot);
  void PlayRound(Slot& sequence, double to);
  void Forward(Slot& sequence, double to);
  void Backward(Slot& sequence, double to);
  void Rewind(Slot& sequence);
  void Increment(Slot& sequence);
  // Sets the tween's value at local seconds since its start; true at its end.
  bool ApplyAt(Slot& slot, double local);
  void ReadStart(Slot& slot);
  void Write(Slot& slot, const Values& value);
  double Span(const Slot& slot) const;
  double SequenceDuration(const Slot& sequence) const;
  // Runs call; an exception is logged and kills the slot. False then.
  template <class F>
  bool Guarded(Slot& slot, const char* what, F&& call);

  static inline TweenManager* current_ = nullptr;
  static inline uint32_t nextSerial_ = 1;

  Runtime* runtime_;
  uint32_t serial_;
  std::deque<Slot> slots_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> freeSequences_;
  std::vector<uint32_t> pending_;
  std::vector<uint32_t> running_;
};

}  // namespace Engine
