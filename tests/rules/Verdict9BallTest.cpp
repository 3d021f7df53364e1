/*
 * Checks 9-ball verdicts by replaying scripted contacts on the trace parser, and tests the static
 * helpers that sort ids into ball types and pick the ball to aim at. Judge runs Init, the contacts
 * and ParseResult in that order. The legal target here depends on the balls in play, so a table
 * row carries its ball list along with its phase. Other tests read the parser's fields directly
 * after Init, Reset or a series of pots.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixedmath/Exceptions.h"
#include "rules/PoolRules9Ball.h"
#include "rules/ShotEvents.h"

namespace {

using Orvane::Rules::PoolRules9Ball;
using Phase = PoolRules9Ball::PlayerPhase;
using F = PoolRules9Ball::ResultFeature;
using Parser = PoolRules9Ball::RuleTraceParser;
using Verdict = PoolRules9Ball::ParseBallResult;

using RulesTest::Ev;
using RulesTest::Hit;
using RulesTest::Pot;
using RulesTest::Rail;

// The lowest object ball here is 1, so the break row that strikes the 2 first expects WrongHit
// even though it pots the 5.
const std::vector<int32_t> kFullRack = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
// A later table: 3 is the lowest ball in play.
const std::vector<int32_t> kLater = {9, 0, 7, 3, 5};

// Unlike a fixed id list, the ids passed in change the verdict: Hit(0, 3) is legal with kLater,
// where 3 is lowest, but would be a wrong hit with kFullRack.
Verdict Judge(Phase phase, const std::vector<int32_t>& ids, const std::vector<Ev>& shot) {
  Parser parser;
  parser.Init(phase, ids);
  RulesTest::Replay(parser, shot);
  return parser.ParseResult();
}

struct VerdictCase {
  const char* name;
  Phase phase;
  // Points at one of the shared lists above instead of copying it. The test dereferences it
  // unchecked, so a row must not leave it null.
  const std::vector<int32_t>* ids;
  std::vector<Ev> shot;
  // Only the break without contact expects rebreak, and it gives the ball in hand too. A row that
  // ends the game leaves the other three false.
  bool gameOver, switchPlayer, handleCueBall, rebreak;
  F feature;
  // Recorded whether or not the shot was legal: the row that pots the 3 without any cue ball
  // contact still expects 3. A potted cue ball does not count, so a scratch alone leaves -1.
  int32_t firstPot;
};

// The six rows of the verdict table for the ordinary phases (the number is
// the row), with the variants where a row's flags combine, and the push-out
// rule.
const VerdictCase kCases[] = {
    {"1 no contact", Phase::Play, &kLater, {Rail(0), Rail(0)}, false, true, true, false, F::NoHit, -1},
    {"1 no contact, cue potted", Phase::Play, &kLater, {Rail(0), Pot(0)}, false, true, true, false,
     F::NoHit | F::PotWhite, -1},
    {"1 no contact on the break", Phase::Break, &kFullRack, {Rail(0)}, false, true, true, true, F::NoHit, -1},
    {"1 no contact beats a pot", Phase::Play, &kLater, {Pot(3)}, false, true, true, false, F::NoHit, 3},
    {"2 first contact not the lowest", Phase::Play, &kLater, {Hit(0, 5), Hit(5, 3), Pot(3)}, false, true, true, false,
     F::WrongHit, 3},
    {"2 wrong contact, the 9 potted", Phase::Play, &kLater, {Hit(0, 9), Rail(9), Pot(9)}, false, true, true, false,
     F::WrongHit, 9},
    {"2 wrong contact and a scratch", Phase::Play, &kLater, {Hit(0, 7), Pot(0)}, false, true, true, false,
     F::WrongHit | F::PotWhite, -1},
    {"2 the break must hit the 1", Phase::Break, &kFullRack, {Hit(0, 2), Pot(5)}, false, true, true, false,
     F::WrongHit, 5},
    {"2 the cue ball as the second body", Phase::Play, &kLater, {Hit(5, 0), Hit(0, 3)}, false, true, true, false,
     F::WrongHit, -1},
    {"3 legal contact, a rail, no pot", Phase::Play, &kLater, {Hit(0, 3), Rail(7)}, false, true, false, false, F::NoPot,
     -1},
    {"3 legal contact, no rail after it", Phase::Play, &kLater, {Rail(0), Hit(0, 3)}, false, true, true, false,
     F::NoPot | F::LowCollision, -1},
    {"3 no pot and a scratch", Phase::Play, &kLater, {Hit(0, 3), Rail(0), Pot(0)}, false, true, true, false,
     F::NoPot | F::PotWhite, -1},
    {"3 clean break without pot", Phase::Break, &kFullRack, {Hit(0, 1), Rail(4), Rail(6)}, false, true, false, false,
     F::NoPot, -1},
    {"4 object and cue potted", Phase::Play, &kLater, {Hit(0, 3), Pot(5), Pot(0)}, false, true, true, false,
     F::PotWhite, 5},
    {"4 the 9 and the cue ball potted", Phase::Play, &kLater, {Hit(0, 3), Hit(3, 9), Pot(9), Pot(0)}, false, true, true,
     false, F::PotWhite, 9},
    {"5 the 9 alone in a combination", Phase::Play, &kLater, {Hit(0, 3), Hit(3, 9), Pot(9)}, true, false, false, false,
     F::None, 9},
    {"5 the 9 with others", Phase::Play, &kLater, {Hit(0, 3), Pot(3), Pot(9)}, true, false, false, false, F::None, 3},
    {"5 the 9 on the break", Phase::Break, &kFullRack, {Hit(0, 1), Pot(4), Pot(9)}, true, false, false, false, F::None,
     4},
    {"6 an object ball potted", Phase::Play, &kLater, {Hit(0, 3), Pot(7)}, false, false, false, false, F::None, 7},
    {"6 a pot on the break", Phase::Break, &kFullRack, {Hit(0, 1), Pot(2)}, false, false, false, false, F::None, 2},
    // The push-out: the first contact is not judged and only a legal push-out
    // (nothing potted, the cue ball on the table) keeps the turn.
    {"push-out, any ball first, a rail", Phase::PushOut, &kLater, {Hit(0, 7), Rail(7)}, false, false, false, false,
     F::NoPot, -1},
    {"push-out without a rail", Phase::PushOut, &kLater, {Hit(0, 9)}, false, false, false, false,
     F::NoPot | F::LowCollision, -1},
    {"push-out without contact", Phase::PushOut, &kLater, {Rail(0)}, false, true, true, false, F::NoHit, -1},
    {"push-out pots a ball", Phase::PushOut, &kLater, {Hit(0, 5), Pot(5)}, false, true, true, false, F::None, 5},
    {"push-out pots the 9", Phase::PushOut, &kLater, {Hit(0, 9), Pot(9)}, false, true, true, false, F::None, 9},
    {"push-out scratch is a foul", Phase::PushOut, &kLater, {Hit(0, 7), Rail(7), Pot(0)}, false, true, true, false,
     F::NoPot | F::PotWhite, -1},
};

TEST(Verdict9Ball, TheVerdictTable) {
  for (const VerdictCase& c : kCases) {
    const Verdict v = Judge(c.phase, *c.ids, c.shot);
    EXPECT_EQ(v.GameOver, c.gameOver) << c.name;
    EXPECT_EQ(v.SwitchPlayer, c.switchPlayer) << c.name;
    EXPECT_EQ(v.HandleCueBall, c.handleCueBall) << c.name;
    EXPECT_EQ(v.Rebreak, c.rebreak) << c.name;
    EXPECT_EQ(static_cast<int>(v.Feature), static_cast<int>(c.feature)) << c.name;
    EXPECT_EQ(v.FirstPotObj, c.firstPot) << c.name;
    // Zero is expected even where the 9 drops without winning: after a wrong contact, together
    // with the cue ball, or on a push-out.
    EXPECT_EQ(v.ResetBallFlags, 0) << c.name;
  }
}

// kLater is deliberately out of order: 9, 0, 7, 3, 5 must come out as 0, 3, 5, 7, 9, with 3, the
// first id after the cue ball, as the target.
TEST(Verdict9Ball, InitSortsTheBallsAndTakesTheLowestAsTarget) {
  Parser parser;
  parser.Init(Phase::Break, kLater);
  EXPECT_EQ(parser.ballsInPool, (std::vector<int32_t>{0, 3, 5, 7, 9}));
  EXPECT_EQ(parser.aimable, 3);
  EXPECT_TRUE(parser.isBreakTurn);
  EXPECT_EQ(parser.currentPhase, Phase::Break);
  // Init runs again on a used parser with no Reset between, so it has to replace the earlier
  // target and clear the break flag itself.
  parser.Init(Phase::PushOut, std::vector<int32_t>{9});  // the cue ball need not be in play
  EXPECT_EQ(parser.aimable, 9);
  EXPECT_FALSE(parser.isBreakTurn);
  // The cleared ids are -1 and not 0, since 0 is the cue ball's id.
  parser.Reset();
  EXPECT_EQ(parser.aimable, -1);
  EXPECT_EQ(parser.cueFirstHit, -1);
  EXPECT_EQ(parser.firstPotObj, -1);
  EXPECT_EQ(parser.currentPhase, Phase::Undefined);
  EXPECT_TRUE(parser.ballsInPool.empty());
  // A shot needs an object ball in play: a clear error, not a verdict.
  EXPECT_THROW(parser.Init(Phase::Play, std::vector<int32_t>{0}), Orvane::InvalidOperationException);
  // An empty list fails like one with only the cue ball: neither holds a target.
  EXPECT_THROW(parser.Init(Phase::Play, std::vector<int32_t>{}), Orvane::InvalidOperationException);
}

// Ball 3 adds 1 << 3 = 8 to the key, next to cueKey for ball 0 and matchKey for the 9. The key
// does not tell the order of the pots; pottedBalls keeps it, as 0, 9, 3. The first object ball is
// therefore 9, since the cue ball before it is skipped. The pocket numbers play no part in these
// results.
TEST(Verdict9Ball, ThePotKeyHasABitPerPottedId) {
  Parser parser;
  parser.Init(Phase::Play, kFullRack);
  parser.OnPot(0, 1);
  parser.OnPot(9, 2);
  parser.OnPot(3, 0);
  EXPECT_EQ(parser.PotKey(), Parser::cueKey | Parser::matchKey | 8u);
  EXPECT_EQ(parser.pottedBalls, (std::vector<int32_t>{0, 9, 3}));
  EXPECT_EQ(parser.firstPotObj, 9);
}

// Ids above 9 have no type in this game, although 10 to 15 are stripes under the 8-ball rules.
TEST(Verdict9Ball, BallTypes) {
  using T = PoolRules9Ball::BallType;
  EXPECT_EQ(PoolRules9Ball::ToType(0), T::CueBall);
  EXPECT_EQ(PoolRules9Ball::ToType(1), T::NotBlackObj);
  EXPECT_EQ(PoolRules9Ball::ToType(8), T::NotBlackObj);
  EXPECT_EQ(PoolRules9Ball::ToType(9), T::Nine);
  EXPECT_EQ(PoolRules9Ball::ToType(10), T::None);
  EXPECT_EQ(PoolRules9Ball::ToType(15), T::None);
  EXPECT_EQ(PoolRules9Ball::ToType(16), T::None);
  EXPECT_EQ(PoolRules9Ball::ToType(-1), T::None);
  // The cast gives the null a ball pointer type, which selects the overload for balls; a null ball
  // has type None.
  EXPECT_EQ(PoolRules9Ball::ToType(static_cast<const Orvane::PoolPhysics::IBall*>(nullptr)), T::None);
  EXPECT_TRUE(PoolRules9Ball::IsType(9, T::ObjectBall));
  // The 9 is an object ball but stands outside NotBlackObj, so a test for that group covers only 1
  // to 8.
  EXPECT_FALSE(PoolRules9Ball::IsType(9, T::NotBlackObj));
  EXPECT_FALSE(PoolRules9Ball::IsType(12, T::All));
  EXPECT_EQ(PoolRules9Ball::ToIds(T::ObjectBall), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(PoolRules9Ball::ToIds(T::All), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(PoolRules9Ball::ToIds(T::Nine), std::vector<int32_t>{9});
}

// The least a ball must offer to Aimable: its pointer form compiles with this type, so it needs
// nothing beyond BallID().
struct IdBall {
  int32_t id;
  int32_t BallID() const { return id; }
};

// The second argument is the id to leave out, not a lower bound. Leaving out 0 gives the lowest of
// 7, 3, 3; leaving out 3 drops both threes, and the cue ball's 0 is then lowest.
TEST(Verdict9Ball, AimableIsTheLowestBallOtherThanTheCueBall) {
  IdBall cue{0}, three{3}, threeAgain{3}, seven{7};
  const std::vector<IdBall*> balls = {&seven, &cue, &three, &threeAgain};
  EXPECT_EQ(PoolRules9Ball::Aimable(balls, 0), &three);  // the first of equal ids
  EXPECT_EQ(PoolRules9Ball::Aimable(balls, 3), &cue);
  EXPECT_EQ(PoolRules9Ball::Aimable(std::vector<IdBall*>{}, 0), nullptr);
  EXPECT_EQ(PoolRules9Ball::Aimable(std::vector<IdBall*>{&cue}, 0), nullptr);
  EXPECT_EQ(PoolRules9Ball::Aimable(std::vector<int32_t>{9, 0, 4, 6}, 0), 4);
  // With no ball left, the pointer form can answer null, but the id form has no such value and
  // throws.
  EXPECT_THROW(PoolRules9Ball::Aimable(std::vector<int32_t>{0}, 0), Orvane::InvalidOperationException);
}

// The foul carries both NoPot and PotWhite, where the 8-ball parser reports PotWhite alone for a
// scratch without a pot.
TEST(Verdict9Ball, TextForm) {
  const Verdict foul = Judge(Phase::Play, kLater, {Hit(0, 3), Rail(0), Pot(0)});
  EXPECT_EQ(foul.ToString(), "SwitchPlayer, HandleCueBall\nFeatures: None, PotWhite, NoPot");
  // No contact between the 3 and the 9 is listed, and none is needed: a legal first contact and
  // the potted 9 win.
  const Verdict win = Judge(Phase::Play, kLater, {Hit(0, 3), Pot(9)});
  EXPECT_EQ(win.ToString(), "GameOver");
  // Filled by hand because no row of the verdict table yields BallOut, CanPushOut, Pass or
  // TimeOut.
  Verdict all;
  all.Rebreak = true;
  all.Feature = F::BallOut | F::WrongHit | F::NoHit | F::LowCollision | F::CanPushOut | F::Pass | F::TimeOut;
  EXPECT_EQ(all.ToString(), "Rebreak\nFeatures: None, BallOut, WrongHit, NoHit, LowCollision, CanPushOut, Pass, TimeOut");
  EXPECT_EQ(Verdict{}.ToString(), "");
  // A default verdict holds 0 here, while a judged shot without an object ball potted gives -1, so
  // 0 must not be read as a pot.
  EXPECT_EQ(Verdict{}.FirstPotObj, 0);
}

}  // namespace
