/*
 * Maps cue actions to their wire names and back by searching one table, so both directions share
 * the same spelling.
 */
#include "tableplay/messages/ActionName.h"

#include <array>
#include <utility>

namespace Orvane::PoolControl {

namespace {

// A new action needs a row here and a larger size. A size raised without its row leaves a zero
// entry, which is rotate_cue with an empty text, and TryParseActionName would then accept "".
constexpr std::array<std::pair<ActionName, std::string_view>, 16> kNames = {{
    {ActionName::none, "none"},
    {ActionName::rotate_cue, "rotate_cue"},
    {ActionName::adjust_siding, "adjust_siding"},
    {ActionName::set_cue_angle, "set_cue_angle"},
    {ActionName::move_cue_ball, "move_cue_ball"},
    {ActionName::drag_power, "drag_power"},
    {ActionName::pick_cue_ball, "pick_cue_ball"},
    {ActionName::place_cue_ball, "place_cue_ball"},
    {ActionName::show_side_view, "show_side_view"},
    {ActionName::show_top_view, "show_top_view"},
    {ActionName::cancel_strike, "cancel_strike"},
    {ActionName::rotate_cue_end, "rotate_cue_end"},
    {ActionName::adjust_siding_end, "adjust_siding_end"},
    {ActionName::set_cue_angle_end, "set_cue_angle_end"},
    {ActionName::show_siding, "show_siding"},
    {ActionName::hide_siding, "hide_siding"},
}};

}  // namespace

std::string_view ToString(ActionName name) {
  for (const auto& [value, text] : kNames) {
    if (value == name) return text;
  }
  return "none";
}

bool TryParseActionName(std::string_view text, ActionName& name) {
  for (const auto& [value, t] : kNames) {
    if (t == text) {
      name = value;
      return true;
    }
  }
  // `name` keeps its old value on failure, so check the result before using it.
  return false;
}

}  // namespace Orvane::PoolControl
