#pragma once
// MatchCommandLine: the match runner's command line, read and checked
// before anything runs (see the usage text for the options, their ranges
// and their defaults): the game 8 or 9, the seed a 32-bit integer, the turn
// limit an integer in [1, 100000], the log level one of its names; the
// output folder (--svg) is made and checked and the golden file checked
// before the match by the caller (OutputPath).

#include <cstdint>
#include <string>

#include "MatchTable.h"
#include "OptionReader.h"
#include "engine/Log.h"

namespace MatchRunner {

struct MatchCommandLine {
  bool help = false;
  GameKind game = GameKind::EightBall;
  int32_t seed = 0;
  int maxTurns = MatchOptions{}.maxTurns;
  std::string svgDir;
  std::string goldenFile;
  bool quiet = false;
  bool verbose = false;
  // The lowest level of the engine log's entries shown on the error
  // output; None: none.
  Engine::LogLevel logLevel = Engine::LogLevel::None;

  // Reads the words; false with a one-line message.
  bool Parse(ShotRunner::OptionReader& reader, std::string& error);

  // The usage text: every option with its range and default.
  static std::string Usage();
  // "trace" ... "critical", "off" for None.
  static const char* LevelName(Engine::LogLevel level);
};

}  // namespace MatchRunner
