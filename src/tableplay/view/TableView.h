#pragma once
// TableView: the look of a pool table, built from its layout: the bed (the
// frame and the cloth, whose top lies one ball radius below the ball
// centres), the cushions extruded outward from their polylines, the pockets
// as dark discs of their capture radius, the balls with their colours,
// stripes and numbers (a ball at rest shows its colour upward), the cue with
// its power shape, a light from straight above and the top camera.
//
// The top camera looks down -y from TOP_CAMERA_HEIGHT above the ball
// centres; screen right is +x and screen up is +z. It is orthographic, sized
// by CameraResizer, and tagged as the main camera.

#include <vector>

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "poolphysics/TableLayout.h"
#include "tableplay/view/CueView.h"

namespace Orvane::PoolControl {

class TableView {
 public:
  static constexpr float TOP_CAMERA_HEIGHT = 43.0f;
  static constexpr float BALL_RADIUS = 0.5f;
  static constexpr float CUSHION_TOP = 0.2f;

  struct Objects {
    Engine::SceneObject* root = nullptr;
    Engine::Camera* topCamera = nullptr;
    Engine::MeshRenderer* cloth = nullptr;
    // In the layout's order, with their ids.
    std::vector<Engine::MeshRenderer*> balls;
    std::vector<int> ballIds;
    std::vector<Engine::MeshRenderer*> pockets;
    CueView* cue = nullptr;
  };

  static constexpr Engine::Color CLOTH_COLOR{0.09f, 0.42f, 0.24f, 1.0f};
  static constexpr Engine::Color CUSHION_COLOR{0.06f, 0.33f, 0.18f, 1.0f};
  static constexpr Engine::Color POCKET_COLOR{0.02f, 0.02f, 0.02f, 1.0f};
  static constexpr Engine::Color FRAME_COLOR{0.30f, 0.16f, 0.07f, 1.0f};

  TableView() = delete;
  static Objects Build(const PoolPhysics::TableLayout& layout, Engine::Transform* parent = nullptr);
};

}  // namespace Orvane::PoolControl
