/*
 * Replays scripted contacts on the 8-ball trace parser and compares the verdicts, with no scene or
 * rules component involved. Judge keeps the order a shot needs: Init with phase and ball ids, then
 * the contacts, then ParseResult. The table-driven test checks whole verdicts, while the others
 * call the parser's handlers or the static ball-type functions directly and read the parser's
 * fields. Each parser is local to its helper or test, so no shot leaves state for the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixedmath/Exceptions.h"
#include "rules/PoolRules8Ball.h"
#include "rules/ShotEvents.h"

namespace {

using Orvane::Rules::PoolRules8Ball;
using Phase = PoolRules8Ball::PlayerPhase;
using F = PoolRules8Ball::ResultFeature;
using Parser = PoolRules8Ball::Rule8TraceParser;
using Verdict = PoolRules8Ball::Parse8BallResult;

using RulesTest::Ev;
using RulesTest::Hit;
using RulesTest::Pot;
using RulesTest::Rail;

// Rows fill this by position, so a field added or moved here must be followed in every row; two
// swapped bools would still compile.
struct VerdictCase {
  const char* name;
  Phase phase;
  std::vector<Ev> shot;
  // On a game over, switchPlayer parts the shooter's win from a loss: case 4 expects true, false
  // with the black struck first, but true, true when the 9 is struck first.
  bool gameOver, switchPlayer, handleCueBall, rebreak;
  F feature;
  // The first potted ball other than the cue ball, or -1 for none: case 5 pots only ball 0 and
  // expects -1.
  int32_t firstPot;
};

// The same ids serve every phase, so the phase alone sets the legal targets: the match point rows
// want the black first although solids and stripes are still listed.
Verdict Judge(Phase phase, const std::vector<Ev>& shot) {
  Parser parser;
  const std::vector<int32_t> ids = {0, 1, 2, 3, 8, 9, 10};
  parser.Init(phase, ids);
  RulesTest::Replay(parser, shot);
  return parser.ParseResult();
}

// The fourteen cases in their order of precedence (each row also satisfies
// later rows' conditions where that shows the precedence).
const VerdictCase kCases[] = {
    {"1 black on the break", Phase::Break, {Hit(0, 1), Hit(1, 8), Pot(8)}, false, false, false, true, F::PotBlack, 8},
    {"1 black and cue on the break", Phase::Break, {Hit(0, 1), Pot(8), Pot(0)}, false, true, false, true,
     F::PotBlack | F::PotWhite, 8},
    {"2 black not a legal target", Phase::SelectSolid, {Hit(0, 1), Pot(8)}, true, true, false, false, F::PotBlack, 8},
    {"2 black from the open table", Phase::UnSelected, {Hit(0, 9), Pot(9), Pot(8)}, true, true, false, false,
     F::PotBlack | F::SelectStripe, 9},
    {"3 black and cue from match point", Phase::MatchPoint, {Hit(0, 8), Pot(8), Pot(0)}, true, true, false, false,
     F::PotBlack | F::PotWhite, 8},
    {"4 black from match point, black first", Phase::MatchPoint, {Hit(0, 8), Rail(8), Pot(8)}, true, false, false,
     false, F::PotBlack | F::HitBlack, 8},
    {"4 black from match point, other first", Phase::MatchPoint, {Hit(0, 9), Hit(9, 8), Pot(8)}, true, true, false,
     false, F::PotBlack | F::WrongHit, 8},
    {"5 break without contact", Phase::Break, {Rail(0), Rail(0), Rail(0), Rail(0), Pot(0)}, false, true, false, true,
     F::NoHit, -1},
    {"6 break, cue potted", Phase::Break, {Hit(0, 1), Rail(1), Rail(2), Rail(3), Rail(9), Pot(2), Pot(0)}, false,
     true, true, false, F::PotWhite, 2},
    {"7 break, three rails and no pot", Phase::Break, {Hit(0, 1), Rail(1), Rail(2), Rail(3)}, false, true, true,
     false, F::LowCollision, -1},
    {"8 break, four rails", Phase::Break, {Hit(0, 1), Rail(1), Rail(2), Rail(3), Rail(0)}, false, true, false, false,
     F::NoPot, -1},
    {"8 break, one pot and no rail", Phase::Break, {Hit(0, 1), Pot(3)}, false, false, false, false, F::None, 3},
    {"9 cue potted", Phase::SelectSolid, {Hit(0, 1), Pot(1), Pot(0)}, false, true, true, false, F::PotWhite, 1},
    {"10 no contact", Phase::SelectSolid, {Rail(0), Rail(0)}, false, true, true, false, F::NoHit, -1},
    {"11 wrong first contact", Phase::SelectSolid, {Hit(0, 9), Hit(9, 1), Pot(1)}, false, true, true, false,
     F::WrongHit, 1},
    {"11 black first before match point", Phase::SelectStripe, {Hit(8, 0), Hit(8, 9), Pot(9)}, false, true, true,
     false, F::WrongHit, 9},
    {"12 legal pot", Phase::SelectStripe, {Hit(0, 10), Hit(10, 2), Pot(2), Pot(10)}, false, false, false, false,
     F::None, 2},
    {"13 legal contact, a rail, no pot", Phase::SelectSolid, {Hit(0, 2), Rail(2)}, false, true, false, false, F::NoPot,
     -1},
    {"14 legal contact, no rail", Phase::SelectSolid, {Rail(0), Hit(0, 2)}, false, true, true, false,
     F::NoPot | F::LowCollision, -1},
    // Open table: the first object ball potted picks the group, fouls included.
    {"open table, stripe and cue potted", Phase::UnSelected, {Hit(0, 1), Pot(10), Pot(0), Pot(1)}, false, true, true,
     false, F::PotWhite | F::SelectStripe, 10},
    {"open table, solid potted", Phase::UnSelected, {Hit(0, 9), Hit(9, 3), Pot(3)}, false, false, false, false,
     F::SelectSolid, 3},
    {"open table, nothing potted", Phase::UnSelected, {Hit(0, 9), Rail(9)}, false, true, false, false, F::NoPot, -1},
};

TEST(Verdict8Ball, TheFourteenCasesInTheirOrder) {
  for (const VerdictCase& c : kCases) {
    const Verdict v = Judge(c.phase, c.shot);
    EXPECT_EQ(v.GameOver, c.gameOver) << c.name;
    EXPECT_EQ(v.SwitchPlayer, c.switchPlayer) << c.name;
    EXPECT_EQ(v.HandleCueBall, c.handleCueBall) << c.name;
    EXPECT_EQ(v.Rebreak, c.rebreak) << c.name;
    // The features are compared as one whole number, so an extra flag fails a row just as a
    // missing one does.
    EXPECT_EQ(static_cast<int>(v.Feature), static_cast<int>(c.feature)) << c.name;
    EXPECT_EQ(v.FirstPotObj, c.firstPot) << c.name;
  }
}

// Cushion contacts before the cue ball meets a ball are dropped, which is why case 14, with its
// rail first and its hit second, still gets LowCollision.
TEST(Verdict8Ball, RailContactsCountOnlyAfterTheFirstContact) {
  Parser parser;
  // Balls 3 and 5 below are not in this list; the contact handlers take their ids without checking
  // them against it.
  parser.Init(Phase::Break, std::vector<int32_t>{0, 1});
  parser.OnBallCushionColliding(0, 1);
  parser.OnBallCushionColliding(0, 2);
  EXPECT_EQ(parser.ballCushionColliCount, 0);
  parser.OnBallBallColliding(3, 0);  // the cue ball as second body
  EXPECT_EQ(parser.cueFirstHit, 3);
  parser.OnBallBallColliding(0, 5);  // later contacts change nothing
  EXPECT_EQ(parser.cueFirstHit, 3);
  // A rail contact of the cue ball and one of an object ball count alike, so these two bring the
  // count from 0 to 2.
  parser.OnBallCushionColliding(0, 1);
  parser.OnBallCushionColliding(3, 4);
  EXPECT_EQ(parser.ballCushionColliCount, 2);
}

// The aimable ids are the full group of the phase, not the part still on the table: Init gets only
// balls 0 and 4, yet SelectSolid yields 1 to 7.
TEST(Verdict8Ball, InitTakesTheGroupOfThePhase) {
  struct Row {
    Phase phase;
    std::vector<int32_t> aimable;
  };
  // Break and open table share this list. It leaves out 8, so potting the black from the open
  // table loses the game in case 2.
  const std::vector<int32_t> notBlack = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15};
  const Row rows[] = {{Phase::Break, notBlack},
                      {Phase::UnSelected, notBlack},
                      {Phase::SelectSolid, {1, 2, 3, 4, 5, 6, 7}},
                      {Phase::SelectStripe, {9, 10, 11, 12, 13, 14, 15}},
                      {Phase::MatchPoint, {8}}};
  for (const Row& r : rows) {
    Parser parser;
    parser.Init(r.phase, std::vector<int32_t>{0, 4});
    EXPECT_EQ(parser.aimable, r.aimable) << ToString(r.phase);
    EXPECT_EQ(parser.potable, r.aimable);
    EXPECT_EQ(parser.isBreakTurn, r.phase == Phase::Break);
    EXPECT_EQ(parser.ballsInPool, (std::vector<int32_t>{0, 4}));
  }
  Parser parser;
  // The message is checked as well as the type, which EXPECT_THROW cannot do; FAIL covers an Init
  // that returns normally.
  try {
    parser.Init(Phase::Undefined, std::vector<int32_t>{});
    FAIL() << "no error";
  } catch (const Orvane::ArgumentOutOfRangeException& e) {
    EXPECT_NE(std::string(e.what()).find("GameState is not allow."), std::string::npos);
  }
  // The lookup must reject a number cast to a phase in the same way as Undefined, rather than
  // return some default group.
  EXPECT_THROW(PoolRules8Ball::AimBallTypeByPlayerPhase(static_cast<Phase>(6)), Orvane::ArgumentOutOfRangeException);
}

// The ids sit at the edges of the groups (0, 7, 8, 15) and one step outside the range (-1, 16),
// where an off-by-one would show.
TEST(Verdict8Ball, BallTypes) {
  using T = PoolRules8Ball::BallType;
  EXPECT_EQ(PoolRules8Ball::ToType(0), T::CueBall);
  EXPECT_EQ(PoolRules8Ball::ToType(7), T::Solid);
  EXPECT_EQ(PoolRules8Ball::ToType(8), T::Black);
  EXPECT_EQ(PoolRules8Ball::ToType(15), T::Stripe);
  EXPECT_EQ(PoolRules8Ball::ToType(16), T::None);
  EXPECT_EQ(PoolRules8Ball::ToType(-1), T::None);
  // None does not count as part of All, so an id outside 0 to 15 passes no group test by way of
  // its type.
  EXPECT_FALSE(PoolRules8Ball::IsTypeBase(T::None, T::All));
  EXPECT_TRUE(PoolRules8Ball::IsType(9, T::NotBlackObj));
  EXPECT_FALSE(PoolRules8Ball::IsType(8, T::NotBlackObj));
  EXPECT_EQ(PoolRules8Ball::ToIds(T::Black), std::vector<int32_t>{8});
}

// The features line starts with "None" even when flags follow it. The foul shows PotWhite without
// NoPot or LowCollision, because the potted cue ball (case 9) is judged before the no-pot cases.
TEST(Verdict8Ball, TextForm) {
  const Verdict foul = Judge(Phase::SelectSolid, {Hit(0, 1), Pot(0)});
  EXPECT_EQ(foul.ToString(), "SwitchPlayer, HandleCueBall\nFeatures: None, PotWhite");
  const Verdict win = Judge(Phase::MatchPoint, {Hit(0, 8), Pot(8)});
  EXPECT_EQ(win.ToString(), "GameOver\nFeatures: None, PotBlack, HitBlack");
  // With nothing set, the text is empty; there is no lone features line.
  EXPECT_EQ(Verdict{}.ToString(), "");
}

}  // namespace
