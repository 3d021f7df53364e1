#pragma once
// SvgPicture: a picture of a shot for a person to look at: the table's
// cushions and pockets, every ball's path and where each ball ended (a
// potted ball's path ends in its pocket and the ball is drawn hollow).
// Display only: single precision, never read back.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Vector3.h"
#include "poolphysics/TableLayout.h"

namespace ShotRunner {

struct BallPath {
  int id = -1;
  bool potted = false;
  std::vector<Engine::Vector3> points;
};

// Writes the picture with the title under it (any text: it is escaped);
// false with a message when the file cannot be written.
bool WriteSvg(const std::filesystem::path& file, const Orvane::PoolPhysics::TableLayout& layout,
              const std::vector<BallPath>& paths, const std::string& title, std::string& error);

}  // namespace ShotRunner
