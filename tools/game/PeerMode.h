#pragma once
// PeerMode: the game program as one device of an online match whose server
// is the test relay, with no window, stepped frame by frame from outside.
//
//   game --peer LINK_FD,STEP_FD
//
// Both descriptors are ends of connected stream sockets the program
// inherits (a socketpair's end). LINK_FD is the device's socket session:
// the fake socket session (FakeSocketController) fills the network
// manager's socket slot with it and speaks JSON lines {"cmd", "sn", "data",
// "sys"} to the relay at its other end. STEP_FD carries the stepping, one
// JSON object a line:
//   {"cmd": "step"}    one frame is run; the answer {"frame": n, "over":
//                      whether the driver has ended the match};
//   {"cmd": "report"}  the answer is the match as this device saw it: its
//                      player's id, the driver's end (winner, loser, by a
//                      leave), the HUD's result image ("win", "lose" or ""),
//                      the driver's count of check differences, whether the
//                      connection was lost, the game turns whose check came
//                      from the other side, how many checks arrived and how
//                      many own echoes were dropped (by their log lines), the
//                      player's shots, and the error and warning lines;
//   {"cmd": "quit"}    the program ends (so does the end of the link).
// Anything else is answered {"error": text}. A frame runs only on a "step",
// on the program's fixed clock (one fixed step of 1/60 s), so game time and
// unscaled time agree on every device whatever the wall clock does; what a
// frame sends is written before its answer, so whoever steps the devices
// and pumps the relay between frames runs them in lockstep.
//
// The match-making is played here, before the first frame: the program
// waits for the server's "init_table" (or "restore") and stores it as the
// match set-up record in the data hub (its "table_style" the table kind),
// so the game scene's driver reads it when it starts. The device's player is
// the ScriptedPlayer: it plays every turn this device has the cue by
// injected pointer input.
//
// The program's data folder (its log, its stored preferences) is the usual
// one: a caller that runs two devices gives each its own XDG_DATA_HOME.

#include <optional>
#include <string_view>

#include "GameCommandLine.h"

namespace GameProgram {

class PeerMode {
 public:
  struct Links {
    int link = -1;
    int step = -1;
  };

  // "LINK_FD,STEP_FD": two different descriptors, each a decimal number of
  // zero or more; nothing otherwise.
  static std::optional<Links> ParseLinks(std::string_view text);
};

}  // namespace GameProgram
