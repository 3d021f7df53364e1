#include "MatchGolden.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace MatchRunner {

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

bool ReadMatchGolden(const std::filesystem::path& file, std::vector<GoldenMatch>& matches, std::string& error) {
  matches.clear();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string word;
    std::string fingerprint;
    int game = 0;
    GoldenMatch m;
    if (!(fields >> word >> game >> m.seed >> m.turns >> m.winner >> fingerprint) || word != "match" ||
        (game != 8 && game != 9) || fingerprint.size() != 16) {
      error = file.string() + ":" + std::to_string(number) + ": malformed line";
      return false;
    }
    std::string rest;
    if (fields >> rest) {
      error = file.string() + ":" + std::to_string(number) + ": malformed line";
      return false;
    }
    uint64_t value = 0;
    for (const char c : fingerprint) {
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (digit < 0) {
        error = file.string() + ":" + std::to_string(number) + ": bad fingerprint";
        return false;
      }
      value = value * 16u + static_cast<uint64_t>(digit);
    }
    m.game = game == 9 ? GameKind::NineBall : GameKind::EightBall;
    m.fingerprint = value;
    matches.push_back(m);
  }
  return true;
}

}  // namespace MatchRunner
