// A shot's verdict in words, for every verdict the 8-ball and 9-ball rules
// give (the flag sets as the rules' verdict lists make them), the shooter
// being player 0.

#include <gtest/gtest.h>

#include <string>

#include "VerdictWords.h"

namespace {

using MatchRunner::VerdictWords;
using Orvane::Rules::PoolRules8Ball;
using Orvane::Rules::PoolRules9Ball;

// Turns hand-made rule verdicts into words and compares the sentence, the foul flag and the
// winner. Each row holds the fields of one verdict and the words expected for it; Check copies the
// fields into a verdict of either rule set and asks VerdictWords for the text with player 0 as the
// shooter. No rules are run, so a row is only as true as its flags. The last test sets its
// verdicts by hand to cover player 1 as the shooter.
struct WordsCase {
  const char* name;
  bool gameOver, switchPlayer, handleCueBall, rebreak;
  // A plain integer, so that one row type can carry the flags of both rule sets, whose enums are
  // different types.
  int32_t feature;
  const char* text;
  bool foul;
  // -1 while the game goes on, otherwise the player's number, 0 or 1.
  int winner;
};

// One overload for each rule set's enum, so the tables can write flags by name and need no cast in
// the rows.
constexpr int32_t Bits(PoolRules8Ball::ResultFeature f) { return static_cast<int32_t>(f); }
constexpr int32_t Bits(PoolRules9Ball::ResultFeature f) { return static_cast<int32_t>(f); }

using F8 = PoolRules8Ball::ResultFeature;
// The words depend on the other fields as well as on the flags. A finished game goes to the
// shooter unless switchPlayer is set, so the 8 ball potted too early is a loss for player 0 though
// foul stays false. LowCollision alone speaks of too few balls on the break; together with NoPot
// it becomes "no ball to a cushion".
const WordsCase k8BallCases[] = {
    {"black on the break", false, false, false, true, Bits(F8::PotBlack),
     "8 ball potted on the break; re-break by player 0", false, -1},
    {"black and cue ball on the break", false, true, false, true, Bits(F8::PotBlack | F8::PotWhite),
     "8 ball potted on the break; foul: cue ball potted; re-break by player 1", true, -1},
    {"black before its time", true, true, false, false, Bits(F8::PotBlack),
     "game over: player 1 wins; player 0 potted the 8 ball before clearing the group", false, 1},
    {"black and cue ball", true, true, false, false, Bits(F8::PotBlack | F8::PotWhite),
     "game over: player 1 wins; player 0 potted the 8 ball and the cue ball", true, 1},
    {"black, the black first", true, false, false, false, Bits(F8::PotBlack | F8::HitBlack),
     "game over: player 0 wins; player 0 potted the 8 ball", false, 0},
    {"black, another ball first", true, true, false, false, Bits(F8::PotBlack | F8::WrongHit),
     "game over: player 1 wins; player 0 potted the 8 ball after hitting another ball first", true, 1},
    {"break without contact", false, true, false, true, Bits(F8::NoHit),
     "foul: no ball hit; re-break by player 1", true, -1},
    {"break, cue ball potted", false, true, true, false, Bits(F8::PotWhite),
     "foul: cue ball potted; ball in hand for player 1", true, -1},
    {"break, too few rails", false, true, true, false, Bits(F8::LowCollision),
     "foul: too few balls to a cushion on the break; ball in hand for player 1", true, -1},
    {"break, nothing potted", false, true, false, false, Bits(F8::NoPot), "no pot; turn passes to player 1", false,
     -1},
    {"break with a pot", false, false, false, false, 0, "clean; player 0 plays on", false, -1},
    {"no contact", false, true, true, false, Bits(F8::NoHit), "foul: no ball hit; ball in hand for player 1", true,
     -1},
    {"wrong first contact", false, true, true, false, Bits(F8::WrongHit),
     "foul: wrong ball hit first; ball in hand for player 1", true, -1},
    {"a rail, no pot", false, true, false, false, Bits(F8::NoPot), "no pot; turn passes to player 1", false, -1},
    {"no rail", false, true, true, false, Bits(F8::NoPot | F8::LowCollision),
     "foul: no ball to a cushion; ball in hand for player 1", true, -1},
    {"open table, stripe potted", false, false, false, false, Bits(F8::SelectStripe),
     "clean; player 0 takes the stripes; player 0 plays on", false, -1},
    {"open table, solid and cue ball potted", false, true, true, false, Bits(F8::PotWhite | F8::SelectSolid),
     "foul: cue ball potted; player 0 takes the solids; ball in hand for player 1", true, -1},
    {"time out", false, true, true, false, Bits(F8::TimeOut), "foul: time ran out; ball in hand for player 1", true,
     -1},
};

using F9 = PoolRules9Ball::ResultFeature;
// NoPot with LowCollision is a foul when the turn passes with ball in hand, but in the legal
// push-out, with both of those fields false, the same flags give only "no pot; player 0 plays on".
// In the break without contact both handleCueBall and rebreak are set, and the text names the
// re-break alone.
const WordsCase k9BallCases[] = {
    {"the 9 potted", true, false, false, false, 0, "game over: player 0 wins; player 0 potted the 9 ball", false, 0},
    {"clean pot", false, false, false, false, 0, "clean; player 0 plays on", false, -1},
    {"clean break, push-out next", false, false, false, false, Bits(F9::CanPushOut),
     "clean; player 0 plays on; the next shot may be a push-out", false, -1},
    {"no pot", false, true, false, false, Bits(F9::NoPot), "no pot; turn passes to player 1", false, -1},
    {"no pot, no rail", false, true, true, false, Bits(F9::NoPot | F9::LowCollision),
     "foul: no ball to a cushion; ball in hand for player 1", true, -1},
    {"lowest ball missed, cue ball potted", false, true, true, false, Bits(F9::WrongHit | F9::PotWhite),
     "foul: lowest ball not hit first and cue ball potted; ball in hand for player 1", true, -1},
    {"break without contact", false, true, true, true, Bits(F9::NoHit), "foul: no ball hit; re-break by player 1",
     true, -1},
    {"legal push-out", false, false, false, false, Bits(F9::NoPot | F9::LowCollision), "no pot; player 0 plays on",
     false, -1},
    {"push-out passed back", false, true, false, false, Bits(F9::NoPot | F9::Pass),
     "no pot; passed; turn passes to player 1", false, -1},
};

// A template because the two verdict types share field names but not a type. The verdict comes by
// value, so filling it in leaves nothing behind for the next row.
template <class Verdict>
void Check(const WordsCase& c, Verdict verdict) {
  SCOPED_TRACE(c.name);
  verdict.GameOver = c.gameOver;
  verdict.SwitchPlayer = c.switchPlayer;
  verdict.HandleCueBall = c.handleCueBall;
  verdict.Rebreak = c.rebreak;
  // The cast goes to whatever type this verdict's Feature has, which lets the same line serve both
  // rule sets.
  verdict.Feature = static_cast<decltype(verdict.Feature)>(c.feature);
  const VerdictWords words = VerdictWords::Of(verdict, 0);
  EXPECT_EQ(words.text, c.text);
  EXPECT_EQ(words.foul, c.foul);
  EXPECT_EQ(words.winner, c.winner);
  // howWon must be filled exactly when the game is over; its wording is compared in the last test.
  EXPECT_EQ(words.howWon.empty(), !c.gameOver);
}

TEST(VerdictWords, EightBallVerdicts) {
  for (const WordsCase& c : k8BallCases) Check(c, PoolRules8Ball::Parse8BallResult{});
}

TEST(VerdictWords, NineBallVerdicts) {
  for (const WordsCase& c : k9BallCases) Check(c, PoolRules9Ball::ParseBallResult{});
}

// The tables have player 0 shoot throughout, so a fixed "player 1" for the opponent would pass
// them. With player 1 shooting, ball in hand must go to player 0, and a win must name player 1.
TEST(VerdictWords, TheOtherPlayerFollowsWhenPlayer1Shoots) {
  PoolRules8Ball::Parse8BallResult foul;
  foul.SwitchPlayer = foul.HandleCueBall = true;
  foul.Feature = F8::PotWhite;
  EXPECT_EQ(VerdictWords::Of(foul, 1).text, "foul: cue ball potted; ball in hand for player 0");
  PoolRules9Ball::ParseBallResult win;
  win.GameOver = true;
  const VerdictWords words = VerdictWords::Of(win, 1);
  EXPECT_EQ(words.winner, 1);
  EXPECT_EQ(words.howWon, "player 1 potted the 9 ball");
}

}  // namespace
