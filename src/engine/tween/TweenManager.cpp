/*
 * Keeps tweens and sequences in pooled slots and advances them once per Update. Acquire lists a
 * new slot in pending_; the next Update moves it to running_, steps it and releases what has
 * ended. Step hands the slot to StepTween or StepSequence, and both lead to ApplyAt, which turns
 * local seconds into a value for Write. A kill only marks the slot Dead and leaves the release to
 * Update, so a callback can kill or make tweens while its own slot is in use.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/tween/Punch.h"
#include "fixedmath/Exceptions.h"

namespace Engine {

namespace {

using Values = std::array<float, 4>;

// Every value type travels as four floats with the unused ones 0, so ReadStart and ApplyAt can
// loop over all four without knowing the type.
Values Pack(float v) { return {v, 0.0f, 0.0f, 0.0f}; }
Values Pack(Vector2 v) { return {v.x, v.y, 0.0f, 0.0f}; }
Values Pack(Vector3 v) { return {v.x, v.y, v.z, 0.0f}; }
Values Pack(Color c) { return {c.r, c.g, c.b, c.a}; }

// Only the specialisations below have a body, so a value type without one fails to link.
template <class T>
T Unpack(const Values& v);
template <>
float Unpack<float>(const Values& v) {
  return v[0];
}
template <>
Vector2 Unpack<Vector2>(const Values& v) {
  return {v[0], v[1]};
}
template <>
Vector3 Unpack<Vector3>(const Values& v) {
  return {v[0], v[1], v[2]};
}
template <>
Color Unpack<Color>(const Values& v) {
  return {v[0], v[1], v[2], v[3]};
}

// A time or duration from a caller: negative and non-finite values count as 0.
double Seconds(float seconds) { return std::isfinite(seconds) && seconds > 0.0f ? static_cast<double>(seconds) : 0.0; }

}  // namespace

// ---- life -----------------------------------------------------------------------

TweenManager::TweenManager(Runtime& runtime) : runtime_(&runtime), serial_(0) {
  if (current_ != nullptr) throw Orvane::InvalidOperationException("Another tween manager is already running.");
  // Handles carry this serial, so one from an earlier manager is told apart even if its index and
  // generation match a slot here. Zero is skipped when the counter wraps.
  serial_ = nextSerial_++;
  if (nextSerial_ == 0) nextSerial_ = 1;
  current_ = this;
  runtime.EventOnAnimate().Add(this, [this] { Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
}

TweenManager::~TweenManager() {
  // The runtime may have gone first, so its address is compared with the current runtime's before
  // anything is called through it.
  if (Runtime::HasCurrent() && &Runtime::Current() == runtime_) runtime_->EventOnAnimate().Remove(this);
  if (current_ == this) current_ = nullptr;
}

TweenManager& TweenManager::Current() {
  if (current_ == nullptr) throw Orvane::InvalidOperationException("No tween manager is running.");
  return *current_;
}

// ---- slots ----------------------------------------------------------------------

TweenManager::Slot* TweenManager::Find(uint32_t index, uint32_t generation) {
  if (index >= slots_.size()) return nullptr;
  Slot& slot = slots_[index];
  // A handle made at generation 1 finds nothing once Release has raised the slot to 2. A Dead slot
  // is still found until Update releases it.
  return slot.generation == generation && slot.state != State::Free ? &slot : nullptr;
}

const TweenManager::Slot* TweenManager::Find(uint32_t index, uint32_t generation) const {
  if (index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[index];
  return slot.generation == generation && slot.state != State::Free ? &slot : nullptr;
}

// Puts the settings of a reused slot back to their defaults; Release has already cleared its
// functions, target and items. The generation is left alone, as it tells the new tween from
// earlier ones.
uint32_t TweenManager::Acquire(Kind kind, float duration) {
  // Sequences take back the slots of earlier sequences, whose item lists
  // keep their capacity.
  std::vector<uint32_t>& spare = kind == Kind::Sequence && !freeSequences_.empty() ? freeSequences_ : free_;
  uint32_t index = 0;
  if (!spare.empty()) {
    index = spare.back();
    spare.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    // A deque keeps references to its elements valid when it grows at the end, so a callback can
    // make tweens while Step holds its own Slot&.
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s.state = State::Pending;
  s.kind = kind;
  s.paused = false;
  s.unscaled = false;
  s.started = false;
  s.valuesRead = false;
  s.numberStart = false;
  s.keepChange = false;
  s.backward = false;
  s.ease = kind == Kind::Punch ? Ease::Linear : kDefaultEase;
  s.loopType = LoopType::Restart;
  s.loops = 1;
  s.vibrations = 10;
  s.elasticity = 1.0f;
  s.duration = Seconds(duration);
  s.delay = 0.0;
  s.elapsed = 0.0;
  s.start = {};
  s.end = {};
  s.change = {};
  s.owner = kNone;
  s.lastStart = 0.0;
  s.position = 0.0;
  s.round = 0;
  pending_.push_back(index);
  return index;
}

// Also frees the tweens a sequence holds: once nested they drop out of pending_ and never enter
// running_, so no other path would release them.
void TweenManager::Release(uint32_t index) {
  Slot& s = slots_[index];
  if (s.state == State::Free) return;
  for (const Item& item : s.items) {
    if (item.tween != kNone) Release(item.tween);
  }
  s.items.clear();
  s.access = std::monostate{};
  s.onUpdate = nullptr;
  s.onComplete = nullptr;
  s.target = TweenTarget();
  s.state = State::Free;
  ++s.generation;
  (s.kind == Kind::Sequence ? freeSequences_ : free_).push_back(index);
}

// Leaves Nested slots alone, so a tween inside a sequence ends only through its sequence.
void TweenManager::MarkDead(Slot& slot) {
  if (slot.state == State::Pending || slot.state == State::Running) slot.state = State::Dead;
}

// ---- making ---------------------------------------------------------------------

template <class T>
Tween TweenManager::MakeValue(TweenGetter<T> get, TweenSetter<T> set, T end, float duration) {
  const uint32_t index = Acquire(Kind::Value, duration);
  Slot& s = slots_[index];
  s.access = Access<T>{std::move(get), std::move(set)};
  s.end = Pack(end);
  return Tween(serial_, index, s.generation);
}

Tween TweenManager::To(TweenGetter<float> get, TweenSetter<float> set, float end, float duration) {
  return MakeValue<float>(std::move(get), std::move(set), end, duration);
}
Tween TweenManager::To(TweenGetter<Vector2> get, TweenSetter<Vector2> set, Vector2 end, float duration) {
  return MakeValue<Vector2>(std::move(get), std::move(set), end, duration);
}
Tween TweenManager::To(TweenGetter<Vector3> get, TweenSetter<Vector3> set, Vector3 end, float duration) {
  return MakeValue<Vector3>(std::move(get), std::move(set), end, duration);
}
Tween TweenManager::To(TweenGetter<Color> get, TweenSetter<Color> set, Color end, float duration) {
  return MakeValue<Color>(std::move(get), std::move(set), end, duration);
}

Tween TweenManager::Number(float start, float end, float duration, std::function<void(float)> onValue) {
  Tween tween = MakeValue<float>(nullptr, std::move(onValue), end, duration);
  Slot& s = slots_[tween.index_];
  // There is no getter to ask, so this flag makes ReadStart keep the start stored here.
  s.numberStart = true;
  s.start = Pack(start);
  return tween;
}

Tween TweenManager::Punch(TweenGetter<Vector3> get, TweenSetter<Vector3> set, Vector3 strength, float duration,
                          int vibrations, float elasticity) {
  const uint32_t index = Acquire(Kind::Punch, duration);
  Slot& s = slots_[index];
  s.access = Access<Vector3>{std::move(get), std::move(set)};
  // The strength is an offset, not a final value: ApplyAt scales it by the punch factor and adds
  // it to the start.
  s.end = Pack(strength);
  s.vibrations = vibrations;
  // Clamping alone would pass NaN on, so a non-finite elasticity counts as 1.
  s.elasticity = std::isfinite(elasticity) ? std::clamp(elasticity, 0.0f, 1.0f) : 1.0f;
  return Tween(serial_, index, s.generation);
}

Sequence TweenManager::NewSequence() {
  const uint32_t index = Acquire(Kind::Sequence, 0.0f);
  return Sequence(serial_, index, slots_[index].generation);
}

// ---- queries and kills ----------------------------------------------------------

int TweenManager::KillTweensOf(const TweenTarget& target) {
  const void* key = target.GetKey();
  // Tweens without a target have a null key too, so matching on null would kill all of them.
  if (key == nullptr) return 0;
  int killed = 0;
  auto visit = [&](const std::vector<uint32_t>& list) {
    for (uint32_t index : list) {
      Slot& s = slots_[index];
      // Dead slots stay listed until the next Update; the state test keeps a second kill from
      // counting them again.
      if ((s.state == State::Pending || s.state == State::Running) && s.target.GetKey() == key) {
        MarkDead(s);
        ++killed;
      }
    }
  };
  visit(running_);
  visit(pending_);
  return killed;
}

void TweenManager::KillAll() {
  for (uint32_t index : running_) MarkDead(slots_[index]);
  for (uint32_t index : pending_) MarkDead(slots_[index]);
}

bool TweenManager::IsTweening(const TweenTarget& target) const {
  const void* key = target.GetKey();
  if (key == nullptr) return false;
  auto any = [&](const std::vector<uint32_t>& list) {
    return std::any_of(list.begin(), list.end(), [&](uint32_t index) {
      const Slot& s = slots_[index];
      return (s.state == State::Pending || s.state == State::Running) && s.target.GetKey() == key;
    });
  };
  return any(running_) || any(pending_);
}

int TweenManager::ActiveCount() const {
  int count = 0;
  // The list sizes would count too many: ended slots, and in pending_ nested ones, stay listed
  // until the next Update.
  for (uint32_t index : running_) count += slots_[index].state == State::Running ? 1 : 0;
  for (uint32_t index : pending_) count += slots_[index].state == State::Pending ? 1 : 0;
  return count;
}

// ---- sequence building ----------------------------------------------------------

bool TweenManager::CanBuild(Slot& sequence, const char* what) {
  // Forward and Backward hold references into items while callbacks run, and an insertion would
  // break those, so changes are refused once the sequence is no longer Pending.
  if (sequence.kind == Kind::Sequence && sequence.state == State::Pending) return true;
  Log::Warning(std::string("A sequence that has started or ended cannot change: ") + what + " ignored.");
  return false;
}

// Turns a pending tween into an item of the sequence. A 1 second tween with 2 loops and a delay of
// 0.5, placed at 2, gets item.at 2.5 and span 2, so it ends at 4.5; lastStart becomes 2, before
// the delay.
bool TweenManager::Adopt(Slot& sequence, uint32_t sequenceIndex, const Tween& tween, double at) {
  // Index and generation mean nothing in another manager's pool, so the serial is compared before
  // the lookup.
  Slot* child = tween.serial_ == serial_ ? Find(tween.index_, tween.generation_) : nullptr;
  if (child == nullptr || child->state != State::Pending || child->kind == Kind::Sequence) {
    Log::Warning("Only a tween made in this frame, not yet placed and not a sequence, can join a sequence.");
    return false;
  }
  child->state = State::Nested;
  child->owner = sequenceIndex;
  // An endless tween has no end to place on a timeline, so it plays one round. Left endless,
  // ApplyAt at local equal to the duration would wrap to the start of round 1 instead of giving
  // the end value.
  if (child->loops < 0) child->loops = 1;
  Item item;
  item.at = at + child->delay;
  item.span = Span(*child);
  item.tween = tween.index_;
  sequence.lastStart = at;
  Place(sequence, std::move(item));
  return true;
}

// Items with the same start stay in the order they were added. The sequence lasts until its latest
// end: adding an item from 1 to 2 beside one from 0 to 3 leaves the duration at 3.
void TweenManager::Place(Slot& sequence, Item item) {
  const double end = item.at + item.span;
  auto after = std::upper_bound(sequence.items.begin(), sequence.items.end(), item.at,
                                [](double at, const Item& other) { return at < other.at; });
  sequence.items.insert(after, std::move(item));
  sequence.duration = std::max(sequence.duration, end);
}

double TweenManager::Span(const Slot& slot) const {
  return slot.duration * static_cast<double>(std::max(1, slot.loops));
}

double TweenManager::SequenceDuration(const Slot& sequence) const { return sequence.duration; }

// ---- playing --------------------------------------------------------------------

template <class F>
bool TweenManager::Guarded(Slot& slot, const char* what, F&& call) {
  // Exceptions stop here, so one failing function does not keep the other tweens from their step.
  try {
    call();
    return true;
  } catch (const std::exception& e) {
    Log::Error(std::string("A tween's ") + what + " failed: " + e.what());
  } catch (...) {
    Log::Error(std::string("A tween's ") + what + " failed.");
  }
  MarkDead(slot);
  return false;
}

void TweenManager::Update(float delta, float unscaledDelta) {
  const double scaled = Seconds(delta);
  const double unscaled = Seconds(unscaledDelta);
  for (uint32_t index : pending_) {
    Slot& s = slots_[index];
    // A Nested slot matches neither branch: it leaves pending_ and is from now on reached only
    // through its sequence.
    if (s.state == State::Pending) {
      s.state = State::Running;
      running_.push_back(index);
    } else if (s.state == State::Dead) {
      Release(index);
    }
  }
  pending_.clear();
  // What the steps make waits in pending_ for the next update.
  const std::size_t count = running_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Slot& s = slots_[running_[i]];
    // A kill made by an earlier step of this loop takes effect here at once. While paused, elapsed
    // stands still, so the delay waits too.
    if (s.state == State::Running && !s.paused) Step(s, s.unscaled ? unscaled : scaled);
  }
  // Compacts running_ in place and in order; kept never passes i, so no unread index is
  // overwritten.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < running_.size(); ++i) {
    const uint32_t index = running_[i];
    if (slots_[index].state == State::Running) {
      running_[kept++] = index;
    } else {
      Release(index);
    }
  }
  running_.resize(kept);
}

void TweenManager::Step(Slot& s, double delta) {
  // Checked before any getter, setter or callback runs, since those may refer to the destroyed
  // object.
  if (!s.target.Alive()) {
    MarkDead(s);
    return;
  }
  s.elapsed += delta;
  // Time past the delay is not lost, since the delay is subtracted from elapsed later: with a
  // delay of 0.5 and steps of 0.2, the third step plays at local 0.1.
  if (s.elapsed < s.delay) return;
  const bool done = s.kind == Kind::Sequence ? StepSequence(s) : StepTween(s);
  if (!done || s.state != State::Running) return;
  // Marked before the callback, so inside it the tween no longer counts as active and a kill of
  // its target passes over it.
  s.state = State::Dead;
  if (s.onComplete) Guarded(s, "completion callback", [&] { s.onComplete(); });
}

bool TweenManager::StepTween(Slot& s) {
  if (!s.valuesRead && !Guarded(s, "getter", [&] { ReadStart(s); })) return false;
  bool done = false;
  if (!Guarded(s, "setter", [&] { done = ApplyAt(s, s.elapsed - s.delay); })) return false;
  if (s.onUpdate && !Guarded(s, "update callback", [&] { s.onUpdate(); })) return false;
  return done;
}

void TweenManager::ReadStart(Slot& s) {
  if (!s.numberStart) {
    std::visit(
        [&s](auto& access) {
          if constexpr (!std::is_same_v<std::decay_t<decltype(access)>, std::monostate>) {
            if (access.get) s.start = Pack(access.get());
          }
        },
        s.access);
  }
  s.valuesRead = true;
  // Normally the change follows from start and end. With keepChange the end follows from the
  // change: a change of 10 and a start read as 12 give an end of 22.
  for (std::size_t i = 0; i < s.change.size(); ++i) {
    if (s.keepChange) {
      s.end[i] = s.start[i] + s.change[i];
    } else {
      s.change[i] = s.end[i] - s.start[i];
    }
  }
}

void TweenManager::Write(Slot& s, const Values& value) {
  std::visit(
      [&value](auto& access) {
        using A = std::decay_t<decltype(access)>;
        // The getter is not called here; its return type alone picks the Unpack.
        if constexpr (!std::is_same_v<A, std::monostate>) {
          using T = std::decay_t<decltype(access.get())>;
          if (access.set) access.set(Unpack<T>(value));
        }
      },
      s.access);
}

// The round k and the position p in it (0..1) of local seconds: rounds of
// duration d follow each other; past the last round of a finite tween, and
// for a tween of duration 0, it stands at the end of its last round. A yoyo
// round of odd number runs the curve backwards; an incremental round starts
// where the one before ended. Positions 0 and 1 of the curve give the start
// and end values exactly.
bool TweenManager::ApplyAt(Slot& s, double local) {
  const bool endless = s.loops < 0;
  const int64_t loops = endless ? 1 : std::max<int64_t>(1, s.loops);
  const double d = s.duration;
  int64_t k = 0;
  double p = 1.0;
  bool done = true;
  if (d <= 0.0) {
    // Without a length there is nothing to divide by, so even an endless tween is done at its
    // first step.
    k = endless ? 0 : loops - 1;
  } else if (!endless && local >= d * static_cast<double>(loops)) {
    // With d 2 and 3 loops, local 6 gives k 2 and p 1; the division below would give round 3 at p
    // 0, a jump back to a round's beginning.
    k = loops - 1;
  } else {
    // With d 2, local 5 gives k 2 and p 0.5. The clamp catches rounding that lands just outside 0
    // to 1.
    const double rounds = std::floor(std::max(0.0, local) / d);
    k = static_cast<int64_t>(rounds);
    p = std::clamp((local - rounds * d) / d, 0.0, 1.0);
    done = false;
  }
  // A yoyo of two rounds finishes with k 1 and p 1, which gives position 0, so it ends back at its
  // start.
  const bool reverse = s.loopType == LoopType::Yoyo && (k % 2) == 1;
  const float position = static_cast<float>(reverse ? 1.0 - p : p);
  const float f = EaseValue(s.ease, position);
  Values value{};
  if (s.kind == Kind::Punch) {
    const float factor = PunchFactor(f, s.vibrations, s.elasticity);
    for (std::size_t i = 0; i < value.size(); ++i) value[i] = factor == 0.0f ? s.start[i] : s.start[i] + s.end[i] * factor;
  } else {
    const float rounds = s.loopType == LoopType::Incremental ? static_cast<float>(k) : 0.0f;
    for (std::size_t i = 0; i < value.size(); ++i) {
      // Going from 0 to 10, incremental round 2 at f 0.5 has base 20 and value 25.
      const float base = rounds == 0.0f ? s.start[i] : s.start[i] + s.change[i] * rounds;
      if (f == 0.0f) {
        value[i] = base;
      } else if (f == 1.0f && rounds == 0.0f) {
        // Adding the change to the start can miss the end by rounding: from 1e8 to 0.1 the float
        // change is -1e8, and the sum would be 0.
        value[i] = s.end[i];
      } else {
        value[i] = base + s.change[i] * f;
      }
    }
  }
  Write(s, value);
  return done;
}

// A sequence at local seconds since its start: the rounds the time has
// passed are played to their ends, one by one (each loop kind setting up the
// next round), then the current round up to its position.
bool TweenManager::StepSequence(Slot& s) {
  const double local = s.elapsed - s.delay;
  const double length = SequenceDuration(s);
  s.started = true;
  if (length <= 0.0) {
    // Without a length there are no rounds to repeat: the items at 0 play once, whatever the loop
    // count.
    Forward(s, 0.0);
    if (s.state == State::Running && s.onUpdate) Guarded(s, "update callback", [&] { s.onUpdate(); });
    return true;
  }
  const bool endless = s.loops < 0;
  const int64_t loops = std::max<int64_t>(1, s.loops);
  int64_t round = 0;
  double position = 0.0;
  bool done = false;
  if (!endless && local >= length * static_cast<double>(loops)) {
    round = loops - 1;
    position = length;
    done = true;
  } else {
    const double rounds = std::floor(local / length);
    round = static_cast<int64_t>(rounds);
    position = std::clamp(local - rounds * length, 0.0, length);
  }
  // One long frame can pass several rounds. With length 2 and local 5, a sequence still in round 0
  // plays two whole rounds and then the third up to 1, so callbacks in the passed rounds are not
  // lost.
  while (s.round < round) {
    PlayRound(s, length);
    // A callback may have killed the sequence, or a failure ended it. Returning false keeps Step
    // from completing it.
    if (s.state != State::Running) return false;
    switch (s.loopType) {
      case LoopType::Restart:
        Rewind(s);
        break;
      case LoopType::Incremental:
        Increment(s);
        break;
      case LoopType::Yoyo:
        s.backward = !s.backward;
        // Backward uses the phases to see what was reached, so they survive the turn into a
        // backward round. They are cleared before a forward one because a callback at 0 is not
        // reset by Backward, whose time never drops below 0.
        if (!s.backward) {
          for (Item& item : s.items) item.phase = 0;
        }
        break;
    }
    if (s.state != State::Running) return false;
    ++s.round;
    s.position = 0.0;
  }
  PlayRound(s, position);
  if (s.state != State::Running) return false;
  if (s.onUpdate && !Guarded(s, "update callback", [&] { s.onUpdate(); })) return false;
  return done;
}

void TweenManager::PlayRound(Slot& s, double to) {
  s.position = to;
  if (s.backward) {
    // A backward round counts its position from the end: length 3 and position 1 mean time 2.
    Backward(s, SequenceDuration(s) - to);
  } else {
    Forward(s, to);
  }
}

void TweenManager::Forward(Slot& s, double time) {
  // Runs in start order, so where two tweens change one value the later one writes last.
  for (std::size_t i = 0; i < s.items.size(); ++i) {
    Item& item = s.items[i];
    if (item.phase == 2 || item.at > time) continue;
    if (item.tween == kNone) {
      item.phase = 2;
      if (item.callback && !Guarded(s, "sequence callback", [&] { item.callback(); })) return;
      if (s.state != State::Running) return;
      continue;
    }
    Slot& child = slots_[item.tween];
    if (!child.target.Alive()) {
      // Counts as finished, so the rest of the sequence goes on without it.
      item.phase = 2;
      continue;
    }
    // Read when first reached, not when the sequence starts, so a tween picks up the value an
    // earlier item left. Restart rounds keep this first reading.
    if (!child.valuesRead && !Guarded(s, "getter", [&] { ReadStart(child); })) return;
    // The cap lands the last write on the child's end however far the frame went: with at 0.5 and
    // span 2, time 3 gives local 2, not 2.5.
    const double local = std::min(time - item.at, item.span);
    if (!Guarded(s, "setter", [&] { ApplyAt(child, local); })) return;
    item.phase = local >= item.span ? 2 : 1;
    if (child.onUpdate && !Guarded(s, "update callback", [&] { child.onUpdate(); })) return;
    if (item.phase == 2 && child.onComplete && !Guarded(s, "completion callback", [&] { child.onComplete(); })) return;
    if (s.state != State::Running) return;
  }
}

void TweenManager::Backward(Slot& s, double time) {
  for (std::size_t i = s.items.size(); i-- > 0;) {
    Item& item = s.items[i];
    if (item.phase == 0) continue;
    if (item.tween == kNone) {
      // Callbacks are not called on the way back, only marked as not reached once time is before
      // them.
      if (time < item.at) item.phase = 0;
      continue;
    }
    // The way back has not yet come down to this tween's end, so its value is left alone.
    if (time >= item.at + item.span) continue;
    Slot& child = slots_[item.tween];
    if (!child.target.Alive()) continue;
    const double local = std::max(0.0, time - item.at);
    if (!Guarded(s, "setter", [&] { ApplyAt(child, local); })) return;
    // Phase 0 makes later backward steps skip this tween, so it does not overwrite earlier items
    // that are still running back.
    item.phase = local <= 0.0 ? 0 : 1;
    if (child.onUpdate && !Guarded(s, "update callback", [&] { child.onUpdate(); })) return;
    if (s.state != State::Running) return;
  }
}

// Restart: every tween the round has reached goes back to its start value,
// the latest first, so that where two tweens change one value the earliest
// start wins; every step is to be reached again.
void TweenManager::Rewind(Slot& s) {
  for (std::size_t i = s.items.size(); i-- > 0;) {
    Item& item = s.items[i];
    if (item.phase != 0 && item.tween != kNone) {
      Slot& child = slots_[item.tween];
      if (child.target.Alive() && !Guarded(s, "setter", [&] { ApplyAt(child, 0.0); })) return;
    }
    item.phase = 0;
  }
}

// Incremental: every tween moves on by its own change from where the value
// stands when the next round reaches it (so a run of tweens of one value
// goes on from the end of the last round); a plain number, which has no
// getter, moves on from its own end; punches stay about their start.
void TweenManager::Increment(Slot& s) {
  for (Item& item : s.items) {
    item.phase = 0;
    if (item.tween == kNone) continue;
    Slot& child = slots_[item.tween];
    if (child.kind != Kind::Value) continue;
    if (child.numberStart) {
      for (std::size_t i = 0; i < child.start.size(); ++i) {
        // A number from 0 to 10 becomes one from 10 to 20. valuesRead stays true, so ReadStart
        // does not run again.
        child.start[i] += child.change[i];
        child.end[i] += child.change[i];
      }
    } else {
      child.valuesRead = false;
      child.keepChange = true;
    }
  }
}

}  // namespace Engine
