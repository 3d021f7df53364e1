#pragma once
// ActionName: the relayed cue actions. An action travels as its name text
// ("rotate_cue", ...); the numbers group the kinds: below 100 the actions
// that repeat while a control is dragged, from 100 the single ones. `none`
// is never sent.

#include <cstdint>
#include <string_view>

namespace Orvane::PoolControl {

enum class ActionName : int32_t {
  none = -1,
  rotate_cue = 0,
  adjust_siding = 1,
  set_cue_angle = 2,
  move_cue_ball = 3,
  drag_power = 4,
  pick_cue_ball = 100,
  place_cue_ball = 101,
  show_side_view = 102,
  show_top_view = 103,
  cancel_strike = 104,
  rotate_cue_end = 105,
  adjust_siding_end = 106,
  set_cue_angle_end = 107,
  show_siding = 108,
  hide_siding = 109,
};

// The name text ("none" for a number outside the list).
std::string_view ToString(ActionName name);
// The action of a name text, exactly as ToString writes it ("none" too);
// false for any other text.
bool TryParseActionName(std::string_view text, ActionName& name);

}  // namespace Orvane::PoolControl
