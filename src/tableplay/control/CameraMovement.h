#pragma once
// CameraMovement: the scene's table cameras: the top view (the orthographic
// camera), the strike view (the strike camera behind the cue ball) and the
// shot view, in which the rig's camera follows a shot toward its pocket. A
// scene singleton.
//
// The rig lies under this object: its blender (the brain on the rig camera),
// its virtual cameras (top view, strike view, one per pocket) and the target
// group that the pocket cameras frame; they are found on the first frame,
// when the strike-view camera's position is also kept as its offset from the
// cue ball in the aim's frame (x right, y up, z along the aim), so that the
// offset turns with the aim.
//
// The shot view picks the pocket camera that lies most nearly ahead of the
// object ball's path (the trace of index 1 from its start to its end; the
// first of equal ones) and frames the cue ball and the aimed object in the
// target group with their weights. When the prediction names no aimed
// object, or its object-ball trace has fewer than two points (the aimed
// object may then be left from an earlier query), there is no path to
// follow: the shot view frames the cue ball alone and picks the pocket
// camera ahead of the cue ball along the aim.
//
// While the rig camera shows, each frame watches the blender's blend and,
// once it completes, raises OnTopViewToStrikeViewComplete for a blend from
// the top-view camera to the strike-view one, else OnAnyViewToTopViewComplete
// for a blend to the top-view camera. A blend the blender gives up for
// another (the view changed again mid-blend) never completes; it is dropped
// for the new one.
//
// The views asked for are also noted in `record`. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collections/InSceneSingleton.h"
#include "engine/Event.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/CameraTargetGroup.h"
#include "engine/render/VirtualCamera.h"
#include "simulator/aimlines/AimInfo.h"
#include "tableplay/control/CallRecord.h"

class CameraMovement : public InSceneSingleton<CameraMovement> {
 public:
  static constexpr std::string_view FULL_TYPE_NAME = "CameraMovement";

  static Engine::Event<>& OnTopViewToStrikeViewComplete();
  static Engine::Event<>& OnAnyViewToTopViewComplete();

  void ShowTopView();
  void ShowStrikeView();
  void ShowShotView(const Orvane::PoolPhysics::AimLines::AimInfo* aimInfo);
  void HideAllVirtualCamera();
  // Finds the rig under this object (the first frame does it).
  void FindRig();

  Engine::Handle<Engine::Camera> orthographicCamera;
  Engine::Handle<Engine::Camera> rigCamera;
  Engine::Handle<Engine::Camera> strikeViewCamera;
  Engine::Handle<Engine::VirtualCamera> topViewVCam;
  Engine::Handle<Engine::VirtualCamera> strikeViewVCam;
  std::vector<Engine::Handle<Engine::VirtualCamera>> pocketVCam;
  std::vector<Engine::Handle<Engine::VirtualCamera>> virtualCamera;
  Engine::Handle<Engine::CameraBrain> brain;
  std::shared_ptr<Engine::CameraBlend> currentBlend;
  Engine::Handle<Engine::CameraTargetGroup> shotTargetGroup;
  // The first-pot finder of the scene; kept for the scene, not used here.
  Engine::Handle<Engine::Component> firstPotFinder;
  Engine::Handle<Engine::SceneObject> pocketedBall;
  std::string blendingFromCamName;
  std::string blendingToCamName;
  float shotViewCueBallWeight = 0.5f;
  float shotViewPocketedBallWeight = 0.5f;
  Engine::Vector3 strikeViewVCamOffset;

  Orvane::PoolControl::CallRecord record;

 protected:
  void OnStart() override { FindRig(); }
  void OnUpdate() override;

 private:
  static void Show(Engine::Component* component, bool shown);
  Engine::VirtualCamera* PocketCameraAhead(Engine::Vector3 from, Engine::Vector3 direction) const;
  void ForgetFollowed();
  void WatchBlend();
};
