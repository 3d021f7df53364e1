#include "tableplay/messages/TableAction.h"

#include <cmath>

namespace Orvane::PoolControl {

bool TableAction::Check(std::string& error) const {
  for (const float v : Values()) {
    if (!std::isfinite(v)) {
      error = "a value is not finite";
      return false;
    }
  }
  return true;
}

bool RotateCue::Check(std::string& error) const {
  if (!TableAction::Check(error)) return false;
  // Zero, or so short (or long) that its squared length is no positive
  // finite float: no unit direction can be made of it.
  const float squared = cue_angle[0] * cue_angle[0] + cue_angle[1] * cue_angle[1] + cue_angle[2] * cue_angle[2];
  if (!(squared > 0.0f) || !std::isfinite(squared)) {
    error = "the aim direction is zero";
    return false;
  }
  return true;
}

}  // namespace Orvane::PoolControl
