/*
 * Plays the states of a controller on an object. Once a frame AdvanceAll walks the shared list
 * g_active, which OnEnable and OnDisable maintain, and calls Advance, which moves the clip's time,
 * fires the events passed on the way, takes at most one transition and writes the pose. Event
 * receivers run in the middle of this and may call Play, SetController or disable the animator;
 * Enter and SetController therefore raise generation_, by which Deliver notices that the running
 * advance is out of date. Parameters set from outside wait in values_ until the next transition
 * test.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/ColorTarget.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/animation/AnimationEventReceiver.h"

namespace Engine {

namespace {

// The animators the frame pass advances, in enable order. One disabled
// during the pass leaves a hole, closed after it, so that the pass never
// skips or repeats one.
std::vector<Animator*> g_active;
bool g_advancing = false;
bool g_holes = false;

// Runs of a looped clip that one advance fires events for, at most (a long
// frame over a very short clip).
constexpr int kMaxRunsPerAdvance = 1000;

constexpr int kPropertyCount = 14;
// The place of a property in Target::tracks. Pose relies on x, y and z of a group having
// consecutive values.
int Index(AnimatedProperty p) { return static_cast<int>(p); }

}  // namespace

// ---- the frame pass -------------------------------------------------------------

void Animator::OnEnable() {
  if (g_active.empty() && Runtime::HasCurrent()) {
    // The first animator of a run hooks the pass into that run's frames.
    Event<>& animate = Runtime::Current().EventOnAnimate();
    // The list can empty and fill again within one run; removing first keeps AdvanceAll from being
    // hooked twice, which would advance each animator twice a frame.
    animate.Remove(&Animator::AdvanceAll);
    animate.Add(&Animator::AdvanceAll);
  }
  g_active.push_back(this);
}

void Animator::OnDisable() {
  const auto it = std::find(g_active.begin(), g_active.end(), this);
  if (it == g_active.end()) return;
  // The pass walks the list by index, so erasing here would move the next animator into a place
  // already visited.
  if (g_advancing) {
    *it = nullptr;
    g_holes = true;
  } else {
    g_active.erase(it);
  }
}

std::size_t Animator::ActiveCount() {
  // Holes are left out, so the number is also right when an event receiver asks for it during a
  // pass.
  return static_cast<std::size_t>(std::count_if(g_active.begin(), g_active.end(), [](Animator* a) { return a != nullptr; }));
}

void Animator::AdvanceAll() {
  const float game = Time::DeltaTime();
  const float unscaled = Time::UnscaledDeltaTime();
  g_advancing = true;
  // Taken before the loop: an animator enabled during the pass is appended and gets its first
  // advance in the next frame. The index stays valid even when push_back moves the storage.
  const std::size_t count = g_active.size();
  for (std::size_t i = 0; i < count; ++i) {
    Animator* animator = g_active[i];
    if (animator == nullptr) continue;
    // Caught for each animator, so that the others still advance and g_advancing is cleared below;
    // were it left set, OnDisable would go on making holes.
    try {
      animator->Advance(animator->mode_ == AnimatorUpdateMode::UnscaledTime ? unscaled : game);
    } catch (const std::exception& e) {
      Log::Error("The animator of '" + animator->Name() + "' failed: " + e.what());
    }
  }
  g_advancing = false;
  if (g_holes) {
    std::erase(g_active, nullptr);
    g_holes = false;
  }
}

// ---- parameters and states --------------------------------------------------------

void Animator::Warn(const std::string& message) const { Log::Warning("Animator of '" + Name() + "': " + message); }

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  values_.clear();
  targets_.clear();
  // Has to be reset along with targets_: if the new controller used the same clip, Pose would
  // otherwise see it as bound and write to no targets.
  boundClip_ = nullptr;
  state_ = -1;
  time_ = 0.0f;
  runs_ = 0;
  entered_ = false;
  // Raised even when the new controller is null. A receiver may call this in the middle of
  // FireEvents, whose references into the old clip must not be used afterwards.
  ++generation_;
  if (!controller_) return;
  // One value for each parameter, at the same index as in Parameters().
  for (const AnimatorParameter& p : controller_->Parameters()) values_.push_back(p.defaultValue ? 1 : 0);
  if (controller_->DefaultState() >= 0) Enter(controller_->DefaultState(), 0.0f);
}

// Gives the parameter's index, or -1 after a warning. what is the type the caller needs, "bool" or
// "trigger", and null when either will do.
int Animator::Parameter(std::string_view name, const char* what) const {
  if (!controller_) {
    Warn("no controller, so no parameter '" + std::string(name) + "'.");
    return -1;
  }
  const int p = controller_->FindParameter(name);
  if (p < 0) {
    Warn("no parameter '" + std::string(name) + "'.");
    return -1;
  }
  const AnimatorParameterType type = controller_->Parameters()[static_cast<std::size_t>(p)].type;
  // Both sides say whether it is a bool: a trigger asked for as "bool" gives false != true, hence
  // the warning, and asked for as "trigger" false != false, which passes.
  if (what != nullptr && (type == AnimatorParameterType::Bool) != (std::string_view(what) == "bool")) {
    Warn("the parameter '" + std::string(name) + "' is not a " + what + ".");
    return -1;
  }
  return p;
}

void Animator::SetBool(std::string_view name, bool value) {
  const int p = Parameter(name, "bool");
  if (p >= 0) values_[static_cast<std::size_t>(p)] = value ? 1 : 0;
}

bool Animator::GetBool(std::string_view name) const {
  // No type is demanded, so a trigger can be read too; it is true while it waits for a transition.
  const int p = Parameter(name, nullptr);
  return p >= 0 && values_[static_cast<std::size_t>(p)] != 0;
}

void Animator::SetTrigger(std::string_view name) {
  const int p = Parameter(name, "trigger");
  // Stays set over the frames until a transition that tests it is taken, unless ResetTrigger comes
  // first.
  if (p >= 0) values_[static_cast<std::size_t>(p)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
  const int p = Parameter(name, "trigger");
  if (p >= 0) values_[static_cast<std::size_t>(p)] = 0;
}

void Animator::Play(std::string_view state, float normalisedTime) {
  const int s = controller_ ? controller_->FindState(state) : -1;
  if (s < 0) {
    Warn("no state '" + std::string(state) + "'.");
    return;
  }
  // Playing the current state starts it anew. The pose is not written here but by the next
  // Advance.
  Enter(s, normalisedTime);
}

const std::string& Animator::CurrentStateName() const {
  // Gives the returned reference something lasting to point at when there is no state.
  static const std::string none;
  return controller_ && state_ >= 0 ? controller_->States()[static_cast<std::size_t>(state_)].name : none;
}

// Without the first test an empty name would match an animator that has no state.
bool Animator::IsInState(std::string_view state) const { return state_ >= 0 && CurrentStateName() == state; }

float Animator::NormalizedTime() const {
  if (!controller_ || state_ < 0) return 0.0f;
  const AnimationClip* clip = controller_->States()[static_cast<std::size_t>(state_)].clip.get();
  if (clip == nullptr) return 0.0f;
  // The whole part counts finished runs: 0.5 seconds into the third run of a looped clip of 2
  // seconds gives 2 + 0.25 = 2.25. A clip that plays once stops at 1.
  return static_cast<float>(runs_) + time_ / clip->Length();
}

float Animator::GetClipLength(std::string_view clip) const {
  const AnimationClip* found = controller_ ? controller_->FindClip(clip) : nullptr;
  if (found == nullptr) {
    Warn("no clip '" + std::string(clip) + "'.");
    return 0.0f;
  }
  return found->Length();
}

void Animator::Enter(int state, float normalisedTime) {
  state_ = state;
  runs_ = 0;
  time_ = 0.0f;
  const AnimationClip* clip = controller_->States()[static_cast<std::size_t>(state)].clip.get();
  if (clip != nullptr) {
    // NaN is replaced first, as clamp would let it through.
    const float t = std::clamp(std::isfinite(normalisedTime) ? normalisedTime : 0.0f, 0.0f, 1.0f);
    time_ = t * clip->Length();
    // The end of a looped clip is the start of its next run, and time_ stays below the length.
    if (clip->Loop() && time_ >= clip->Length()) time_ = 0.0f;
  }
  entered_ = true;
  ++generation_;
}

// ---- advancing ----------------------------------------------------------------

void Animator::Advance(float seconds) {
  // The negated test also turns away NaN. Zero seconds pass: time stands still, but transitions
  // are tested and the pose is written.
  if (!controller_ || state_ < 0 || !(seconds >= 0.0f)) return;
  const AnimatorState& state = controller_->States()[static_cast<std::size_t>(state_)];
  const float step = seconds * state.speed;
  if (const AnimationClip* clip = state.clip.get(); clip != nullptr && step > 0.0f) {
    const float length = clip->Length();
    const float from = time_;
    float to = from + step;
    // While the step is 0, entered_ stays set, so an event at the very start is not lost to a
    // frame in which no time passes.
    const bool entry = entered_;
    entered_ = false;
    if (clip->Loop()) {
      // With length 0.5, time 0.4 and step 0.7, to is 1.1: two wraps, and the new time is 0.1. The
      // clamp and the test after it catch rounding at the ends. to itself stays unwrapped for
      // FireEvents.
      const float wraps = std::floor(to / length);
      runs_ += static_cast<int>(wraps);
      time_ = std::clamp(to - wraps * length, 0.0f, length);
      if (time_ >= length) time_ = 0.0f;
    } else {
      to = std::min(to, length);
      time_ = to;
    }
    // After false the state may be another one and the clip may be gone, so nothing more is done
    // with them in this frame.
    if (!FireEvents(from, to, entry)) return;
  } else if (clip == nullptr) {
    entered_ = false;
  }
  // Before Pose, so that a state entered here shows its first pose in the same frame.
  TakeTransition();
  Pose();
}

bool Animator::FireEvents(float from, float to, bool entry) {
  const AnimationClip& clip = *controller_->States()[static_cast<std::size_t>(state_)].clip;
  const std::vector<AnimationEvent>& events = clip.Events();
  if (events.empty()) return true;
  if (!clip.Loop()) {
    for (const AnimationEvent& e : events) {
      // Fires what lies after from, up to and including to. An event at the end of the clip fires
      // when the time arrives there and not again while the last pose is held, as from is then
      // equal to its time. On entry from itself counts too, or an event at 0 would be missed.
      if ((entry ? e.time >= from : e.time > from) && e.time <= to && !Deliver(e)) return false;
    }
    return true;
  }
  const float length = clip.Length();
  for (int run = 0; run < kMaxRunsPerAdvance && static_cast<float>(run) * length < to; ++run) {
    const float base = static_cast<float>(run) * length;
    for (const AnimationEvent& e : events) {
      const float at = base + e.time;
      // Here from is included and to is not, so entry needs no case of its own. With length 0.5,
      // from 0.4 and to 1.1, an event at 0.05 is tried at 0.05, 0.55 and 1.05 and fires for the
      // last two.
      if (at >= from && at < to && !Deliver(e)) return false;
    }
  }
  return true;
}

bool Animator::Deliver(const AnimationEvent& event) {
  const unsigned generation = generation_;
  GetSceneObject()->GetComponents<AnimationEventReceiver>(receivers_);
  for (std::size_t i = 0; i < receivers_.size(); ++i) {
    AnimationEventReceiver* receiver = receivers_[i];
    const auto* component = dynamic_cast<const Component*>(receiver);
    // Asked just before each call, since an earlier receiver may have disabled this one.
    if (component == nullptr || !component->IsActiveAndEnabled()) continue;
    try {
      receiver->OnAnimationEvent(event);
    } catch (const std::exception& e) {
      Log::Error("The animation event '" + event.function + "' on '" + Name() + "' failed: " + e.what());
    }
    // Also reached after an exception. On a change of state or controller, or when the animator is
    // disabled, the remaining receivers do not get the event.
    if (generation_ != generation || !IsActiveAndEnabled()) return false;
  }
  return true;
}

bool Animator::TakeTransition() {
  const auto holds = [this](const AnimatorController::Transition& t) {
    if (t.exitTime) {
      const AnimationClip* clip = controller_->States()[static_cast<std::size_t>(state_)].clip.get();
      // A state without a clip has no time to wait for, so its exit time is ignored.
      if (clip != nullptr && NormalizedTime() < *t.exitTime) return false;
    }
    for (const AnimatorController::Condition& c : t.conditions) {
      const bool set = values_[static_cast<std::size_t>(c.parameter)] != 0;
      const bool trigger = controller_->Parameters()[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Trigger;
      // A trigger has to be set, whatever value the condition names; a bool has to equal that
      // value.
      if (trigger ? !set : set != c.value) return false;
    }
    return true;
  };
  // Transitions from any state come first, then those of the current state, both in the
  // controller's order; the first that holds is taken.
  for (const bool anyState : {true, false}) {
    for (const AnimatorController::Transition& t : controller_->Transitions()) {
      // An any-state transition into the current state is skipped; with a bool that stays true it
      // would restart the state in each frame.
      if (anyState ? (t.from != AnimatorController::kAnyState || t.to == state_) : t.from != state_) continue;
      if (!holds(t)) continue;
      // Uses up the triggers of the transition taken; triggers tested by others stay set.
      for (const AnimatorController::Condition& c : t.conditions) {
        if (controller_->Parameters()[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Trigger) {
          values_[static_cast<std::size_t>(c.parameter)] = 0;
        }
      }
      Enter(t.to, 0.0f);
      return true;
    }
  }
  return false;
}

// ---- posing ---------------------------------------------------------------------

void Animator::Bind() {
  const AnimationClip* clip = controller_->States()[static_cast<std::size_t>(state_)].clip.get();
  targets_.clear();
  boundClip_ = clip;
  if (clip == nullptr) return;
  Transform& root = *GetTransform();
  const std::vector<AnimationTrack>& tracks = clip->Tracks();
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    const AnimationTrack& track = tracks[i];
    Transform* at = track.path.empty() ? &root : root.Find(track.path);
    // A track whose object is not found is dropped until the next Bind, so an object added later
    // is not picked up while the same clip stays bound.
    if (at == nullptr) continue;
    SceneObject* object = &at->GetSceneObject();
    auto target = std::find_if(targets_.begin(), targets_.end(), [object](const Target& t) { return t.object.Get() == object; });
    if (target == targets_.end()) {
      Target added;
      added.object = object;
      std::fill(std::begin(added.tracks), std::end(added.tracks), -1);
      if (ColorTarget* color = object->GetComponent<ColorTarget>()) {
        // Kept in two forms: the ColorTarget to call, and the component behind it, which Pose asks
        // for first.
        added.color = color;
        added.colorOwner = dynamic_cast<Component*>(color);
      }
      targets_.push_back(added);
      // push_back may have moved the targets, so the iterator is taken anew.
      target = targets_.end() - 1;
    }
    // If two tracks drive the same property of one object, the later one wins.
    target->tracks[Index(track.property)] = static_cast<int>(i);
  }
}

void Animator::Pose() {
  if (!controller_ || state_ < 0) return;
  const AnimationClip* clip = controller_->States()[static_cast<std::size_t>(state_)].clip.get();
  if (clip != boundClip_) Bind();
  if (clip == nullptr) return;
  const std::vector<AnimationTrack>& tracks = clip->Tracks();
  const float t = time_;
  const auto value = [&](int track) { return tracks[static_cast<std::size_t>(track)].curve.Evaluate(t); };
  // Writes the animated ones of three consecutive properties into v.
  const auto apply3 = [&](const Target& target, AnimatedProperty first, Vector3& v) {
    const int i = Index(first);
    if (target.tracks[i] >= 0) v.x = value(target.tracks[i]);
    if (target.tracks[i + 1] >= 0) v.y = value(target.tracks[i + 1]);
    if (target.tracks[i + 2] >= 0) v.z = value(target.tracks[i + 2]);
  };
  const auto any3 = [](const Target& target, AnimatedProperty first) {
    const int i = Index(first);
    return target.tracks[i] >= 0 || target.tracks[i + 1] >= 0 || target.tracks[i + 2] >= 0;
  };
  for (Target& target : targets_) {
    SceneObject* object = target.object.Get();
    if (object == nullptr) continue;
    Transform& transform = object->GetTransform();
    if (any3(target, AnimatedProperty::PositionX)) {
      // Starts from the current value, so components without a track keep what other code gave
      // them.
      Vector3 p = transform.LocalPosition();
      apply3(target, AnimatedProperty::PositionX, p);
      transform.SetLocalPosition(p);
    }
    if (any3(target, AnimatedProperty::RotationX)) {
      // Several sets of angles describe the same rotation, so angles read back may differ from
      // those written. The remembered ones are used as long as the transform still holds the
      // rotation they led to.
      Vector3 e = target.wroteEuler && transform.LocalRotation() == target.rotation ? target.euler
                                                                                    : transform.LocalEulerAngles();
      apply3(target, AnimatedProperty::RotationX, e);
      transform.SetLocalEulerAngles(e);
      target.wroteEuler = true;
      target.euler = e;
      // Read after the write, so that the next comparison is with what the transform really holds.
      target.rotation = transform.LocalRotation();
    }
    if (any3(target, AnimatedProperty::ScaleX)) {
      Vector3 s = transform.LocalScale();
      apply3(target, AnimatedProperty::ScaleX, s);
      transform.SetLocalScale(s);
    }
    if (const int active = target.tracks[Index(AnimatedProperty::Active)]; active >= 0) {
      // After the transform, so an object switched on here already stands in its new place.
      const bool on = value(active) > 0.5f;
      if (object->ActiveSelf() != on) object->SetActive(on);
    }
    const int r = target.tracks[Index(AnimatedProperty::ColorR)];
    const int g = target.tracks[Index(AnimatedProperty::ColorG)];
    const int b = target.tracks[Index(AnimatedProperty::ColorB)];
    const int a = target.tracks[Index(AnimatedProperty::Alpha)];
    if ((r >= 0 || g >= 0 || b >= 0 || a >= 0) && target.colorOwner.Get() != nullptr) {
      // Read, changed and written as a whole: a track on alpha alone leaves red, green and blue as
      // they were.
      Color c = target.color->GetColor();
      if (r >= 0) c.r = value(r);
      if (g >= 0) c.g = value(g);
      if (b >= 0) c.b = value(b);
      if (a >= 0) c.a = value(a);
      target.color->SetColor(c);
    }
  }
  // A property inserted before Alpha stops the build here until kPropertyCount is raised;
  // kPropertyNames needs its name at the same place.
  static_assert(kPropertyCount == static_cast<int>(AnimatedProperty::Alpha) + 1);
}

}  // namespace Engine
