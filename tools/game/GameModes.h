#pragma once
// The game program's modes, each run to its end; the exit status of the
// program (see GameCommandLine::Usage).

#include "GameCommandLine.h"

namespace GameProgram {

// No display to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is
// set, and SDL is not told to use a driver of its own choice (an
// SDL_VIDEODRIVER other than "offscreen").
bool NoDisplay();

// The window's Local match by mouse.
int RunWindow(const GameCommandLine& line);
// The scripted Local 8-ball match on SDL's offscreen driver (ScriptedMatch).
int RunScripted(const GameCommandLine& line);
// The computer match through the match driver, headless.
int RunAiMatch(const GameCommandLine& line);
// One device of an online match against the test relay (PeerMode).
int RunPeer(const GameCommandLine& line);

}  // namespace GameProgram
