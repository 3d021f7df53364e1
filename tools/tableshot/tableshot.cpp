// tableshot: draws the standard table with its rack from the top camera, with
// an aim line and its ghost ring, and writes the frame as a PNG.
//
//   tableshot <table file> <picture.png>
//
// Uses SDL's offscreen driver when there is no display.

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/Clock.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/PlatformError.h"
#include "engine/render/RenderHost.h"
#include "engine/render/Window.h"
#include "poolphysics/TableLayout.h"
#include "tableplay/view/TableView.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tableshot <table file> <picture.png>\n");
    return 2;
  }
  Orvane::PoolPhysics::TableLayout layout;
  std::string error;
  if (!Orvane::PoolPhysics::TableLayout::TryLoad(argv[1], layout, error)) {
    std::fprintf(stderr, "tableshot: %s\n", error.c_str());
    return 1;
  }
  try {
    Engine::WindowSettings settings;
    settings.vsync = false;
    // Left to the process's exit, like every program's last GL context.
    static Engine::Window* window = new Engine::Window(settings);
    window->KeepUntilExit();
    Engine::ManualClock clock;
    Engine::Runtime runtime(clock);
    Engine::RenderHost host(runtime, window, &clock);
    host.Frame();
    const auto view = Orvane::PoolControl::TableView::Build(layout);
    view.cue->SetPower(0.6f);

    // An aim line from the cue ball toward the rack and its ghost ring.
    const Engine::Vector3 cue = view.balls.front()->GetTransform()->Position();
    Engine::SceneObject* lines = Engine::SceneObject::Create("LineRenderers");
    Engine::SceneObject* path = Engine::SceneObject::Create("aimline_cueball_first", &lines->GetTransform());
    path->GetTransform().SetLocalEulerAngles({90, 0, 0});
    auto* line = path->AddComponent<Engine::LineRenderer>();
    line->SetAlignment(Engine::LineRenderer::Alignment::TransformZ);
    line->SetPositions({{cue.x, -0.49f, cue.z + 0.6f}, {cue.x, -0.49f, 7.9f}});
    line->SetWidths(0.3f, 0.3f);
    line->SetColors({0.85f, 0.85f, 0.85f}, {0.85f, 0.85f, 0.85f});
    Engine::SceneObject* ringObject = Engine::SceneObject::Create("aimline_cueball_collide", &lines->GetTransform());
    ringObject->GetTransform().SetLocalEulerAngles({90, 0, 0});
    auto* ring = ringObject->AddComponent<Engine::LineRenderer>();
    ring->SetAlignment(Engine::LineRenderer::Alignment::TransformZ);
    ring->SetLoop(true);
    std::vector<Engine::Vector3> points;
    for (int i = 0; i < 20; ++i) {
      const float a = static_cast<float>(i) / 20.0f * 6.2831853f;
      points.push_back({cue.x + std::sin(a) * 0.4f, -0.48f, 7.4f + std::cos(a) * 0.4f});
    }
    ring->SetPositions(points);
    ring->SetWidths(0.1f, 0.1f);

    host.Frame();
    host.Screenshot(argv[2]);
  } catch (const Engine::PlatformError& e) {
    std::fprintf(stderr, "tableshot: %s\n", e.what());
    return 1;
  }
  return 0;
}
