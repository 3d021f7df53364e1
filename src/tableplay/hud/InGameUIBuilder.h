#pragma once
// InGameUIBuilder: the match HUD's widget tree, built in code (the scene has
// no editor): under a canvas, a full-screen root carrying InGameUIManager
// and, wired into its fields,
//   - the two player panels at the top corners (slot 0 left), each a panel
//     background with the name and its dark outline copy and a hidden
//     picture;
//   - the turn timer at the top centre: a horizontal fill bar and the
//     seconds above it;
//   - the back button (hidden until game over) under panel 0 and the pause
//     button under panel 1;
//   - the three racks, each with nine ball images: the solids rack on the
//     left edge and the stripes rack on the right edge (both anchored at
//     their top-left), the single rack (mid mode, anchored by its SetBall);
//   - the centre tips (background and the eight images, all hidden);
//   - the message line under the centre;
//   - the pause menu (hidden): a dimmed full-screen background and the
//     continue, setting and leave buttons.
// Sprites come from HudSprites and the toolkit's generic atlas; texts from
// the shared glyph atlas (its CJK face for the Chinese labels).
//
// Layout values that the scene owns come in InGameUILayout; its defaults
// are the HUD's own placement on the 720 x 1280 reference canvas.

#include <array>

#include "engine/SceneObject.h"
#include "engine/Vector2.h"
#include "tableplay/hud/InGameUIManager.h"

namespace Orvane::PoolControl {

struct InGameUILayout {
  // An element's anchored position (canvas units from its anchor point to
  // its pivot, x right and y up) and size. Each element keeps the anchor and
  // pivot the builder gives it:
  //   players      slot 0 the top-left corner, slot 1 the top-right corner;
  //   timerBar     the top centre (pivot at its top); the seconds stand
  //                54 units above the bar and the line under it 26 below;
  //   backButton   the top-left corner; pauseButton the top-right corner;
  //   tips         the point at 55 % of the height, centred;
  //   racks        0 solids at 80 % of the height on the left edge (pivot
  //                top-left), 1 stripes there on the right edge (pivot
  //                top-right), 2 the single rack at mid-height on the left
  //                edge (pivot mid-left).
  struct Box {
    Engine::Vector2 position;
    Engine::Vector2 size;
  };
  std::array<Box, 2> players{{{{10.0f, -10.0f}, {250.0f, 84.0f}}, {{-10.0f, -10.0f}, {250.0f, 84.0f}}}};
  Box timerBar{{0.0f, -70.0f}, {180.0f, 18.0f}};
  Box backButton{{10.0f, -104.0f}, {120.0f, 56.0f}};
  Box pauseButton{{-10.0f, -104.0f}, {64.0f, 56.0f}};
  Box tips{{0.0f, 0.0f}, {520.0f, 200.0f}};
  std::array<Box, 3> racks{{{{5.0f, 0.0f}, {96.0f, 820.0f}},
                            {{-5.0f, 0.0f}, {96.0f, 820.0f}},
                            {{5.0f, 0.0f}, {96.0f, 820.0f}}}};
  // How long the "you will" image shows before the scene switches it off.
  float youWillHideSeconds = 1.5f;
};

class InGameUIBuilder {
 public:
  InGameUIBuilder() = delete;
  // Builds the tree under canvasObject (an object carrying a Canvas).
  static InGameUIManager* Build(Engine::SceneObject& canvasObject, const InGameUILayout& layout = {});
};

}  // namespace Orvane::PoolControl
