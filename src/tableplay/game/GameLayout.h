#pragma once
// GameLayout: the layout of the game scene, read from its data file
// (assets/layout/game.json): where the widgets and the HUD's parts stand on
// the canvas, the cameras' placement, and the values the scene gives the
// components' fields.
//
// Positions and sizes are canvas units of the reference canvas (720 x 1280),
// a position being the element's anchored position from the middle of its
// parent, x right and y up. Camera distances and heights are table units,
// fields of view degrees, times seconds.
//
// Fields the components leave to the scene:
//   - the strike sliders' knob travel (knobMinY at power 0, knobMaxY at full
//     power, local y of the knob);
//   - the spin widget's sidingRange (the largest marker offset in pixels)
//     and maxSidingRange (the offset that stands for a spin point of 1);
//   - the strike camera's field of view (the 3D cue places the camera),
//     each pocket camera (its height above and distance back from its
//     pocket, field of view) and the rig's blend time;
//   - the view drags of both views (viewDrag): rotateSpeed, the degrees of
//     aim per degree the pointer turns round the cue ball;
//     clickBallDistance, the canvas units within which a tap picks a ball;
//     dragFrame, the frames the drag runs behind the pointer; enableClickAim,
//     whether a tap on empty cloth aims there;
//   - the HUD's boxes (hud.players, timerBar, backButton, pauseButton, tips,
//     racks): unlike the control layer's, each position is taken from the
//     anchor point the HUD gives that element (see InGameUILayout);
//   - hud.youWillHideSeconds: after this long the scene switches off the
//     "you will" image of the centre tips; the group tip waits for it before
//     the turn tip shows.
//
// Reading never throws. Every key listed above must be present with a value
// of its kind (a pair of numbers, a number, a whole number, true or false;
// sizes, distances, heights, fields of view, speeds, the tap distance and
// the canvas above zero, times and frame counts zero or more, all finite);
// a missing file, text that is not JSON or a missing or bad key gives false
// and a message that names the file and the key ("hud.youWillHideSeconds").
// Other keys are ignored.

#include <array>
#include <filesystem>
#include <string>

#include "engine/Vector2.h"

namespace Orvane::PoolControl {

struct GameLayout {
  struct Box {
    Engine::Vector2 position;
    Engine::Vector2 size;
  };
  struct Slider {
    Box box;
    float knobMinY = 0.0f;
    float knobMaxY = 0.0f;
  };
  struct Spin {
    Box box;
    float sidingRange = 0.0f;
    float maxSidingRange = 0.0f;
  };
  struct StrikeCamera {
    float fieldOfView = 0.0f;
  };
  struct ViewDrag {
    float rotateSpeed = 0.0f;
    int clickBallDistance = 0;
    int dragFrame = 0;
    bool enableClickAim = false;
  };
  struct PocketCamera {
    float height = 0.0f;
    float distance = 0.0f;
    float fieldOfView = 0.0f;
  };

  Engine::Vector2 canvas;
  Slider topSlider;
  Spin topSpin;
  Box masse;
  Box preciseAim;
  Box sidingPanel;
  Slider strikeSlider;
  Spin strikeSpin;
  Box needle;
  StrikeCamera strikeCamera;
  PocketCamera pocketCamera;
  float blendSeconds = 0.0f;
  ViewDrag viewDrag;
  std::array<Box, 2> players;
  Box timerBar;
  Box backButton;
  Box pauseButton;
  Box tips;
  std::array<Box, 3> racks;
  float youWillHideSeconds = 0.0f;

  static bool TryLoad(const std::filesystem::path& path, GameLayout& out, std::string& error);
  // The same from text; name stands for the file in messages.
  static bool TryParse(const std::string& text, const std::string& name, GameLayout& out, std::string& error);
};

}  // namespace Orvane::PoolControl
