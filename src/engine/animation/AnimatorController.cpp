/*
 * Fills the controller's tables and resolves names to indices as transitions are added, so a
 * stored transition refers to positions in states_ and parameters_ and holds no strings. States
 * and parameters must therefore exist before a transition names them, and the indices stay right
 * because entries are only appended. Each adding method checks its input before storing it, so a
 * refused call leaves the tables unchanged.
 */
#include "engine/animation/AnimatorController.h"

#include <cmath>
#include <utility>

#include "fixedmath/Exceptions.h"

namespace Engine {

int AnimatorController::AddParameter(std::string name, AnimatorParameterType type, bool defaultValue) {
  if (FindParameter(name) >= 0) throw Orvane::ArgumentException("The animator parameter '" + name + "' exists already.");
  // A trigger starts unset even when defaultValue is true.
  parameters_.push_back({std::move(name), type, type == AnimatorParameterType::Bool && defaultValue});
  return static_cast<int>(parameters_.size()) - 1;
}

int AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed) {
  if (FindState(name) >= 0) throw Orvane::ArgumentException("The animator state '" + name + "' exists already.");
  // The negated test also refuses NaN, for which >= is false; infinity passes it and is caught by
  // isfinite.
  if (!(speed >= 0.0f) || !std::isfinite(speed)) {
    throw Orvane::ArgumentException("The animator state '" + name + "' needs a speed of 0 or more.");
  }
  states_.push_back({std::move(name), std::move(clip), speed});
  if (defaultState_ < 0) defaultState_ = 0;
  return static_cast<int>(states_.size()) - 1;
}

void AnimatorController::SetDefaultState(std::string_view name) { defaultState_ = StateOrThrow(name); }

void AnimatorController::AddTransition(std::string_view from, std::string_view to,
                                       const std::vector<AnimatorCondition>& conditions, std::optional<float> exitTime) {
  const int f = StateOrThrow(from);
  const int t = StateOrThrow(to);
  transitions_.push_back({f, t, Resolve(conditions), exitTime});
}

void AnimatorController::AddAnyStateTransition(std::string_view to, const std::vector<AnimatorCondition>& conditions,
                                               std::optional<float> exitTime) {
  const int t = StateOrThrow(to);
  transitions_.push_back({kAnyState, t, Resolve(conditions), exitTime});
}

int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const AnimationClip* AnimatorController::FindClip(std::string_view name) const {
  for (const AnimatorState& s : states_) {
    // A state may have no clip. The pointer returned is not owned: it lasts while a shared_ptr to
    // the clip does.
    if (s.clip && s.clip->Name() == name) return s.clip.get();
  }
  return nullptr;
}

// Throwing here keeps FindState's -1 out of the tables, where as a transition's from it would read
// as kAnyState.
int AnimatorController::StateOrThrow(std::string_view name) const {
  const int state = FindState(name);
  if (state < 0) throw Orvane::ArgumentException("The animator has no state '" + std::string(name) + "'.");
  return state;
}

// Keeps the order given; an empty list gives an empty result.
std::vector<AnimatorController::Condition> AnimatorController::Resolve(const std::vector<AnimatorCondition>& conditions) const {
  std::vector<Condition> resolved;
  for (const AnimatorCondition& c : conditions) {
    const int p = FindParameter(c.parameter);
    if (p < 0) throw Orvane::ArgumentException("The animator has no parameter '" + c.parameter + "'.");
    resolved.push_back({p, c.value});
  }
  return resolved;
}

}  // namespace Engine
