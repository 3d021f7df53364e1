/*
 * Turns pockets, balls and numbers into short display text.
 */
#include "TableWords.h"

#include <cmath>
#include <cstdio>

namespace ShotRunner {

std::string PocketWords(const Orvane::PoolPhysics::TableLayout& layout, int colliIndex) {
  for (const auto& pocket : layout.pockets) {
    // A nameless match does not end the search, so a later pocket with the same index and a name
    // is still found.
    if (pocket.colliIndex != colliIndex || pocket.name.empty()) continue;
    std::string words;
    for (const char c : pocket.name) {
      const bool upper = c >= 'A' && c <= 'Z';
      // Every capital after the first character starts a new word unless a space is already there:
      // "SideAB" becomes "side a b".
      if (upper && !words.empty() && words.back() != ' ') words += ' ';
      words += upper ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return words;
  }
  return "pocket " + std::to_string(colliIndex);
}

std::string BallWords(int id) { return id == 0 ? "cue ball" : std::to_string(id); }

std::string ThreeDecimals(double value) {
  // What prints as zero prints without a sign.
  if (std::fabs(value) < 0.0005) value = 0.0;
  char text[48];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

std::string ThreeDecimals(FixedMath::Fix64 value) { return ThreeDecimals(static_cast<double>(value)); }

}  // namespace ShotRunner
