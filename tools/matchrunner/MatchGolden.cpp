/*
 * Keeps the results of a fixed set of matches as text, one line a match, and reads them back. The
 * set fixes only game and seed; the writer stores whatever results the caller has added. Reading
 * loads the file and passes its text to the parser, which also accepts text from elsewhere. The
 * writer's format and the parser's six words must change together.
 */
#include "MatchGolden.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <utility>
#include <vector>

#include "GoldenText.h"

namespace MatchRunner {

using ShotRunner::ParseWhole;
using ShotRunner::QuoteInput;

// Gives six matches in a fixed order: 8-ball with seeds 1, 2 and 3, then 9-ball with the same
// seeds. The other fields keep their defaults.
std::vector<GoldenMatch> GoldenMatchSet() {
  std::vector<GoldenMatch> set;
  for (const GameKind game : {GameKind::EightBall, GameKind::NineBall}) {
    for (const int32_t seed : {1, 2, 3}) {
      GoldenMatch m;
      m.game = game;
      m.seed = seed;
      set.push_back(m);
    }
  }
  return set;
}

bool WriteMatchGolden(const std::filesystem::path& file, const std::vector<GoldenMatch>& matches, std::string& error) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  out << "# Computer-player matches on the standard table: game, seed, turns, winner, fingerprint.\n"
         "# Regenerate with: matchrunner --golden <this file> (only when a change of the\n"
         "# simulation, the rules or the shot search is intended).\n";
  for (const GoldenMatch& m : matches) {
    char line[128];
    // The buffer is ample: with all four integers at 11 characters the line takes 71. The
    // fingerprint is padded with zeros to 16 digits, the length the parser asks for.
    std::snprintf(line, sizeof line, "match %d %" PRId32 " %d %d %016" PRIx64 "\n", static_cast<int>(m.game), m.seed,
                  m.turns, m.winner, m.fingerprint);
    out << line;
  }
  out.close();
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

// The list is emptied first, so a file that cannot be read does not leave old matches behind.
// Parsing runs only if reading succeeded.
bool ReadMatchGolden(const std::filesystem::path& file, std::vector<GoldenMatch>& matches, std::string& error) {
  matches.clear();
  std::string text;
  return ShotRunner::ReadTextFile(file, text, error) && ParseMatchGolden(text, file.string(), matches, error);
}

bool ParseMatchGolden(std::string_view text, const std::string& source, std::vector<GoldenMatch>& matches,
                      std::string& error) {
  matches.clear();
  // Lines collect here and move to the caller only at the end, so one bad line yields an empty
  // list, not a partial one.
  std::vector<GoldenMatch> read;
  int number = 0;
  // Captures the line number by reference, so the message names the line current at the failure.
  const auto fail = [&](const std::string& what) {
    error = source + ":" + std::to_string(number) + ": " + what;
    return false;
  };
  std::vector<std::string_view> words;
  while (ShotRunner::NextWords(text, number, words)) {
    if (words.size() != 6 || words[0] != "match") {
      return fail("malformed line: expected \"match <game> <seed> <turns> <winner> <fingerprint>\"");
    }
    GoldenMatch m;
    long long game = 0;
    long long seed = 0;
    long long turns = 0;
    long long winner = 0;
    uint64_t fingerprint = 0;
    if (!ParseWhole(words[1], 8, 9, game)) {
      return fail("malformed line: the game " + QuoteInput(words[1]) + " is not 8 or 9");
    }
    if (!ParseWhole(words[2], INT32_MIN, INT32_MAX, seed)) {
      return fail("malformed line: the seed " + QuoteInput(words[2]) + " is not a 32-bit integer");
    }
    if (!ParseWhole(words[3], 0, kMaxGoldenTurns, turns)) {
      return fail("malformed line: the turns " + QuoteInput(words[3]) + " are not a whole number from 0 to " +
                  std::to_string(kMaxGoldenTurns));
    }
    if (!ParseWhole(words[4], -1, 1, winner)) {
      return fail("malformed line: the winner " + QuoteInput(words[4]) + " is not -1, 0 or 1");
    }
    if (!ShotRunner::ParseHash(words[5], fingerprint)) {
      return fail("bad fingerprint " + QuoteInput(words[5]) + ": not 16 hexadecimal digits");
    }
    // The range checks above make these narrowing casts lossless, and leave 8 as the only other
    // game.
    m.game = game == 9 ? GameKind::NineBall : GameKind::EightBall;
    m.seed = static_cast<int32_t>(seed);
    m.turns = static_cast<int>(turns);
    m.winner = static_cast<int>(winner);
    m.fingerprint = fingerprint;
    read.push_back(m);
  }
  matches = std::move(read);
  return true;
}

}  // namespace MatchRunner
