#pragma once
// AnimatorController: the states an animator moves between and when.
//
// Each state plays one clip (or none: it stands still) at a speed. The first
// state added is the default state unless another is named. A transition
// leads from one state, or from any state, to another when all its
// conditions hold: a bool parameter has the wanted value, a trigger is set.
// It may also wait for an exit time, in normalised time of the state it
// leaves (1 = the end of the clip's first run). Transitions switch at once,
// without blending; those from any state are tried first, then the current
// state's, each in the order they were added, and the first that holds is
// taken. A transition from any state never re-enters the state that plays.
//
// A controller is a value shared by the animators that use it; it is built
// once (in code, or read by AnimationData) and not changed while in use.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace Engine {

enum class AnimatorParameterType { Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type;
  bool defaultValue = false;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;
  float speed = 1.0f;
};

// A condition as written: the parameter and, for a bool, the wanted value
// (a trigger holds when set, whatever value says).
struct AnimatorCondition {
  std::string parameter;
  bool value = true;
};

class AnimatorController {
 public:
  static constexpr int kAnyState = -1;

  struct Condition {
    int parameter;
    bool value;
  };
  struct Transition {
    int from;  // a state, or kAnyState
    int to;
    std::vector<Condition> conditions;
    std::optional<float> exitTime;
  };

  // A name used twice raises ArgumentException.
  int AddParameter(std::string name, AnimatorParameterType type, bool defaultValue = false);
  // A name used twice, or a speed below 0 or not finite, raises ArgumentException.
  int AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1.0f);
  void SetDefaultState(std::string_view name);
  // Unknown states or parameters raise ArgumentException naming them.
  void AddTransition(std::string_view from, std::string_view to, const std::vector<AnimatorCondition>& conditions,
                     std::optional<float> exitTime = std::nullopt);
  void AddAnyStateTransition(std::string_view to, const std::vector<AnimatorCondition>& conditions,
                             std::optional<float> exitTime = std::nullopt);

  const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
  const std::vector<AnimatorState>& States() const { return states_; }
  const std::vector<Transition>& Transitions() const { return transitions_; }
  // -1 when there is no state.
  int DefaultState() const { return defaultState_; }
  // -1 when there is none of that name.
  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;
  // The first clip of that name among the states' clips, or null.
  const AnimationClip* FindClip(std::string_view name) const;

 private:
  int StateOrThrow(std::string_view name) const;
  std::vector<Condition> Resolve(const std::vector<AnimatorCondition>& conditions) const;

  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<Transition> transitions_;
  int defaultState_ = -1;
};

}  // namespace Engine
