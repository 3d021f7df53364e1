#pragma once
// The golden file of the determinism check: for every shot of the set, its
// name, its number of steps and the table hash after every step.
//
//   # comment lines
//   shot <name> <steps>
//   <hash> <hash> ...        (16 hexadecimal digits each, eight to a line)
//
// Reading never throws: a malformed file gives false and a message.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ShotRunner {

struct GoldenShot {
  std::string name;
  std::vector<uint64_t> hashes;
};

bool WriteGolden(const std::filesystem::path& file, const std::vector<GoldenShot>& shots, std::string& error);
bool ReadGolden(const std::filesystem::path& file, std::vector<GoldenShot>& shots, std::string& error);

}  // namespace ShotRunner
