#include "GoldenFile.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace ShotRunner {

namespace {

bool ParseHex(const std::string& text, uint64_t& value) {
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
  std::vector<GoldenShot> read;
  std::size_t expected = 0;
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "shot") {
      if (!read.empty() && read.back().hashes.size() != expected) {
        error = "line " + std::to_string(lineNumber) + ": shot " + read.back().name + " does not hold its number of hashes";
        return false;
      }
      GoldenShot shot;
      long long steps = -1;
      if (!(words >> shot.name >> steps) || steps < 0) {
        error = "line " + std::to_string(lineNumber) + ": expected \"shot <name> <steps>\"";
        return false;
      }
      expected = static_cast<std::size_t>(steps);
      shot.hashes.reserve(expected);
      read.push_back(std::move(shot));
      continue;
    }
    if (read.empty()) {
      error = "line " + std::to_string(lineNumber) + ": hashes before the first shot";
      return false;
    }
    do {
      uint64_t value = 0;
      if (!ParseHex(word, value)) {
        error = "line " + std::to_string(lineNumber) + ": \"" + word + "\" is not a 16-digit hash";
        return false;
      }
      read.back().hashes.push_back(value);
    } while (words >> word);
  }
  if (!read.empty() && read.back().hashes.size() != expected) {
    error = "shot " + read.back().name + " does not hold its number of hashes";
    return false;
  }
  shots = std::move(read);
  return true;
}

}  // namespace ShotRunner
