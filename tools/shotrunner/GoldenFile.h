#pragma once
// The golden file of the determinism check: for every shot of the set, its
// name, its number of steps and the table hash after every step.
//
//   # comment lines
//   shot <name> <steps>
//   <hash> <hash> ...        (16 hexadecimal digits each, eight to a line)
//
// Reading never throws: a malformed file gives false and a message naming
// the line. A step count is a whole number of decimal digits alone, at most
// kMaxGoldenSteps (the shot runner's step ceiling); each shot holds exactly
// its number of hashes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ShotRunner {

struct GoldenShot {
  std::string name;
  std::vector<uint64_t> hashes;
};

bool WriteGolden(const std::filesystem::path& file, const std::vector<GoldenShot>& shots, std::string& error);
constexpr long long kMaxGoldenSteps = 1000000;

bool ReadGolden(const std::filesystem::path& file, std::vector<GoldenShot>& shots, std::string& error);
// The same from the text of a golden file.
bool ParseGolden(std::string_view text, std::vector<GoldenShot>& shots, std::string& error);

}  // namespace ShotRunner
