/*
 * Builds the game scene in one pass, in dependency order: table bodies and their look, the two
 * rules objects, the 3D cue with its strike camera, the camera rig, the control widgets, and last
 * the HUD and the match driver. The small helpers above Build each make one kind of widget or
 * camera, and Build then wires the results together by assigning fields on PoolActManager,
 * CameraMovement and InGameManager. Much of the order is forced, because later pieces are parented
 * to, copied from or pointed at earlier ones. The scene starts in the top view, with the strike
 * view, rig camera and HUD inactive.
 */
#include "tableplay/game/GameScene.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tableplay/control/CameraMovement.h"
#include "tableplay/control/LineDrawer.h"
#include "tableplay/control/MasseCtrl.h"
#include "tableplay/control/PoolControlManager.h"
#include "tableplay/control/SidingBall.h"
#include "tableplay/hud/InGameUIBuilder.h"

namespace Orvane::PoolControl {
namespace {

using Engine::SceneObject;
using Engine::Vector2;
using Engine::Vector3;

// The slider's plain colours until its sprites come: a faint back, the
// power scale, its dark cover and a light knob.
constexpr Engine::Color kSliderBack{0.0f, 0.0f, 0.0f, 0.25f};
constexpr Engine::Color kSliderScale{0.9f, 0.55f, 0.15f, 0.9f};
constexpr Engine::Color kSliderBlacker{0.0f, 0.0f, 0.0f, 0.6f};
constexpr Engine::Color kSliderKnob{0.92f, 0.92f, 0.92f, 1.0f};

// Makes an object under the parent and gives its rect the box's position and size unchanged, so
// layout boxes are read relative to the parent the caller passes.
SceneObject* Element(const std::string& name, const GameLayout::Box& box, SceneObject* parent) {
  SceneObject* o = SceneObject::Create(name, &parent->GetTransform());
  Engine::RectTransform* rt = Engine::RectTransform::Of(*o);
  rt->SetAnchoredPosition(box.position);
  rt->SetSizeDelta(box.size);
  return o;
}

// A strike slider: the knob, the power scale, its dark fill and the
// accuracy label, with the knob's travel from the layout.
CueStrikeSlider* MakeSlider(const std::string& name, const GameLayout::Slider& layout, SceneObject* view,
                            Engine::Canvas* canvas) {
  SceneObject* o = Element(name, layout.box, view);
  o->AddComponent<Engine::Image>()->SetColor(kSliderBack);
  const float width = layout.box.size.x;
  // The absolute value lets the layout give the two ends in either order. With knobMinY -200 and
  // knobMaxY 200 the travel is 400 and the middle 0, so the scale spans exactly the path of the
  // knob's centre.
  const float travel = std::fabs(layout.knobMinY - layout.knobMaxY);
  const float middle = (layout.knobMinY + layout.knobMaxY) * 0.5f;
  // The knob starts at knobMinY, the same end that m_SliderMinY is given below, so picture and
  // slider agree before the first drag.
  SceneObject* knob = Element(name + "Knob", {{0.0f, layout.knobMinY}, {width, width * 0.5f}}, o);
  SceneObject* scale = Element(name + "Scale", {{0.0f, middle}, {width * 0.33f, travel}}, o);
  // Same box as the scale, and created after it, so that as the later sibling it covers the scale.
  // Swapping the two would put the coloured scale on top of its cover.
  SceneObject* blacker = Element(name + "Blacker", {{0.0f, middle}, {width * 0.33f, travel}}, o);
  SceneObject* label = Element(name + "Label", {{width, layout.knobMinY}, {200.0f, 60.0f}}, o);
  auto* slider = o->AddComponent<CueStrikeSlider>();
  slider->m_SliderMinY = layout.knobMinY;
  slider->m_SliderMaxY = layout.knobMaxY;
  slider->m_SliderButton = knob->AddComponent<Engine::Image>();
  slider->m_SliderButton.Get()->SetColor(kSliderKnob);
  slider->m_PowerScale = scale->AddComponent<Engine::Image>();
  slider->m_PowerScale.Get()->SetColor(kSliderScale);
  auto* fill = blacker->AddComponent<Engine::Image>();
  fill->SetColor(kSliderBlacker);
  fill->SetType(Engine::Image::Type::Filled);
  slider->m_PowerScaleBlacker = fill;
  slider->accurateCanvas = label->AddComponent<Engine::CanvasGroup>();
  slider->accurateLabel = label->AddComponent<Engine::Text>();
  slider->UIRoot = canvas;
  // Hidden only once both label components are attached and handed to the slider, which holds them
  // from here on.
  label->SetActive(false);
  return slider;
}

// The fine-aim wheel: a faint strip whose lighter body rolls with the drag.
constexpr Engine::Color kWheelBack{0.0f, 0.0f, 0.0f, 0.25f};
constexpr Engine::Color kWheelBody{0.85f, 0.85f, 0.85f, 0.35f};

PreciseAim* MakeWheel(const GameLayout::Box& box, SceneObject* view) {
  SceneObject* o = Element("PreciseAim", box, view);
  o->AddComponent<Engine::Image>()->SetColor(kWheelBack);
  SceneObject* body = Element("PreciseBody", {{0.0f, 0.0f}, {box.size.x * 0.6f, box.size.y}}, o);
  auto* picture = body->AddComponent<Engine::Image>();
  picture->SetColor(kWheelBody);
  // The rolling body lies over the strip, but PreciseAim sits on the strip's object. Taking the
  // body out of pointer hits lets a drag that starts on it reach the wheel.
  picture->SetPointerTarget(false);
  auto* wheel = o->AddComponent<PreciseAim>();
  wheel->preciseBody = body;
  return wheel;
}

// A view drag: the whole screen behind the view's other widgets, reading
// the pointer through the camera that shows the view.
TopCamCtrl* MakeViewDrag(const std::string& name, SceneObject* view, bool isTopView, Engine::Camera* camera,
                         Engine::Canvas* canvas, const GameLayout::ViewDrag& layout) {
  SceneObject* o = SceneObject::Create(name, &view->GetTransform());
  Engine::RectTransform::Of(*o)->Stretch();
  // First among the siblings means behind them, whatever was created earlier. Without this the
  // full-screen drag area would lie over the sliders and spin widgets made before it and take
  // their pointer input.
  o->GetTransform().SetAsFirstSibling();
  // The object has no image of its own, so this component is what makes the empty area receive the
  // pointer.
  o->AddComponent<Engine::PointerTarget>();
  auto* drag = o->AddComponent<TopCamCtrl>();
  drag->isTopView = isTopView;
  drag->topCam = camera;
  drag->canvas = canvas;
  drag->rotateSpeed = layout.rotateSpeed;
  drag->clickBallDistance = layout.clickBallDistance;
  drag->dragFrame = layout.dragFrame;
  drag->enableClickAim = layout.enableClickAim;
  return drag;
}

// Sets the lens only. Pose, priority and whether the camera starts active are left to the caller,
// since they differ between the top, strike and pocket views.
Engine::VirtualCamera* MakeVirtualCamera(const std::string& name, Engine::Transform* parent, float fieldOfView) {
  SceneObject* o = SceneObject::Create(name, parent);
  auto* camera = o->AddComponent<Engine::VirtualCamera>();
  camera->SetFieldOfView(fieldOfView);
  return camera;
}

}  // namespace

// Copies the HUD's boxes from the game layout's type into the HUD builder's own. The loops run
// over the HUD's array sizes, so the layout's players and racks must hold at least as many
// entries.
InGameUILayout GameScene::HudLayout(const GameLayout& layout) {
  InGameUILayout hud;
  const auto box = [](const GameLayout::Box& b) { return InGameUILayout::Box{b.position, b.size}; };
  for (std::size_t i = 0; i < hud.players.size(); ++i) hud.players[i] = box(layout.players[i]);
  hud.timerBar = box(layout.timerBar);
  hud.backButton = box(layout.backButton);
  hud.pauseButton = box(layout.pauseButton);
  hud.tips = box(layout.tips);
  for (std::size_t i = 0; i < hud.racks.size(); ++i) hud.racks[i] = box(layout.racks[i]);
  hud.youWillHideSeconds = layout.youWillHideSeconds;
  return hud;
}

// Needs the order it has: the cue must be built before the strike camera can hang on its body, the
// cameras must exist before the view drags and CameraMovement refer to them, and the widgets
// before the cue state lists them. The returned Objects mostly holds plain pointers into the
// scene, so they are good only while those scene objects live.
GameScene::Objects GameScene::Build(const PoolPhysics::TableLayout& table, const GameLayout& layout,
                                    RulesType rulesType) {
  Objects out;

  // The table: bodies, simulator, look.
  out.table = PoolPhysics::TableSceneBuilder::Build(table);
  out.simulator = SceneObject::Create("PhysicsSimulator")->AddComponent<PoolPhysics::PhysicsSimulator>();
  out.simulator->SetTableObjects(out.table.cushions, out.table.pockets);
  out.view = TableView::Build(table);
  // Each ball's look rides on its body's object, which the simulation moves.
  for (std::size_t i = 0; i < out.view.balls.size(); ++i) {
    // Looks and bodies are matched by ball id, not by index, so the two lists may be in different
    // orders. A look whose id has no body keeps its own parent.
    for (PoolPhysics::Ball* ball : out.table.balls) {
      if (ball->BallID() != out.view.ballIds[i]) continue;
      Engine::Transform* look = out.view.balls[i]->GetTransform();
      look->SetParent(&ball->GetSceneObject()->GetTransform(), false);
      // Zeroed after the change of parent, so the look's origin sits on the body's and any offset
      // it had from the table look's own placement is dropped.
      look->SetLocalPosition(Vector3::Zero());
      // The tag goes on the body's object, not on the look, and is set inside the match, so the
      // cue ball gets it only when the view has a look with its id.
      if (ball->BallID() == PoolPhysics::TableLayout::kCueBallId) ball->GetSceneObject()->SetTag(CUE_BALL_TAG);
      break;
    }
  }

  // Both rules, each waiting inactive for the match's choice.
  out.rules8BallObject = SceneObject::Create("Rules8Ball");
  // Switched off before the component is added. In the other order the component would land on an
  // active object and register as the scene's rules before the match has chosen; the 9-ball object
  // below follows the same order.
  out.rules8BallObject->SetActive(false);
  out.rules8Ball = out.rules8BallObject->AddComponent<Rules::PoolRules8Ball>();
  out.rules9BallObject = SceneObject::Create("Rules9Ball");
  out.rules9BallObject->SetActive(false);
  out.rules9Ball = out.rules9BallObject->AddComponent<Rules::PoolRules9Ball>();

  // The cue at the cue ball is the 3D cue's, which the cue state shows and
  // hides; the table look's own stick and power shape stay off. The strike
  // camera rides on the 3D cue's camera body, which follows the aim and the
  // elevation behind the ball, looking at it.
  out.view.cue->GetSceneObject()->SetActive(false);
  out.cue3D = SceneObject::Create("Cue3D")->AddComponent<CueDisplay3D>();
  // Must run before the next line, which takes cameraBody, one of the parts made here, as the
  // strike camera's parent.
  out.cue3D->Build();
  SceneObject* strikeCameraObject = SceneObject::Create("StrikeCamera", &out.cue3D->cameraBody.Get()->GetTransform());
  out.strikeCamera = strikeCameraObject->AddComponent<Engine::Camera>();
  out.strikeCamera->SetFieldOfView(layout.strikeCamera.fieldOfView);
  out.strikeCamera->SetClipPlanes(0.1f, 200.0f);
  out.strikeCamera->SetDepth(1.0f);
  strikeCameraObject->SetActive(false);

  // The rig: its camera (off while the top camera shows), the brain, the
  // views' virtual cameras, one over each pocket and the shot view's group.
  out.rig = SceneObject::Create("CameraRig");
  SceneObject* rigCameraObject = SceneObject::Create("RigCamera", &out.rig->GetTransform());
  out.rigCamera = rigCameraObject->AddComponent<Engine::Camera>();
  out.rigCamera->SetClipPlanes(0.1f, 200.0f);
  // One above the strike camera's depth of 1, so the rig's picture ranks over the strike camera's
  // if both are on.
  out.rigCamera->SetDepth(2.0f);
  out.brain = rigCameraObject->AddComponent<Engine::CameraBrain>();
  out.brain->SetBlendTime(layout.blendSeconds);
  // The brain sits on this same object, so switching it off rests the blending together with the
  // camera.
  rigCameraObject->SetActive(false);
  Engine::Transform* rig = &out.rig->GetTransform();
  out.topViewCamera = MakeVirtualCamera("TopViewCamera", rig, layout.strikeCamera.fieldOfView);
  // A copy of the top camera's position at build time, not a link: if that camera is moved later,
  // this virtual one stays where it was put. The turn of 90 degrees about x below points it
  // straight down at the table.
  out.topViewCamera->GetTransform()->SetPosition(out.view.topCamera->GetTransform()->Position());
  out.topViewCamera->GetTransform()->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
  // A child of the strike camera with the same field of view and no offset of its own, so its pose
  // is the strike camera's. A blend that ends on it therefore ends on the picture the strike
  // camera gives.
  out.strikeViewCamera =
      MakeVirtualCamera("StrikeViewCamera", &strikeCameraObject->GetTransform(), layout.strikeCamera.fieldOfView);
  // Below the pocket cameras' 30, so an active pocket camera wins over the strike view without the
  // strike view being switched off.
  out.strikeViewCamera->SetPriority(20);
  out.strikeViewCamera->GetSceneObject()->SetActive(false);
  out.targetGroup = SceneObject::Create("TargetGroup", rig)->AddComponent<Engine::CameraTargetGroup>();
  for (const auto& pocket : table.pockets) {
    Engine::VirtualCamera* camera =
        MakeVirtualCamera("PocketCamera_" + pocket.name, rig, layout.pocketCamera.fieldOfView);
    // Over the pocket, pulled back toward the table's middle, looking at it.
    const Vector3 back = Vector3{pocket.position.x, 0.0f, pocket.position.z}.Normalized();
    // The direction runs from the origin, taken as the table's middle, to the pocket, with the
    // height left out so that the distance is measured along the table. For a pocket at x 3, z 4
    // and a distance of 2, back is (0.6, 0, 0.8) and the camera stands at x 1.8, z 2.4.
    camera->GetTransform()->SetPosition({pocket.position.x - back.x * layout.pocketCamera.distance,
                                         layout.pocketCamera.height,
                                         pocket.position.z - back.z * layout.pocketCamera.distance});
    // Has to follow SetPosition, since the turn is worked out from where the camera stands.
    camera->GetTransform()->LookAt(pocket.position);
    camera->SetLookAtGroup(out.targetGroup, false);
    camera->SetPriority(30);
    camera->GetSceneObject()->SetActive(false);
    // Kept in the order of table.pockets. CameraMovement's pocketVCam is filled from this list
    // below, so an index there names the same pocket as in the table.
    out.pocketCameras.push_back(camera);
  }

  // The control layer.
  SceneObject* canvasObject = SceneObject::Create("Canvas");
  out.canvas = canvasObject->AddComponent<Engine::Canvas>();
  out.canvas->SetScaleMode(Engine::Canvas::ScaleMode::ScaleWithScreenSize);
  out.canvas->SetReferenceResolution(layout.canvas);
  // A box of the reference resolution, shared by the control root and both views. Widget boxes
  // inside them are thus in reference units, which the canvas scales to the real screen.
  const GameLayout::Box whole{{0.0f, 0.0f}, layout.canvas};
  out.controlUI = Element("ControlUI", whole, canvasObject);
  out.topView = Element("TopView", whole, out.controlUI);
  out.strikeView = Element("StrikeView", whole, out.controlUI);
  out.topSlider = MakeSlider("TopSlider", layout.topSlider, out.topView, out.canvas);
  out.strikeSlider = MakeSlider("StrikeSlider", layout.strikeSlider, out.strikeView, out.canvas);
  // Only the placed objects are made here. Their SidingBall and MasseCtrl components are added
  // further down, after the cue state has been fetched.
  SceneObject* topSpin = Element("TopSidingBall", layout.topSpin.box, out.topView);
  SceneObject* strikeSpin = Element("StrikeSidingBall", layout.strikeSpin.box, out.strikeView);
  SceneObject* masse = Element("MasseCtrl", layout.masse, out.topView);
  SceneObject* panel = Element("SidingMassePanel", layout.sidingPanel, out.topView);
  out.preciseAim = MakeWheel(layout.preciseAim, out.topView);
  // Each drag gets the camera that shows its view: the table look's top camera here, the strike
  // camera for the other. Crossing them would turn pointer positions into the wrong table points.
  out.topViewDrag = MakeViewDrag("TopViewDrag", out.topView, true, out.view.topCamera, out.canvas, layout.viewDrag);
  out.strikeViewDrag =
      MakeViewDrag("StrikeViewDrag", out.strikeView, false, out.strikeCamera, out.canvas, layout.viewDrag);
  SceneObject* needleObject = Element("Needle", layout.needle, out.controlUI);
  out.needle = needleObject->AddComponent<StrikeNoise>();
  out.needle->accuratePoint = SceneObject::Create("NeedlePoint", &needleObject->GetTransform());

  // The cue state and its display pieces.
  out.cue = PoolActManager::Instance();
  PoolControlManager::Instance();
  out.debug = DebugController::Instance();
  // The table cameras' switch sits on the rig, whose cameras it finds.
  auto* cameras = out.rig->AddComponent<CameraMovement>();
  cameras->orthographicCamera = out.view.topCamera;
  cameras->rigCamera = out.rigCamera;
  cameras->strikeViewCamera = out.strikeCamera;
  cameras->topViewVCam = out.topViewCamera;
  cameras->strikeViewVCam = out.strikeViewCamera;
  for (Engine::VirtualCamera* pocket : out.pocketCameras) cameras->pocketVCam.emplace_back(pocket);
  cameras->brain = out.brain;
  cameras->shotTargetGroup = out.targetGroup;
  auto* topSidingBall = topSpin->AddComponent<SidingBall>();
  auto* strikeSidingBall = strikeSpin->AddComponent<SidingBall>();
  auto* masseCtrl = masse->AddComponent<MasseCtrl>();
  out.cue->lineDrawer = SceneObject::Create("LineDrawer")->AddComponent<LineDrawer>();
  out.cue->cue3D = out.cue3D;
  out.cue->strikeNoise = out.needle;
  // Top view first, strike view second. The elevation widget exists in the top view alone, so
  // masseCtrl has a single entry.
  out.cue->sidingBall = {topSidingBall, strikeSidingBall};
  out.cue->masseCtrl = {masseCtrl};
  // Holds the controls of both views, including those of the view that is inactive at the start. A
  // new control widget has to be added here as well as created above, or the cue state will not
  // have it among its units.
  out.cue->controlUnits = {out.topSlider, out.strikeSlider, topSidingBall, strikeSidingBall,
                           masseCtrl, out.preciseAim, out.topViewDrag, out.strikeViewDrag};
  out.cue->topViewController = out.topView;
  out.cue->strikeViewController = out.strikeView;
  out.cue->strikeViewCamera = strikeCameraObject;
  out.cue->sidingMassePanel = panel;
  out.cue->ControlUI = out.controlUI;
  out.cue->topViewCueStrikeSlider = out.topSlider;
  out.cue->strikeViewCueStrikeSlider = out.strikeSlider;
  // The current slider has to belong to the view that is showing, so it pairs with the strike view
  // being switched off just below.
  out.cue->currentCueStrikeSlider = out.topSlider;
  out.strikeView->SetActive(false);
  panel->SetActive(false);

  // The match HUD over the control layer, off until a match driver starts
  // it.
  out.hud = InGameUIBuilder::Build(*canvasObject, HudLayout(layout));
  out.hud->GetSceneObject()->SetActive(false);

  // The match driver, last, so that at its start every piece it orders is
  // there.
  out.driver = SceneObject::Create("InGameManager")->AddComponent<InGameManager>();
  // These fields are filled after AddComponent, so InGameManager can rely on them at its start but
  // not while it is being added.
  out.driver->rulesType = rulesType;
  out.driver->poolRulesHelper.eightBall = out.rules8Ball;
  out.driver->poolRulesHelper.nineBall = out.rules9Ball;
  out.driver->inGameUIManager = out.hud;
  return out;
}

// The layouts are moved into the registered callback and only read there, so the scene can be
// loaded repeatedly from the same data. The built pointer is kept as it is: its target must
// outlive the registration, and each load overwrites it with the new objects, leaving earlier
// copies of the pointers stale.
void GameScene::Register(PoolPhysics::TableLayout table, GameLayout layout, Objects* built, RulesType rulesType) {
  Engine::SceneManager::RegisterScene(SCENE_NAME, [table = std::move(table), layout = std::move(layout), built,
                                                   rulesType](Engine::Scene&) {
    Objects objects = Build(table, layout, rulesType);
    if (built != nullptr) *built = std::move(objects);
  });
}

}  // namespace Orvane::PoolControl
