// The match runner's report for a person: the turn lines (three decimals,
// no raw data unless verbose), the caption, the summary with every player's
// tally, and the index page of the pictures.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IndexPage.h"
#include "MatchReport.h"
#include "ShotTable.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using MatchRunner::MatchResult;
using MatchRunner::Turn;

// Builds turns and match results by hand, without playing a match, and checks the text made from
// them. MakeTurn fills both the plain words and the raw search, verdict and hash data, so the same
// turn can show what the normal report leaves out and what the verbose one adds. The layout loaded
// before each test turns pocket numbers into names. The index page is tested apart from the
// fixture, as it needs only strings.
class MatchReport : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(ShotRunner::ShotTable::LoadStandard(layout, error)) << error;
  }
  // Player `player`'s turn `number`: a pot into pocket 0, or (pocket -1) a
  // safety, with the balls potted and the verdict's words.
  static Turn MakeTurn(int number, int player, int pocket, std::vector<int> potted, const char* words, bool foul) {
    Turn turn;
    turn.gameTurn = number;
    turn.player = player;
    turn.targetBall = 3;
    turn.targetPocket = pocket;
    turn.shot = "ball 3 -> pocket 0, Undefine, Success, Direct, score 87";
    // Thirds have no short decimal form, so the report has to round: -1/3 reads -0.333 in a normal
    // turn and -0.33333333... in a verbose one.
    turn.cueBall = FixedMath::Fix64Vec3(FixedMath::Fix64(-1) / FixedMath::Fix64(3), FixedMath::Fix64::Zero,
                                        FixedMath::Fix64(-9));
    turn.impulse.LinearImpulse = FixedMath::Fix64Vec3(FixedMath::Fix64(2) / FixedMath::Fix64(3),
                                                      FixedMath::Fix64::Zero, FixedMath::Fix64(80));
    turn.verdict = "SwitchPlayer";
    turn.words.text = words;
    turn.words.foul = foul;
    turn.potted = std::move(potted);
    turn.frames = 412;
    // The leading zero matters: the hash is expected with all 16 hex digits.
    turn.tableHash = 0x0123456789abcdefull;
    return turn;
  }

  Orvane::PoolPhysics::TableLayout layout;
};

TEST_F(MatchReport, ATurnShowsThePlanThePotsAndTheVerdictInWordsWithThreeDecimals) {
  // Ball 0 is the cue ball and is named so, and the potted balls keep the order of the list. The
  // impulse's 2/3 becomes 0.667, so values are rounded, not cut off.
  const Turn turn = MakeTurn(2, 1, 0, {3, 0}, "foul: cue ball potted; ball in hand for player 0", true);
  EXPECT_THAT(MatchRunner::TurnLines(turn, layout, false),
              ElementsAre("turn   2  player 1  ball 3 -> foot right pocket",
                          "          cue ball (-0.333, -9.000), impulse (0.667, 0.000, 80.000), 412 frames",
                          "          potted: 3, cue ball",
                          "          foul: cue ball potted; ball in hand for player 0"));
  // The caption joins the plan, the pots and the verdict in one line and leaves out the position,
  // impulse and frame count.
  EXPECT_EQ(MatchRunner::TurnCaption(turn, layout),
            "turn 2, player 1: ball 3 -> foot right pocket; potted 3, cue ball; foul: cue ball potted; ball in hand "
            "for player 0");
}

TEST_F(MatchReport, TheRawDataAndTheTableHashAreVerboseOnly) {
  // Pocket -1 marks a safety: the plan line then names the target ball and no pocket.
  const Turn turn = MakeTurn(1, 0, -1, {}, "no pot; turn passes to player 1", false);
  const std::vector<std::string> normal = MatchRunner::TurnLines(turn, layout, false);
  EXPECT_EQ(normal[0], "turn   1  player 0  safety: nearest legal ball 3");
  EXPECT_EQ(normal[2], "          potted: none");
  for (const std::string& line : normal) {
    EXPECT_THAT(line, Not(HasSubstr("Undefine")));
    EXPECT_THAT(line, Not(HasSubstr("0123456789abcdef")));
    // Four threes would betray a fourth decimal, as -0.333 does not contain this text.
    EXPECT_THAT(line, Not(HasSubstr("0.3333")));
  }
  const std::vector<std::string> verbose = MatchRunner::TurnLines(turn, layout, true);
  // The verbose lines follow the normal ones, which keep their places; the indices 4 to 7 below
  // rely on that.
  ASSERT_EQ(verbose.size(), normal.size() + 4);
  EXPECT_EQ(verbose[4], "          search: " + turn.shot);
  EXPECT_THAT(verbose[5], HasSubstr("cue (-0.33333333"));
  EXPECT_EQ(verbose[6], "          verdict record: SwitchPlayer");
  EXPECT_EQ(verbose[7], "          table hash 0123456789abcdef");
}

TEST_F(MatchReport, TheSummaryTellsHowTheMatchEndedAndTalliesEveryPlayer) {
  MatchResult won;
  won.turns.push_back(MakeTurn(1, 0, 0, {3, 5}, "clean; player 0 plays on", false));
  // Potting the cue ball is a foul and not a pot: player 0 has two pots from balls 3 and 5,
  // although three balls went down over the two turns.
  won.turns.push_back(MakeTurn(2, 0, 0, {0}, "foul: cue ball potted; ball in hand for player 1", true));
  Turn last = MakeTurn(3, 1, 0, {9}, "game over: player 1 wins; player 1 potted the 9 ball", false);
  last.words.winner = 1;
  last.words.howWon = "player 1 potted the 9 ball";
  won.turns.push_back(last);
  won.gameOver = true;
  won.winner = 1;
  EXPECT_THAT(MatchRunner::SummaryLines(won, false),
              ElementsAre("game over after 3 turns: player 1 wins (player 1 potted the 9 ball)",
                          "player 0: 2 turns, 2 pots, 1 foul", "player 1: 1 turn, 1 pot, 0 fouls"));
  const std::vector<std::string> verbose = MatchRunner::SummaryLines(won, true);
  // Three normal lines, one for the result and one for each of the two players, plus the
  // fingerprint.
  ASSERT_EQ(verbose.size(), 4u);
  EXPECT_THAT(verbose[3], HasSubstr("fingerprint "));

  MatchResult limit;
  // gameOver is left unset, which the summary reports as reaching the limit. A single turn also
  // checks the singular "1 turn".
  limit.turns.push_back(MakeTurn(1, 0, 0, {}, "no pot; turn passes to player 1", false));
  EXPECT_EQ(MatchRunner::SummaryLines(limit, false)[0], "no game over: the limit was reached after 1 turn");
}

TEST(IndexPage, ListsEveryPictureInOrderWithItsCaptionEscaped) {
  const std::string page = MatchRunner::IndexPageText(
      "8-ball <seed 1>", {"game over & done"},
      {{"turn-001.svg", "turn 1: ball 3 -> foot right pocket"}, {"turn-002.svg", "turn 2: \"safety\""}});
  EXPECT_THAT(page, HasSubstr("<title>8-ball &lt;seed 1&gt;</title>"));
  EXPECT_THAT(page, HasSubstr("<p>game over &amp; done</p>"));
  EXPECT_THAT(page, HasSubstr("<img src=\"turn-001.svg\""));
  EXPECT_THAT(page, HasSubstr("<figcaption>turn 1: ball 3 -&gt; foot right pocket</figcaption>"));
  EXPECT_THAT(page, HasSubstr("<figcaption>turn 2: &quot;safety&quot;</figcaption>"));
  // Compares the first place each file name occurs, so the pictures must follow the order of the
  // list.
  EXPECT_LT(page.find("turn-001.svg"), page.find("turn-002.svg"));
  // Searches the whole page, so an unescaped caption fails here wherever it is repeated.
  EXPECT_THAT(page, Not(HasSubstr("->")));
}

}  // namespace
