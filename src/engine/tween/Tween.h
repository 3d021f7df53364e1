#pragma once
// Tween: a handle to one tween (or, through Sequence, one sequence) of the
// tween manager.
//
// A handle is a small value: copy it, keep it in a field, test it later. It
// refers to its tween only while the tween lives; once the tween has ended
// (run to its end, been killed, lost its target, or its manager is gone)
// every call on the handle does nothing and the queries answer as for an
// ended tween. A default handle refers to nothing.
//
// The options are set right after the tween is made, in the same frame, and
// chain:
//   manager.To(get, set, 1.0f, 0.5f).SetDelay(0.2f).SetEase(Ease::CubicIn).OnComplete(done);
// The tween starts at the manager's next update; its start value is read
// when its delay has passed. Setting an option later takes effect from the
// next update on.

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/TweenTarget.h"

namespace Engine {

class TweenManager;

class Tween {
 public:
  Tween() = default;

  // True while the tween lives: made and not yet ended or killed (paused or
  // still waiting for its start included).
  bool IsActive() const;
  // True while it lives and is not paused.
  bool IsPlaying() const;
  // True once a tween this handle was given has ended, whatever the way
  // (completed, killed, its target destroyed); false for a default handle.
  bool HasEnded() const;
  // True when the handle was given a tween (ended or not).
  bool IsValid() const { return serial_ != 0; }

  // Ends the tween where it stands, without completing it: no further step,
  // no completion callback. A tween inside a sequence ends with its
  // sequence only (the call logs a warning and does nothing).
  void Kill();
  // Holds the tween where it is, and lets it go on.
  void Pause();
  void Play();

  // Seconds before the start (once, not per loop); a negative value counts as 0.
  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);
  // The named ease; an unknown name warns and gives the default (see Ease.h).
  Tween& SetEase(std::string_view name);
  // loops: the number of rounds (1 and 0 play once), -1 without end. Inside
  // a sequence an endless tween plays one round.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // On unscaled time (real frame time) instead of game time.
  Tween& SetUnscaled(bool unscaled = true);
  Tween& SetTarget(const TweenTarget& target);
  // Called after every step that changed the value.
  Tween& OnUpdate(std::function<void()> callback);
  // Called once when the tween has run to its end (never after a kill).
  Tween& OnComplete(std::function<void()> callback);

  friend bool operator==(const Tween& a, const Tween& b) {
    return a.serial_ == b.serial_ && a.index_ == b.index_ && a.generation_ == b.generation_;
  }

 protected:
  friend class TweenManager;
  Tween(uint32_t serial, uint32_t index, uint32_t generation)
      : serial_(serial), index_(index), generation_(generation) {}
  // The manager that made the tween, when it is still the current one.
  TweenManager* Manager() const;
  // The live slot of a handle on manager, or null.
  template <class M>
  static auto* SlotOf(M* manager, uint32_t index, uint32_t generation);

  uint32_t serial_ = 0;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace Engine
