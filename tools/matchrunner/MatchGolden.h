#pragma once
// The golden file of the computer-player matches: for each match of the
// set (game and seed), its number of turns, the winner and the match's
// fingerprint (MatchResult::Fingerprint).
//
//   # comment lines
//   match <game 8|9> <seed> <turns> <winner> <fingerprint, 16 hexadecimal digits>
//
// Reading never throws: a malformed file gives false and a message.

#include <cstdint>
#include <filesystem>
#include <string>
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
bool ReadMatchGolden(const std::filesystem::path& file, std::vector<GoldenMatch>& matches, std::string& error);

}  // namespace MatchRunner
