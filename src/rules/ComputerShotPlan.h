#pragma once
// ComputerShotPlan: the shot a computer player's completed search chose, as
// the records of computer matches show it.
//
// The shot is ComputerPlayerControl::ChooseShot of the player's brain (the
// 8-ball player's own, the 9-ball computer player's): "ball 3 -> pocket 5,
// Direct, score 87" (the object ball, the pocket's collision index, the
// shot's type and its score) for a pot; "ball 6, nearest legal ball (no pot
// found)" when the strike aims at the nearest legal ball; "(none)" when
// nothing may be struck; "(unknown)" for a player without a brain.

#include <string>

#include "rules/PoolPlayer.h"

namespace Orvane::Rules {

struct ComputerShotPlan {
  std::string text;
  // The object ball and the pocket of the chosen shot; targetPocket -1 when
  // no pot was found, targetBall -1 when unknown.
  int targetBall = -1;
  int targetPocket = -1;

  static ComputerShotPlan Of(PoolPlayer* player);
};

}  // namespace Orvane::Rules
