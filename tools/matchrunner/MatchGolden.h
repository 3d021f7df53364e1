#pragma once
// The golden file of the computer-player matches: for each match of the
// set (game and seed), its number of turns, the winner and the match's
// fingerprint (MatchResult::Fingerprint).
//
//   # comment lines
//   match <game 8|9> <seed> <turns> <winner> <fingerprint, 16 hexadecimal digits>
//
// Reading never throws: a malformed file gives false and a message naming
// the line. Every number is written whole (an optional '-' and decimal
// digits, nothing after them) and fits its field: the seed a 32-bit
// integer, the turns 0 to kMaxGoldenTurns, the winner -1 (none), 0 or 1.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "MatchTable.h"

namespace MatchRunner {

struct GoldenMatch {
  GameKind game = GameKind::EightBall;
  int32_t seed = 0;
  int turns = 0;
  int winner = -1;
  uint64_t fingerprint = 0;
  bool operator==(const GoldenMatch&) const = default;
};

// The matches of the determinism check, in file order.
std::vector<GoldenMatch> GoldenMatchSet();

bool WriteMatchGolden(const std::filesystem::path& file, const std::vector<GoldenMatch>& matches, std::string& error);
constexpr int kMaxGoldenTurns = 1000000;

bool ReadMatchGolden(const std::filesystem::path& file, std::vector<GoldenMatch>& matches, std::string& error);
// The same from the text of a golden file; messages name the lines as
// source:line.
bool ParseMatchGolden(std::string_view text, const std::string& source, std::vector<GoldenMatch>& matches,
                      std::string& error);

}  // namespace MatchRunner
