#pragma once
// VerdictWords: a shot's verdict for a person, from the game's verdict
// record and the slot of the player who struck (the other player is
// 1 - shooter). The text is one line of parts joined by "; ":
//   what the shot was: "clean" (no foul, a legal ball potted or a clean
//     break), "no pot" (no foul, nothing potted), or "foul: " and its kinds
//     joined by " and " (no ball hit, a wrong first contact, the cue ball
//     potted, no ball to a cushion, too few balls to a cushion on the
//     break, the time ran out); on the 8-ball break a potted 8 is named;
//   the group a player takes on an open 8-ball table;
//   what follows: a re-break, ball in hand for the next player, the turn
//     passing, or the shooter playing on (the next player is the other one
//     when the verdict switches players); a 9-ball push-out allowed next.
// A verdict that ends the game reads "game over: player W wins; " and how
// (W is the shooter unless the verdict switches players, as the rules
// settle it).

#include <string>

#include "rules/PoolRules8Ball.h"
#include "rules/PoolRules9Ball.h"

namespace MatchRunner {

struct VerdictWords {
  std::string text;
  // The shot was a foul (an 8-ball game lost on the cue ball or a wrong
  // first contact included).
  bool foul = false;
  // When the verdict ends the game: the winner's slot and how the game was
  // won ("player 0 potted the 8 ball"); else -1 and empty.
  int winner = -1;
  std::string howWon;

  static VerdictWords Of(const Orvane::Rules::PoolRules8Ball::Parse8BallResult& verdict, int shooter);
  static VerdictWords Of(const Orvane::Rules::PoolRules9Ball::ParseBallResult& verdict, int shooter);
};

}  // namespace MatchRunner
