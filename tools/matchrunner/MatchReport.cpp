/*
 * Turns the records of a played match into text; it prints nothing and keeps no state, so the
 * caller decides what is shown. The planned-shot and potted-ball phrases are shared by the
 * one-line caption and the longer turn listing, so the two agree. The summary works on the whole
 * result: it takes the reason for a win from the last turn's verdict words and the players' counts
 * from a tally over the turns.
 */
#include "MatchReport.h"

#include <cinttypes>
#include <cstdio>

#include "TableWords.h"

namespace MatchRunner {

namespace {

using ShotRunner::ThreeDecimals;

// Ten spaces, the width of "turn %3d  ", so the lines below a turn's head start under the word
// "player" while the turn number has at most three digits.
constexpr const char* kIndent = "          ";

// "1 turn", "2 turns".
std::string Count(std::size_t n, const char* noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

std::string Hex(uint64_t value) {
  // Sixteen digits and the terminating null take 17 bytes. Leading zeros are kept, so 255 gives
  // 00000000000000ff.
  char text[20];
  std::snprintf(text, sizeof text, "%016" PRIx64, value);
  return text;
}

}  // namespace

std::string PlannedShotWords(const Turn& turn, const Orvane::PoolPhysics::TableLayout& layout) {
  // The ball is tested before the pocket: a turn with neither has -1 in both and would otherwise
  // be worded as a safety on ball -1.
  if (turn.targetBall < 0) return "no shot planned";
  if (turn.targetPocket < 0) return "safety: nearest legal ball " + std::to_string(turn.targetBall);
  return "ball " + std::to_string(turn.targetBall) + " -> " + ShotRunner::PocketWords(layout, turn.targetPocket);
}

std::string PottedWords(const Turn& turn) {
  if (turn.potted.empty()) return "none";
  std::string text;
  for (const int id : turn.potted) text += (text.empty() ? "" : ", ") + ShotRunner::BallWords(id);
  return text;
}

std::string TurnCaption(const Turn& turn, const Orvane::PoolPhysics::TableLayout& layout) {
  return "turn " + std::to_string(turn.gameTurn) + ", player " + std::to_string(turn.player) + ": " +
         PlannedShotWords(turn, layout) + "; potted " + PottedWords(turn) + "; " + turn.words.text;
}

std::vector<std::string> TurnLines(const Turn& turn, const Orvane::PoolPhysics::TableLayout& layout, bool verbose) {
  char head[48];
  std::snprintf(head, sizeof head, "turn %3d  player %d  ", turn.gameTurn, turn.player);
  const auto& impulse = turn.impulse.LinearImpulse;
  std::vector<std::string> lines = {
      head + PlannedShotWords(turn, layout),
      kIndent + std::string("cue ball (") + ThreeDecimals(turn.cueBall.x) + ", " + ThreeDecimals(turn.cueBall.z) +
          "), impulse (" + ThreeDecimals(impulse.x) + ", " + ThreeDecimals(impulse.y) + ", " +
          ThreeDecimals(impulse.z) + "), " + std::to_string(turn.frames) + " frames",
      kIndent + std::string("potted: ") + PottedWords(turn),
      kIndent + turn.words.text,
  };
  if (verbose) {
    const auto& angular = turn.impulse.AngularImpulse;
    lines.push_back(kIndent + std::string("search: ") + turn.shot);
    lines.push_back(kIndent + std::string("strike: cue (") + turn.cueBall.x.ToString() + ", " +
                    turn.cueBall.z.ToString() + ") impulse (" + impulse.x.ToString() + ", " + impulse.y.ToString() +
                    ", " + impulse.z.ToString() + ") angular (" + angular.x.ToString() + ", " +
                    angular.y.ToString() + ", " + angular.z.ToString() + ")");
    lines.push_back(kIndent + std::string("verdict record: ") + (turn.verdict.empty() ? "(no flags)" : turn.verdict));
    lines.push_back(kIndent + std::string("table hash ") + Hex(turn.tableHash));
  }
  return lines;
}

std::array<PlayerTally, 2> TallyPlayers(const MatchResult& result) {
  std::array<PlayerTally, 2> tally{};
  for (const Turn& turn : result.turns) {
    // A turn's player starts as -1 and the slot indexes a two-element array, so other values are
    // left out here, though they still count in the summary's number of turns.
    if (turn.player < 0 || turn.player > 1) continue;
    PlayerTally& t = tally[static_cast<std::size_t>(turn.player)];
    ++t.turns;
    // Id 0 is the cue ball and no pot: {11, 0} adds one. Pots on a foul count too.
    for (const int id : turn.potted) t.pots += id != 0 ? 1 : 0;
    t.fouls += turn.words.foul ? 1 : 0;
  }
  return tally;
}

std::vector<std::string> SummaryLines(const MatchResult& result, bool verbose) {
  std::vector<std::string> lines;
  const std::string turns = Count(result.turns.size(), "turn");
  if (result.gameOver) {
    std::string how;
    // back() needs at least one turn. With no turns, or a last verdict that did not end the game,
    // the line stops after "wins".
    if (!result.turns.empty() && !result.turns.back().words.howWon.empty()) {
      how = " (" + result.turns.back().words.howWon + ")";
    }
    lines.push_back("game over after " + turns + ": player " + std::to_string(result.winner) + " wins" + how);
  } else {
    lines.push_back("no game over: the limit was reached after " + turns);
  }
  const std::array<PlayerTally, 2> tally = TallyPlayers(result);
  for (std::size_t slot = 0; slot < tally.size(); ++slot) {
    const PlayerTally& t = tally[slot];
    lines.push_back("player " + std::to_string(slot) + ": " + Count(static_cast<std::size_t>(t.turns), "turn") + ", " +
                    Count(static_cast<std::size_t>(t.pots), "pot") + ", " +
                    Count(static_cast<std::size_t>(t.fouls), "foul"));
  }
  if (verbose) lines.push_back("fingerprint " + Hex(result.Fingerprint()));
  return lines;
}

}  // namespace MatchRunner
