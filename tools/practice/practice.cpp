// practice: the practice table in a window. 8-ball for two players at this
// device on the standard table, from a seed; the break is played with the
// ball in hand. The back-quote key shows the developer panel.
//
//   practice [--seed N] [--table FILE] [--layout FILE] [--frames N [--screenshot FILE.png]]
//
// --frames ends the run after N frames on a fixed clock (one fixed step a
// frame), --screenshot then writes the last frame as a PNG. Exit status 1
// for a table or layout file that does not read or no window, 2 for a bad
// command line.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/render/PlatformError.h"
#include "engine/render/RenderHost.h"
#include "engine/render/Window.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/DeveloperPanel.h"
#include "engine/ui/ImGuiOverlay.h"
#include "tableplay/game/DebugPanel.h"
#include "tableplay/game/GameLayout.h"
#include "tableplay/game/GameScene.h"
#include "tableplay/game/PracticeMatch.h"

namespace {

struct Options {
  int seed = 1;
  std::string table = std::string(PROJECT_ASSETS_DIR) + "/tables/standard.json";
  std::string layout = std::string(PROJECT_ASSETS_DIR) + "/layout/game.json";
  long frames = 0;
  std::string screenshot;
};

bool ParseNumber(const char* text, long& out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0') return false;
  out = value;
  return true;
}

std::optional<Options> Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) return std::nullopt;
    const char* value = argv[++i];
    long number = 0;
    if (arg == "--seed" && ParseNumber(value, number) && number >= 0 && number <= 0x7fffffff) {
      o.seed = static_cast<int>(number);
    } else if (arg == "--frames" && ParseNumber(value, number) && number > 0) {
      o.frames = number;
    } else if (arg == "--table") {
      o.table = value;
    } else if (arg == "--layout") {
      o.layout = value;
    } else if (arg == "--screenshot") {
      o.screenshot = value;
    } else {
      return std::nullopt;
    }
  }
  if (!o.screenshot.empty() && o.frames == 0) return std::nullopt;
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = Parse(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: practice [--seed N] [--table FILE] [--layout FILE] [--frames N [--screenshot FILE.png]]\n");
    return 2;
  }
  Orvane::PoolPhysics::TableLayout table;
  Orvane::PoolControl::GameLayout layout;
  std::string error;
  if (!Orvane::PoolPhysics::TableLayout::TryLoad(options->table, table, error) ||
      !Orvane::PoolControl::GameLayout::TryLoad(options->layout, layout, error)) {
    std::fprintf(stderr, "practice: %s\n", error.c_str());
    return 1;
  }
  try {
    Engine::WindowSettings settings;
    settings.title = "Practice table";
    // Left to the process's exit, like every program's last GL context.
    static Engine::Window* window = new Engine::Window(settings);
    window->KeepUntilExit();
    Engine::SystemClock systemClock;
    Engine::ManualClock fixedClock;
    const bool scripted = options->frames > 0;
    auto run = scripted ? std::make_unique<Engine::Runtime>(fixedClock) : std::make_unique<Engine::Runtime>(systemClock);
    Engine::Runtime& runtime = *run;
    Engine::TweenManager tweens(runtime);
    Engine::RenderHost host(runtime, window, scripted ? &fixedClock : nullptr);
    Engine::ImGuiOverlay overlay(runtime, host);

    Orvane::PoolControl::GameScene::Objects scene;
    Orvane::PoolControl::GameScene::Register(table, layout, &scene);
    host.Frame();
    Engine::SceneManager::LoadScene(Orvane::PoolControl::GameScene::SCENE_NAME);
    Engine::SceneObject* developer = Engine::SceneObject::Create("DeveloperPanel");
    developer->AddComponent<Engine::DeveloperPanel>();
    developer->AddComponent<Orvane::PoolControl::DebugPanel>();
    host.Frame();

    Orvane::PoolControl::PracticeMatch match;
    if (!match.Start(scene, options->seed)) {
      std::fprintf(stderr, "practice: the scene has no 8-ball rules\n");
      return 1;
    }
    for (long frame = 0; host.Running() && (!scripted || frame < options->frames); ++frame) host.Frame();
    if (!options->screenshot.empty()) host.Screenshot(options->screenshot);
  } catch (const Engine::PlatformError& e) {
    std::fprintf(stderr, "practice: %s\n", e.what());
    return 1;
  }
  return 0;
}
