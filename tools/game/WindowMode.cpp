// The window's Local match by mouse, at 60 fixed steps a second on the
// system clock (or, with --frames, on a fixed clock, one step a frame).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "GameModes.h"
#include "GameSession.h"
#include "engine/SceneObject.h"
#include "engine/render/PlatformError.h"
#include "engine/ui/DeveloperPanel.h"
#include "engine/ui/ImGuiOverlay.h"
#include "tableplay/game/DebugPanel.h"

namespace GameProgram {

bool NoDisplay() {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  if (set("SDL_VIDEODRIVER")) return std::strcmp(std::getenv("SDL_VIDEODRIVER"), "offscreen") == 0;
  return !set("DISPLAY") && !set("WAYLAND_DISPLAY");
}

int RunWindow(const GameCommandLine& line) {
  Orvane::PoolPhysics::TableLayout table;
  Orvane::PoolControl::GameLayout layout;
  if (!GameSession::LoadFiles(line.table, line.layout, table, layout)) return 1;
  try {
    Engine::WindowSettings settings;
    settings.title = "Pool";
    // Left to the process's exit, like every program's last GL context.
    static Engine::Window* window = new Engine::Window(settings);
    window->KeepUntilExit();
    Engine::ManualClock fixedClock;
    const bool counted = line.frames > 0;
    GameSession session(table, layout, line.rules, window, counted ? &fixedClock : nullptr);
    Engine::ImGuiOverlay overlay(session.Runtime(), session.Host());
    session.Frame();
    Engine::SceneObject* developer = Engine::SceneObject::Create("DeveloperPanel");
    developer->AddComponent<Engine::DeveloperPanel>();
    developer->AddComponent<Orvane::PoolControl::DebugPanel>();
    for (int64_t frame = 0; session.Running() && (!counted || frame < line.frames); ++frame) session.Frame();
    if (!line.screenshot.empty()) session.Host().Screenshot(line.screenshot);
  } catch (const Engine::PlatformError& e) {
    std::fprintf(stderr, "game: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace GameProgram
