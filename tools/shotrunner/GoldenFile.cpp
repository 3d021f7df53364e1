#include "GoldenFile.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace ShotRunner {

namespace {

bool ParseHex(std::string_view text, uint64_t& value) {
  if (text.size() != 16) return false;
  value = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return false;
    value = (value << 4) | static_cast<uint64_t>(digit);
  }
  return true;
}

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

// A step count: decimal digits only, at most kMaxGoldenSteps.
bool ParseCount(std::string_view word, long long& value) {
  if (word.empty() || word.size() > 7) return false;
  long long n = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n > kMaxGoldenSteps) return false;
  value = n;
  return true;
}

// Input quoted in a message, cut to a few dozen characters.
std::string Quote(std::string_view text) {
  constexpr std::size_t kShown = 40;
  if (text.size() <= kShown) return "\"" + std::string(text) + "\"";
  return "\"" + std::string(text.substr(0, kShown)) + "\"...";
}

}  // namespace

bool WriteGolden(const std::filesystem::path& file, const std::vector<GoldenShot>& shots, std::string& error) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  out << "# The table hash after every step of each determinism shot (FNV-1a over\n"
         "# every ball's raw position, velocities and state). Made by\n"
         "#   shotrunner --golden <this file>\n";
  for (const GoldenShot& shot : shots) {
    out << "shot " << shot.name << " " << shot.hashes.size() << "\n";
    for (std::size_t i = 0; i < shot.hashes.size(); ++i) {
      char buffer[20];
      std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(shot.hashes[i]));
      out << buffer << ((i % 8 == 7 || i + 1 == shot.hashes.size()) ? "\n" : " ");
    }
  }
  out.close();
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

bool ReadGolden(const std::filesystem::path& file, std::vector<GoldenShot>& shots, std::string& error) {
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
  return ParseGolden(text.str(), shots, error);
}

bool ParseGolden(std::string_view text, std::vector<GoldenShot>& shots, std::string& error) {
  std::vector<GoldenShot> read;
  std::size_t expected = 0;
  int lineNumber = 0;
  const auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lineNumber) + ": " + what;
    return false;
  };
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) continue;
    if (words[0] == "shot") {
      if (!read.empty() && read.back().hashes.size() != expected) {
        return fail("shot " + Quote(read.back().name) + " holds " + std::to_string(read.back().hashes.size()) +
                    " hashes, not its " + std::to_string(expected));
      }
      long long steps = -1;
      if (words.size() != 3) return fail("expected \"shot <name> <steps>\"");
      if (!ParseCount(words[2], steps)) {
        return fail("the step count " + Quote(words[2]) + " is not a whole number from 0 to " +
                    std::to_string(kMaxGoldenSteps));
      }
      GoldenShot shot;
      shot.name = std::string(words[1]);
      expected = static_cast<std::size_t>(steps);
      read.push_back(std::move(shot));
      continue;
    }
    if (read.empty()) return fail("hashes before the first shot");
    for (const std::string_view word : words) {
      uint64_t value = 0;
      if (!ParseHex(word, value)) return fail(Quote(word) + " is not a 16-digit hash");
      if (read.back().hashes.size() == expected) {
        return fail("shot " + Quote(read.back().name) + " holds more than its " + std::to_string(expected) + " hashes");
      }
      read.back().hashes.push_back(value);
    }
  }
  if (!read.empty() && read.back().hashes.size() != expected) {
    error = "shot " + Quote(read.back().name) + " holds " + std::to_string(read.back().hashes.size()) +
            " hashes, not its " + std::to_string(expected);
    return false;
  }
  shots = std::move(read);
  return true;
}

}  // namespace ShotRunner
