#pragma once
// GameCommandLine: the game program's command line, read and checked before
// anything runs (the usage text lists the options, their ranges and their
// defaults). The mode is the window's Local match unless an option chooses
// another; the options of one mode are refused in another, so that a
// command line never says something the run then ignores.
//
// Every option is read in one place, Parse; a new mode adds its option
// there, in one block, and its line to the usage text.

#include <cstdint>
#include <string>

#include "OptionReader.h"
#include "tableplay/match/RulesType.h"

namespace GameProgram {

enum class GameMode {
  // A Local match for two players at this device, by mouse, in a window.
  Window,
  // A Local 8-ball match played by scripted pointer input, offscreen.
  Scripted,
  // The match of two computer players through the match driver, headless.
  AiMatch,
  // One device of an online match against the test relay, stepped from
  // outside (PeerMode).
  Peer,
};

struct GameCommandLine {
  bool help = false;
  GameMode mode = GameMode::Window;
  // The scene's default rules type (the window and the computer match).
  Orvane::PoolControl::RulesType rules = Orvane::PoolControl::RulesType::EightBall;
  bool rulesGiven = false;
  // The rack's seed of the computer match.
  int32_t seed = 0;
  bool seedGiven = false;
  std::string table;
  std::string layout;
  // The window's run ends after this many frames on the fixed clock (0: at
  // its close).
  int64_t frames = 0;
  // The last frame as a PNG (the window's run, the scripted match).
  std::string screenshot;
  // The peer's two links, "LINK_FD,STEP_FD".
  std::string peer;

  // Reads the words; false with a one-line message.
  bool Parse(ShotRunner::OptionReader& reader, std::string& error);

  static std::string Usage();
};

}  // namespace GameProgram
