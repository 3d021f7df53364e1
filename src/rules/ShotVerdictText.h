#pragma once
// ShotVerdictText: the text form of a shot's verdict, the same for every
// game: the names of the true flags among GameOver, SwitchPlayer,
// HandleCueBall and Rebreak, in this order, joined by ", "; when the feature
// set is not 0, then "\nFeatures: " and the name of every listed feature
// value the set contains, in the list's order, joined by ", " (a value of 0
// is contained in every set).

#include <cstdint>
#include <span>
#include <string>

namespace Orvane::Rules {

struct VerdictFeatureName {
  int32_t value;
  const char* name;
};

std::string ShotVerdictText(bool gameOver, bool switchPlayer, bool handleCueBall, bool rebreak, int32_t feature,
                            std::span<const VerdictFeatureName> names);

}  // namespace Orvane::Rules
