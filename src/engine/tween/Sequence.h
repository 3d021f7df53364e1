#pragma once
// Sequence: a handle to a timeline of tweens, waits and callbacks that plays
// as one tween.
//
// Building: Append places a tween (its delay included) at the current end of
// the sequence; Join places it at the start of the tween placed last, so the
// two run together; Insert places it at a time of its own. AppendInterval
// adds a wait at the end; AppendCallback and InsertCallback place a call.
// The tweens given are made for the purpose (in the same frame, not yet
// started) and from then on belong to the sequence: it starts each when the
// timeline reaches it, reading its start value then, and ends them with it.
// A sequence is built in the frame it is made; once it has started, building
// logs a warning and changes nothing.
//
// Playing: like a tween it starts at the manager's next update, after its
// delay; each step runs, in timeline order, what the time it has reached
// covers: a step of duration 0 (a tween of duration 0, a callback) applies
// as soon as the time reaches it, so a sequence of only a callback calls it
// at its first update. A looping sequence starts each round again (Restart:
// every tween set back to its start), plays it backwards (Yoyo: callbacks
// run only when played forwards) or goes on from where it ended
// (Incremental: each tween reads its value again when the round reaches it
// and changes it by as much as in the first round). A sequence of duration 0 plays one round whatever its loops.
// A sequence's own time is linear (its tweens keep their eases): an ease set
// on it is kept but not used.

#include <functional>
#include <utility>

#include "engine/tween/Tween.h"

namespace Engine {

class Sequence : public Tween {
 public:
  Sequence() = default;

  Sequence& Append(const Tween& tween);
  Sequence& Join(const Tween& tween);
  Sequence& Insert(float atSeconds, const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

  // The options of Tween, chaining as a sequence.
  Sequence& SetDelay(float seconds) { return Self(Tween::SetDelay(seconds)); }
  Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) { return Self(Tween::SetLoops(loops, type)); }
  Sequence& SetUnscaled(bool unscaled = true) { return Self(Tween::SetUnscaled(unscaled)); }
  Sequence& SetTarget(const TweenTarget& target) { return Self(Tween::SetTarget(target)); }
  Sequence& OnUpdate(std::function<void()> callback) { return Self(Tween::OnUpdate(std::move(callback))); }
  Sequence& OnComplete(std::function<void()> callback) { return Self(Tween::OnComplete(std::move(callback))); }

  // The length of one round in seconds, as built so far.
  float Duration() const;

 private:
  friend class TweenManager;
  Sequence(uint32_t serial, uint32_t index, uint32_t generation) : Tween(serial, index, generation) {}
  Sequence& Self(Tween&) { return *this; }
};

}  // namespace Engine
