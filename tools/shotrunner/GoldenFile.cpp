/*
 * Writes named sequences of hashes as text and reads them back with strict checks. Reading goes
 * from the file's bytes to lines of words and then to shots: a header line opens a shot and states
 * how many hashes must follow, and the lines after it fill that shot. The list is built aside and
 * handed over once the whole text has passed, so a failed read leaves the caller's list as it was.
 */
#include "GoldenFile.h"

#include <cstdio>
#include <fstream>
#include <string_view>
#include <vector>

#include "GoldenText.h"

namespace ShotRunner {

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
    // The name has to be a single word without blanks, because the reader accepts a header of
    // exactly three words.
    out << "shot " << shot.name << " " << shot.hashes.size() << "\n";
    for (std::size_t i = 0; i < shot.hashes.size(); ++i) {
      // Sixteen digits and the terminating zero take 17 bytes.
      char buffer[20];
      std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(shot.hashes[i]));
      // A line ends after its eighth hash and after the shot's last one: 10 hashes give a line of
      // 8 and a line of 2.
      out << buffer << ((i % 8 == 7 || i + 1 == shot.hashes.size()) ? "\n" : " ");
    }
  }
  // Closing flushes what is still buffered, so a write that fails only at that point shows in the
  // test below.
  out.close();
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

bool ReadGolden(const std::filesystem::path& file, std::vector<GoldenShot>& shots, std::string& error) {
  std::string text;
  return ReadTextFile(file, text, error) && ParseGolden(text, shots, error);
}

bool ParseGolden(std::string_view text, std::vector<GoldenShot>& shots, std::string& error) {
  std::vector<GoldenShot> read;
  std::size_t expected = 0;
  int lineNumber = 0;
  const auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lineNumber) + ": " + what;
    return false;
  };
  std::vector<std::string_view> words;
  while (NextWords(text, lineNumber, words)) {
    if (words[0] == "shot") {
      // A shot is known to be finished only when the next header arrives, so a short one is
      // reported with that header's line number.
      if (!read.empty() && read.back().hashes.size() != expected) {
        return fail("shot " + QuoteInput(read.back().name) + " holds " + std::to_string(read.back().hashes.size()) +
                    " hashes, not its " + std::to_string(expected));
      }
      long long steps = -1;
      if (words.size() != 3) return fail("expected \"shot <name> <steps>\"");
      if (!ParseWhole(words[2], 0, kMaxGoldenSteps, steps)) {
        return fail("the step count " + QuoteInput(words[2]) + " is not a whole number from 0 to " +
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
      if (!ParseHash(word, value)) return fail(QuoteInput(word) + " is not a 16-digit hash");
      // Tested before the hash is added, so a shot declared with 0 steps refuses its first hash.
      if (read.back().hashes.size() == expected) {
        return fail("shot " + QuoteInput(read.back().name) + " holds more than its " + std::to_string(expected) +
                    " hashes");
      }
      read.back().hashes.push_back(value);
    }
  }
  // No header follows the last shot, so its count is settled here. Text without any shot passes
  // and gives an empty list.
  if (!read.empty() && read.back().hashes.size() != expected) {
    error = "shot " + QuoteInput(read.back().name) + " holds " + std::to_string(read.back().hashes.size()) +
            " hashes, not its " + std::to_string(expected);
    return false;
  }
  shots = std::move(read);
  return true;
}

}  // namespace ShotRunner
