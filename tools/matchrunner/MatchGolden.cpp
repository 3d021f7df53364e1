#include "MatchGolden.h"

#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace MatchRunner {

namespace {

// The words of a line, split at blanks (spaces, tabs, a carriage return).
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t start = line.find_first_not_of(" \t\r\v\f", at);
    if (start == std::string_view::npos) break;
    std::size_t end = line.find_first_of(" \t\r\v\f", start);
    if (end == std::string_view::npos) end = line.size();
    words.push_back(line.substr(start, end - start));
    at = end;
  }
  return words;
}

// An optional '-' and decimal digits, the whole word, within 64 bits.
bool ParseWhole(std::string_view word, long long& value) {
  const char* first = word.data();
  const char* last = word.data() + word.size();
  if (first != last && *first == '+') return false;
  const auto [end, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && end == last;
}

// Input quoted in a message, cut to a few dozen characters.
std::string Quote(std::string_view text) {
  constexpr std::size_t kShown = 40;
  if (text.size() <= kShown) return "\"" + std::string(text) + "\"";
  return "\"" + std::string(text.substr(0, kShown)) + "\"...";
}

}  // namespace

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
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    error = "cannot read " + file.string();
    return false;
  }
  return ParseMatchGolden(text.str(), file.string(), matches, error);
}

bool ParseMatchGolden(std::string_view text, const std::string& source, std::vector<GoldenMatch>& matches,
                      std::string& error) {
  matches.clear();
  std::vector<GoldenMatch> read;
  int number = 0;
  const auto fail = [&](const std::string& what) {
    error = source + ":" + std::to_string(number) + ": " + what;
    return false;
  };
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) continue;
    if (words.size() != 6 || words[0] != "match") {
      return fail("malformed line: expected \"match <game> <seed> <turns> <winner> <fingerprint>\"");
    }
    GoldenMatch m;
    long long game = 0;
    long long seed = 0;
    long long turns = 0;
    long long winner = 0;
    if (!ParseWhole(words[1], game) || (game != 8 && game != 9)) return fail("malformed line: the game " + Quote(words[1]) + " is not 8 or 9");
    if (!ParseWhole(words[2], seed) || seed < INT32_MIN || seed > INT32_MAX) {
      return fail("malformed line: the seed " + Quote(words[2]) + " is not a 32-bit integer");
    }
    if (!ParseWhole(words[3], turns) || turns < 0 || turns > kMaxGoldenTurns) {
      return fail("malformed line: the turns " + Quote(words[3]) + " are not a whole number from 0 to " +
                  std::to_string(kMaxGoldenTurns));
    }
    if (!ParseWhole(words[4], winner) || winner < -1 || winner > 1) {
      return fail("malformed line: the winner " + Quote(words[4]) + " is not -1, 0 or 1");
    }
    const std::string_view fingerprint = words[5];
    if (fingerprint.size() != 16) return fail("bad fingerprint " + Quote(fingerprint) + ": not 16 hexadecimal digits");
    uint64_t value = 0;
    for (const char c : fingerprint) {
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (digit < 0) return fail("bad fingerprint " + Quote(fingerprint) + ": not 16 hexadecimal digits");
      value = value * 16u + static_cast<uint64_t>(digit);
    }
    m.game = game == 9 ? GameKind::NineBall : GameKind::EightBall;
    m.seed = static_cast<int32_t>(seed);
    m.turns = static_cast<int>(turns);
    m.winner = static_cast<int>(winner);
    m.fingerprint = value;
    read.push_back(m);
  }
  matches = std::move(read);
  return true;
}

}  // namespace MatchRunner
