/*
 * Builds the verdict text in one string: a small lambda appends the set flags, then a loop appends
 * the matching feature names.
 */
#include "rules/ShotVerdictText.h"

namespace Orvane::Rules {

std::string ShotVerdictText(bool gameOver, bool switchPlayer, bool handleCueBall, bool rebreak, int32_t feature,
                            std::span<const VerdictFeatureName> names) {
  std::string text;
  auto flag = [&text](bool on, const char* name) {
    if (!on) return;
    if (!text.empty()) text += ", ";
    text += name;
  };
  flag(gameOver, "GameOver");
  flag(switchPlayer, "SwitchPlayer");
  flag(handleCueBall, "HandleCueBall");
  flag(rebreak, "Rebreak");
  if (feature != 0) {
    text += "\nFeatures: ";
    bool first = true;
    for (const VerdictFeatureName& entry : names) {
      // Every bit of the entry must be set: feature 5 matches value 4, but not 6, since 5 & 6 is
      // 4.
      if ((feature & entry.value) != entry.value) continue;
      if (!first) text += ", ";
      text += entry.name;
      first = false;
    }
  }
  return text;
}

}  // namespace Orvane::Rules
