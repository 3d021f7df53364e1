/*
 * Words a shot's verdict from the flags the rules have set, without judging the shot again. Both
 * games take the same path: a game-over verdict returns early with the winner and the reason;
 * otherwise the fouls are gathered first, since they decide both the foul flag and how the shot is
 * described, and then comes what follows. The shooter must be slot 0 or 1, because the opponent is
 * computed as 1 - shooter.
 */
#include "VerdictWords.h"

#include <vector>

namespace MatchRunner {

namespace {

using Orvane::Rules::PoolRules8Ball;
using Orvane::Rules::PoolRules9Ball;

std::string Player(int slot) { return "player " + std::to_string(slot); }

std::string Join(const std::vector<std::string>& parts, const char* separator) {
  std::string text;
  for (const std::string& part : parts) {
    if (!text.empty()) text += separator;
    text += part;
  }
  return text;
}

// The parts after what the shot was: who plays next, and how.
void AddWhatFollows(std::vector<std::string>& parts, bool switchPlayer, bool handleCueBall, bool rebreak,
                    int shooter) {
  const int next = switchPlayer ? 1 - shooter : shooter;
  // One part is added, the first that applies: a re-break hides ball in hand, and ball in hand
  // hides the plain change of turn. With shooter 0 and a switch, next is 1, giving "ball in hand
  // for player 1".
  if (rebreak) {
    parts.push_back("re-break by " + Player(next));
  } else if (handleCueBall) {
    parts.push_back("ball in hand for " + Player(next));
  } else if (switchPlayer) {
    parts.push_back("turn passes to " + Player(next));
  } else {
    parts.push_back(Player(next) + " plays on");
  }
}

VerdictWords GameOver(int winner, std::string howWon, bool foul) {
  VerdictWords words;
  words.winner = winner;
  words.howWon = std::move(howWon);
  words.foul = foul;
  // Reads words.howWon because the parameter has already been moved from.
  words.text = "game over: " + Player(winner) + " wins; " + words.howWon;
  return words;
}

}  // namespace

VerdictWords VerdictWords::Of(const PoolRules8Ball::Parse8BallResult& v, int shooter) {
  using F = PoolRules8Ball::ResultFeature;
  if (v.GameOver) {
    const int winner = v.SwitchPlayer ? 1 - shooter : shooter;
    std::string how = Player(shooter) + " potted the 8 ball";
    // One reason is named, in this order, while the foul flag below tests its two flags
    // separately: a wrong first contact that also pots the cue ball says only "and the cue ball".
    if (v.Has(F::PotWhite)) {
      how += " and the cue ball";
    } else if (v.Has(F::WrongHit)) {
      how += " after hitting another ball first";
    } else if (!v.Has(F::HitBlack)) {
      how += " before clearing the group";
    }
    // Losing on the cue ball or a wrong first contact is a foul; potting
    // the 8 before its time loses without one.
    return GameOver(winner, how, v.Has(F::PotWhite) || v.Has(F::WrongHit));
  }
  std::vector<std::string> fouls;
  if (v.Has(F::NoHit)) fouls.push_back("no ball hit");
  if (v.Has(F::WrongHit)) fouls.push_back("wrong ball hit first");
  if (v.Has(F::PotWhite)) fouls.push_back("cue ball potted");
  if (v.Has(F::LowCollision)) {
    // With NoPot: an ordinary shot that sent no ball to a cushion; alone:
    // a break that sent fewer than four.
    fouls.push_back(v.Has(F::NoPot) ? "no ball to a cushion" : "too few balls to a cushion on the break");
  }
  if (v.Has(F::TimeOut)) fouls.push_back("time ran out");

  VerdictWords words;
  words.foul = !fouls.empty();
  std::vector<std::string> parts;
  // Reached only when the game goes on. The 8 can stand beside a foul, but without one it replaces
  // "clean" or "no pot".
  if (v.Has(F::PotBlack)) parts.push_back("8 ball potted on the break");
  if (words.foul) {
    parts.push_back("foul: " + Join(fouls, " and "));
  } else if (!v.Has(F::PotBlack)) {
    parts.push_back(v.Has(F::NoPot) ? "no pot" : "clean");
  }
  if (v.Has(F::SelectSolid)) parts.push_back(Player(shooter) + " takes the solids");
  if (v.Has(F::SelectStripe)) parts.push_back(Player(shooter) + " takes the stripes");
  AddWhatFollows(parts, v.SwitchPlayer, v.HandleCueBall, v.Rebreak, shooter);
  words.text = Join(parts, "; ");
  return words;
}

VerdictWords VerdictWords::Of(const PoolRules9Ball::ParseBallResult& v, int shooter) {
  using F = PoolRules9Ball::ResultFeature;
  if (v.GameOver) return GameOver(v.SwitchPlayer ? 1 - shooter : shooter, Player(shooter) + " potted the 9 ball", false);
  std::vector<std::string> fouls;
  if (v.Has(F::NoHit)) fouls.push_back("no ball hit");
  if (v.Has(F::WrongHit)) fouls.push_back("lowest ball not hit first");
  if (v.Has(F::PotWhite)) fouls.push_back("cue ball potted");
  // No ball to a cushion is a foul only when it gives ball in hand (a legal
  // push-out may send none).
  if (v.Has(F::LowCollision) && v.HandleCueBall) fouls.push_back("no ball to a cushion");
  if (v.Has(F::TimeOut)) fouls.push_back("time ran out");

  VerdictWords words;
  words.foul = !fouls.empty();
  std::vector<std::string> parts;
  // A low cushion count without ball in hand has added no foul, so such a shot reads "no pot" or
  // "clean" unless another foul applies.
  if (words.foul) {
    parts.push_back("foul: " + Join(fouls, " and "));
  } else {
    parts.push_back(v.Has(F::NoPot) ? "no pot" : "clean");
  }
  if (v.Has(F::Pass)) parts.push_back("passed");
  AddWhatFollows(parts, v.SwitchPlayer, v.HandleCueBall, v.Rebreak, shooter);
  // Comes after the part that names who plays next, since it describes that player's shot.
  if (v.Has(F::CanPushOut)) parts.push_back("the next shot may be a push-out");
  words.text = Join(parts, "; ");
  return words;
}

}  // namespace MatchRunner
