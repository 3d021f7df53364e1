// game: the game program. With no option it opens the window on the game
// scene, whose match driver plays a Local match for two players at this
// device, by mouse, with the HUD (8-ball, or the rules --rules names); the
// back-quote key shows the developer panel, and the HUD's back button
// ends the program (until the lobby exists). With no display it plays the
// scripted match instead. See GameCommandLine for every mode.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameCommandLine.h"
#include "GameModes.h"
#include "OptionReader.h"
#include "engine/Log.h"

int main(int argc, char** argv) {
  GameProgram::GameCommandLine line;
  ShotRunner::OptionReader reader(argc, argv);
  std::string error;
  if (!line.Parse(reader, error)) {
    std::fprintf(stderr, "game: %s\n%s", error.c_str(), GameProgram::GameCommandLine::Usage().c_str());
    return 2;
  }
  if (line.help) {
    std::fputs(GameProgram::GameCommandLine::Usage().c_str(), stdout);
    return 0;
  }
  // The engine log goes whole to its file in the data folder; the console
  // shows its errors only.
  Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
  // A line as soon as it is printed, also into a pipe or a file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (line.table.empty()) line.table = std::string(PROJECT_ASSETS_DIR) + "/tables/standard.json";
  if (line.layout.empty()) line.layout = std::string(PROJECT_ASSETS_DIR) + "/layout/game.json";
  switch (line.mode) {
    case GameProgram::GameMode::Window:
      if (line.frames == 0 && GameProgram::NoDisplay()) {
        std::puts("game: no display: the scripted match on SDL's offscreen driver");
        line.mode = GameProgram::GameMode::Scripted;
        line.screenshot = line.screenshot.empty() ? "game-over.png" : line.screenshot;
        return GameProgram::RunScripted(line);
      }
      return GameProgram::RunWindow(line);
    case GameProgram::GameMode::Scripted:
      return GameProgram::RunScripted(line);
    case GameProgram::GameMode::AiMatch:
      return GameProgram::RunAiMatch(line);
    case GameProgram::GameMode::Peer:
      return GameProgram::RunPeer(line);
  }
  return 2;
}
