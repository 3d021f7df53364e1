#pragma once
// MatchReport: a match as the match runner prints it for a person.
//
// Every turn: the player and the planned shot ("ball 3 -> foot left
// pocket", or "safety: nearest legal ball 6" when the search found no pot),
// where the cue ball stood and the strike's impulse (three decimals), the
// frames from the strike to the verdict, the balls that dropped and the
// verdict in words (VerdictWords). The verbose form adds the raw data: the
// search's own line, the exact strike, the verdict record and the table
// hash. The caption is the turn in one line, for its picture.
//
// The summary: how the match ended (the winner and how the game was won,
// or the turn limit reached, in one line), then every player's turns, pots
// (object balls dropped on the player's shots) and fouls; the verbose form
// adds the match's fingerprint.

#include <array>
#include <string>
#include <vector>

#include "MatchTable.h"
#include "poolphysics/TableLayout.h"

namespace MatchRunner {

struct PlayerTally {
  int turns = 0;
  int pots = 0;
  int fouls = 0;
};

std::string PlannedShotWords(const Turn& turn, const Orvane::PoolPhysics::TableLayout& layout);
// "11, cue ball" in the order they dropped, or "none".
std::string PottedWords(const Turn& turn);
std::string TurnCaption(const Turn& turn, const Orvane::PoolPhysics::TableLayout& layout);
std::vector<std::string> TurnLines(const Turn& turn, const Orvane::PoolPhysics::TableLayout& layout, bool verbose);

std::array<PlayerTally, 2> TallyPlayers(const MatchResult& result);
std::vector<std::string> SummaryLines(const MatchResult& result, bool verbose);

}  // namespace MatchRunner
