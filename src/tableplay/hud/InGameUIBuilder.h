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
// Layout values that the scene owns come in InGameUILayout.

#include "engine/SceneObject.h"
#include "tableplay/hud/InGameUIManager.h"

namespace Orvane::PoolControl {

struct InGameUILayout {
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
