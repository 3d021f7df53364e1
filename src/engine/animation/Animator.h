#pragma once
// Animator: plays the states of an AnimatorController on its object.
//
// Every frame, after the updates and before the late updates and drawing
// (the runtime's EventOnAnimate), each active and enabled animator, in the
// order they were enabled:
//   1. advances the current state's time by the frame time (game time, or
//      unscaled time when asked, so that a hide animation plays while time
//      stands still) times the state's speed, and fires every event passed:
//      in time order, each once, all of those of a long frame, one at time 0
//      when the state has just been entered, one at the end of a clip played
//      once, and those of every run of a looped clip;
//   2. takes the first transition that holds (consuming its triggers); the
//      new state starts at time 0 and fires its own events from the next
//      frame on;
//   3. poses the objects from the current state's clip at its time.
// Events go to each live AnimationEventReceiver on the animator's own object;
// having none is no error. A handler may change the animator: once the state
// changes or the animator stops, the rest of that frame's events are left.
//
// Parameters: bools, and triggers that stay set until a transition consumes
// them or they are reset. An unknown parameter, state or clip name logs a
// warning naming it and changes nothing. A disabled animator stands still
// and keeps its state and time; a new controller starts at its default state.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Quaternion.h"
#include "engine/Vector3.h"
#include "engine/animation/AnimatorController.h"

namespace Engine {

class AnimationEventReceiver;
class ColorTarget;

enum class AnimatorUpdateMode { GameTime, UnscaledTime };

class Animator : public Component {
 public:
  const std::shared_ptr<const AnimatorController>& Controller() const { return controller_; }
  void SetController(std::shared_ptr<const AnimatorController> controller);

  AnimatorUpdateMode UpdateMode() const { return mode_; }
  void SetUpdateMode(AnimatorUpdateMode mode) { mode_ = mode; }

  void SetBool(std::string_view name, bool value);
  // A bool's value, or whether a trigger is set.
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  // Switches to the state at once, at normalisedTime (0..1) of its clip.
  void Play(std::string_view state, float normalisedTime = 0.0f);
  // "" when there is no controller.
  const std::string& CurrentStateName() const;
  bool IsInState(std::string_view state) const;
  // The current state's time over its clip's length: 1 at the end of a clip
  // played once; for a looped clip the whole part counts the runs done.
  float NormalizedTime() const;
  // The length of a clip of the controller; 0 and a warning when unknown.
  float GetClipLength(std::string_view clip) const;

  // Advances by seconds of the animator's own time (the frame pass does it
  // with the frame time).
  void Advance(float seconds);

  // The active and enabled animators, advanced by the frame pass.
  static std::size_t ActiveCount();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The properties of one object a clip drives (indices into its tracks, -1
  // for none).
  struct Target {
    Handle<SceneObject> object;
    Handle<Component> colorOwner;
    ColorTarget* color = nullptr;
    int tracks[14];
    // The Euler angles last written and the rotation they made: while the
    // rotation is unchanged, the axes a clip leaves alone are taken from
    // these rather than read back from the rotation, which may give another
    // triple for the same rotation.
    bool wroteEuler = false;
    Vector3 euler;
    Quaternion rotation;
  };

  static void AdvanceAll();
  void Enter(int state, float normalisedTime);
  void Bind();
  void Pose();
  // Fires the clip's events in [from, to) of the unrolled time of a looped
  // clip, or (from, to] of a clip played once ([from, to] just after entry).
  // False when a handler changed the state or stopped the animator.
  bool FireEvents(float from, float to, bool entry);
  bool Deliver(const AnimationEvent& event);
  bool TakeTransition();
  int Parameter(std::string_view name, const char* what) const;
  void Warn(const std::string& message) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<char> values_;  // per parameter: bool value or trigger set
  int state_ = -1;
  float time_ = 0.0f;  // seconds into the current run of the clip
  int runs_ = 0;       // completed runs of a looped clip
  bool entered_ = false;  // the state was just entered: its time-0 events are due
  unsigned generation_ = 0;  // counts state changes
  AnimatorUpdateMode mode_ = AnimatorUpdateMode::GameTime;
  const AnimationClip* boundClip_ = nullptr;
  std::vector<Target> targets_;
  std::vector<AnimationEventReceiver*> receivers_;
};

}  // namespace Engine
