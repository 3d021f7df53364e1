#pragma once
// ShotCommandLine: the shot runner's command line, read and checked before
// anything runs (see the usage text for the options, their ranges and
// their defaults). Every number must be finite and inside its range:
//   --speed       (0, 200], and not so small that fixed point makes it 0
//   --dir         each component in [-1000, 1000], not both 0 in fixed point
//   --elevation   [0, pi/2) radians
//   --tip         inside the unit disc, x^2 + y^2 <= 1 (ball radii; 1e-6
//                 allowed for the rounding of decimal text)
//   --cue         each component in [-1024, 1024]; once the table is read,
//                 the cue ball must lie inside the rails (the ball-in-hand
//                 region less a ball radius) and outside every pocket
//   --max-steps   an integer in [1, 1000000]
// Output files (--svg, --golden) are checked before the run.

#include <string>

#include "OptionReader.h"
#include "ShotTable.h"

namespace ShotRunner {

struct ShotCommandLine {
  bool help = false;
  std::string tableFile;
  std::string svgFile;
  std::string goldenFile;
  std::string shotName;
  bool quiet = false;
  bool balls = false;
  // Whether --cue-only takes every object ball off the table.
  bool cueOnly = false;
  int maxSteps = 0;
  Shot shot;
  // Whether --cue gave the cue ball's place (else the table file's).
  bool cueGiven = false;

  ShotCommandLine();

  // Reads the words; false with a one-line message (the option and what is
  // wrong with it).
  bool Parse(OptionReader& reader, std::string& error);
  // The checks that need the table: a cue ball given with --cue lies inside
  // the rails and outside the pockets.
  bool CheckOnTable(const TableLayout& layout, std::string& error) const;

  // The usage text: every option with its range and default.
  static std::string Usage();
};

// Whether a ball centre at (x, z) lies inside the table's rails (the
// ball-in-hand region less one ball radius) and outside every pocket's
// capture circle; false with a message naming the position and the rule.
bool CheckBallOnTable(const TableLayout& layout, float x, float z, std::string& error);

}  // namespace ShotRunner
