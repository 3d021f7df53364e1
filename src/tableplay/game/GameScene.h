#pragma once
// GameScene: the builder of the game scene "Game", the table on which a
// match is played, made from the table file and the layout file.
//
// It holds:
//   - the table's bodies (TableSceneBuilder) under "Table", and the scene's
//     PhysicsSimulator given their cushions and pockets; the table's look
//     (TableView) with each ball's look riding on its body's object; the cue
//     ball's object tagged "CueBall";
//   - both rules components, "Rules8Ball" and "Rules9Ball", each on an
//     object of its own that stays inactive until the match chooses its
//     rules: a rules component registers as the scene's rules when its
//     object first becomes active, so only the chosen one collects the table
//     and steps its cycle;
//   - the match driver "InGameManager" (InGameManager) with the scene's
//     default rules type, both rules components in its rules facade, which
//     makes the choice, and the HUD. At its start it reads the set-up record
//     from the data hub (with none, a Local match for two players at this
//     device); without a data hub installed it logs an error and plays no
//     match;
//   - the cue at the cue ball (CueDisplay3D, built with its parts; the
//     table look's own cue stays off), the top camera (the table look's,
//     fitted by CameraResizer) and the strike camera riding on the 3D cue's
//     camera body, behind and above the cue ball;
//   - the camera rig "CameraRig": the camera it drives, a CameraBrain with
//     the layout's blend time, the top-view and strike-view virtual cameras,
//     one virtual camera per pocket over its pocket, and the target group of
//     the shot view, and the switch between the views (CameraMovement) on
//     it. The rig's camera stays off while the top camera shows;
//   - the canvas with the control layer: the top view and the strike view,
//     each with its strike slider, spin widget and view drag (TopCamCtrl,
//     the whole screen behind the other widgets, reading the pointer
//     through the top camera or the strike camera), the elevation widget,
//     the fine-aim wheel (PreciseAim) and the spin panel of the top view and
//     the accuracy needle, all placed from the layout, and the cue state
//     wired to them (the aim line's drawer with its own dashed material);
//   - the match HUD (InGameUIBuilder) over the control layer, placed from
//     the layout and switched off: it shows once the match driver starts it;
//   - the developer switches (DebugController).
//
// Build needs a running runtime; Register makes the builder the scene
// "Game" of the scene manager.

#include <memory>
#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/CameraTargetGroup.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Canvas.h"
#include "poolphysics/TableLayout.h"
#include "poolphysics/TableSceneBuilder.h"
#include "rules/PoolRules8Ball.h"
#include "rules/PoolRules9Ball.h"
#include "simulator/PhysicsSimulator.h"
#include "tableplay/control/CueDisplay3D.h"
#include "tableplay/control/CueStrikeSlider.h"
#include "tableplay/control/DebugController.h"
#include "tableplay/control/PoolActManager.h"
#include "tableplay/control/PreciseAim.h"
#include "tableplay/control/StrikeNoise.h"
#include "tableplay/control/TopCamCtrl.h"
#include "tableplay/game/GameLayout.h"
#include "tableplay/hud/InGameUIBuilder.h"
#include "tableplay/hud/InGameUIManager.h"
#include "tableplay/match/InGameManager.h"
#include "tableplay/match/RulesType.h"
#include "tableplay/view/TableView.h"

namespace Orvane::PoolControl {

class GameScene {
 public:
  static constexpr const char* SCENE_NAME = "Game";
  static constexpr const char* CUE_BALL_TAG = "CueBall";

  struct Objects {
    PoolPhysics::TableSceneBuilder::TableObjects table;
    PoolPhysics::PhysicsSimulator* simulator = nullptr;
    TableView::Objects view;
    Engine::SceneObject* rules8BallObject = nullptr;
    Rules::PoolRules8Ball* rules8Ball = nullptr;
    Engine::SceneObject* rules9BallObject = nullptr;
    Rules::PoolRules9Ball* rules9Ball = nullptr;
    InGameManager* driver = nullptr;
    CueDisplay3D* cue3D = nullptr;
    Engine::Camera* strikeCamera = nullptr;
    Engine::SceneObject* rig = nullptr;
    Engine::Camera* rigCamera = nullptr;
    Engine::CameraBrain* brain = nullptr;
    Engine::VirtualCamera* topViewCamera = nullptr;
    Engine::VirtualCamera* strikeViewCamera = nullptr;
    std::vector<Engine::VirtualCamera*> pocketCameras;
    Engine::CameraTargetGroup* targetGroup = nullptr;
    Engine::Canvas* canvas = nullptr;
    Engine::SceneObject* controlUI = nullptr;
    Engine::SceneObject* topView = nullptr;
    Engine::SceneObject* strikeView = nullptr;
    CueStrikeSlider* topSlider = nullptr;
    CueStrikeSlider* strikeSlider = nullptr;
    StrikeNoise* needle = nullptr;
    PreciseAim* preciseAim = nullptr;
    TopCamCtrl* topViewDrag = nullptr;
    TopCamCtrl* strikeViewDrag = nullptr;
    InGameUIManager* hud = nullptr;
    PoolActManager* cue = nullptr;
    DebugController* debug = nullptr;
  };

  GameScene() = delete;
  // rulesType is the driver's default, kept when the set-up record names no
  // rules (or there is none).
  static Objects Build(const PoolPhysics::TableLayout& table, const GameLayout& layout,
                       RulesType rulesType = RulesType::EightBall);
  // The HUD's part of the layout.
  static InGameUILayout HudLayout(const GameLayout& layout);
  // The scene "Game"; built objects is given the objects of each build.
  static void Register(PoolPhysics::TableLayout table, GameLayout layout, Objects* built = nullptr,
                       RulesType rulesType = RulesType::EightBall);
};

}  // namespace Orvane::PoolControl
