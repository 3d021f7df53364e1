/*
 * Switches the table between its views by activating and deactivating camera objects, and reports
 * when a blend between virtual cameras has ended. Each view method hides the collected virtual
 * cameras before showing its own choice, so FindRig has to fill that list first. A shot view
 * stores the ball it follows in pocketedBall, which the next top view or shot view clears. The cue
 * ball and the aim are read from PoolActManager at the moment of the switch, so a view does not
 * track later changes of aim by itself.
 */
#include "tableplay/control/CameraMovement.h"

#include <limits>

#include "engine/Quaternion.h"
#include "engine/Transform.h"
#include "poolphysics/Ball.h"
#include "tableplay/control/PoolActManager.h"

using Engine::Vector3;

namespace {

Orvane::PoolPhysics::Ball* CueBall() { return Orvane::PoolControl::PoolActManager::Instance()->CueBall(); }

}  // namespace

// One event serves the whole program, so a handler stays registered after the scene's camera
// object is gone, until its owner removes it.
Engine::Event<>& CameraMovement::OnTopViewToStrikeViewComplete() {
  static Engine::Event<> event;
  return event;
}

Engine::Event<>& CameraMovement::OnAnyViewToTopViewComplete() {
  static Engine::Event<> event;
  return event;
}

// Ignores a null component, which lets callers pass the result of a handle's Get() straight in.
void CameraMovement::Show(Engine::Component* component, bool shown) {
  if (component != nullptr && component->GetSceneObject() != nullptr) component->GetSceneObject()->SetActive(shown);
}

void CameraMovement::FindRig() {
  Engine::SceneObject* self = GetSceneObject();
  if (self == nullptr) return;
  // A brain or target group that is already set is kept and only a missing one is looked up,
  // whereas the virtual-camera list is rebuilt on each call.
  if (!brain) {
    const auto brains = self->GetComponentsInChildren<Engine::CameraBrain>(true);
    if (!brains.empty()) brain = brains.front();
  }
  if (!shotTargetGroup) {
    const auto groups = self->GetComponentsInChildren<Engine::CameraTargetGroup>();
    if (!groups.empty()) shotTargetGroup = groups.front();
  }
  virtualCamera.clear();
  for (Engine::VirtualCamera* v : self->GetComponentsInChildren<Engine::VirtualCamera>()) virtualCamera.emplace_back(v);
  // Has to be read before ShowStrikeView first moves this camera; a later call would store the
  // posed position as the offset.
  if (const Engine::VirtualCamera* strike = strikeViewVCam.Get()) strikeViewVCamOffset = strike->GetTransform()->Position();
}

void CameraMovement::HideAllVirtualCamera() {
  for (const auto& v : virtualCamera) Show(v.Get(), false);
}

void CameraMovement::ForgetFollowed() {
  Engine::SceneObject* followed = pocketedBall.Get();
  if (followed == nullptr) {
    pocketedBall.Reset();
    return;
  }
  if (Engine::CameraTargetGroup* group = shotTargetGroup.Get()) {
    if (Orvane::PoolPhysics::Ball* cue = CueBall()) group->RemoveMember(*cue->GetTransform());
    group->RemoveMember(followed->GetTransform());
  }
  pocketedBall.Reset();
}

void CameraMovement::ShowTopView() {
  record.Note("ShowTopView");
  HideAllVirtualCamera();
  Show(orthographicCamera.Get(), true);
  Show(rigCamera.Get(), false);
  ForgetFollowed();
}

void CameraMovement::ShowStrikeView() {
  record.Note("ShowStrikeView");
  HideAllVirtualCamera();
  Show(orthographicCamera.Get(), false);
  Show(rigCamera.Get(), false);
  Show(strikeViewCamera.Get(), true);
  Engine::VirtualCamera* strike = strikeViewVCam.Get();
  Orvane::PoolPhysics::Ball* cue = CueBall();
  if (strike == nullptr || cue == nullptr) return;
  Engine::Transform& t = *strike->GetTransform();
  const Vector3 ball(cue->Position());
  // The camera is first put at the ball and turned along the aim, so that TransformPoint maps the
  // offset from the aim's frame to the world. With an aim along +x and unit scale, an offset of
  // (0, 5, -10) lands at the ball plus (-10, 5, 0). LookAt then tilts the view down to the ball.
  t.SetPosition(ball);
  t.SetRotation(Engine::Quaternion::LookRotation(Orvane::PoolControl::PoolActManager::Instance()->AimDirection(), Vector3::Up()));
  t.SetPosition(t.TransformPoint(strikeViewVCamOffset));
  t.LookAt(ball);
  Show(strike, true);
}

Engine::VirtualCamera* CameraMovement::PocketCameraAhead(Vector3 from, Vector3 direction) const {
  Engine::VirtualCamera* best = nullptr;
  // Starting below any possible dot product means that even a camera behind the path can win, so
  // the result is null only when no pocket camera exists. Cameras 20 and 60 degrees off the path
  // score about 0.94 and 0.5, and the first is taken.
  float bestDot = -std::numeric_limits<float>::infinity();
  for (const auto& handle : pocketVCam) {
    Engine::VirtualCamera* v = handle.Get();
    if (v == nullptr) continue;
    const float dot = Vector3::Dot((v->GetTransform()->Position() - from).Normalized(), direction);
    if (dot > bestDot) {
      bestDot = dot;
      best = v;
    }
  }
  return best;
}

void CameraMovement::ShowShotView(const Orvane::PoolPhysics::AimLines::AimInfo* aimInfo) {
  record.Note(aimInfo != nullptr ? "ShowShotView" : "ShowShotView(none)");
  Show(orthographicCamera.Get(), false);
  Show(rigCamera.Get(), true);
  HideAllVirtualCamera();
  // Has to run before pocketedBall is assigned below, because the old value tells which ball to
  // take out of the target group.
  ForgetFollowed();
  Orvane::PoolPhysics::Ball* cue = CueBall();
  PhysicsObject* aimed = aimInfo != nullptr ? aimInfo->AimedObject() : nullptr;
  const Orvane::PoolPhysics::AimLines::TraceInfo* objectTrace = nullptr;
  if (aimInfo != nullptr) {
    const auto& traces = aimInfo->Traces();
    const auto found = traces.find(1);
    if (found != traces.end()) objectTrace = &found->second;
  }
  const bool followsObject = aimed != nullptr && objectTrace != nullptr && objectTrace->Count() >= 2;
  Engine::VirtualCamera* chosen = nullptr;
  if (followsObject) {
    chosen = PocketCameraAhead(objectTrace->StartPoint(), (objectTrace->EndPoint() - objectTrace->StartPoint()).Normalized());
    pocketedBall = aimed->GetSceneObject();
  } else if (cue != nullptr) {
    chosen = PocketCameraAhead(Vector3(cue->Position()), Orvane::PoolControl::PoolActManager::Instance()->AimDirection());
  }
  if (Engine::CameraTargetGroup* group = shotTargetGroup.Get()) {
    if (cue != nullptr) group->AddMember(*cue->GetTransform(), shotViewCueBallWeight, 0.0f);
    if (Engine::SceneObject* followed = pocketedBall.Get()) {
      group->AddMember(followed->GetTransform(), shotViewPocketedBallWeight, 0.0f);
    }
  }
  // With no pocket camera found, chosen is null and the collected virtual cameras all stay hidden.
  Show(chosen, true);
}

void CameraMovement::WatchBlend() {
  const Engine::CameraBrain* b = brain.Get();
  // The shared pointer keeps the blend alive after the brain lets go of it, so its completion can
  // still be seen on a later frame.
  if (currentBlend) {
    if (!currentBlend->IsComplete()) {
      // Still under way; a blend the blender gave up for another (the view
      // changed again mid-blend) never completes and is dropped.
      if (b != nullptr && b->ActiveBlend() == currentBlend) return;
      currentBlend.reset();
    } else {
      const std::string top = topViewVCam ? topViewVCam.Get()->Name() : std::string();
      const std::string strike = strikeViewVCam ? strikeViewVCam.Get()->Name() : std::string();
      if (blendingFromCamName == top && blendingToCamName == strike) {
        OnTopViewToStrikeViewComplete().Invoke();
      } else if (blendingToCamName == top) {
        OnAnyViewToTopViewComplete().Invoke();
      }
      currentBlend.reset();
    }
  }
  // Reached in the same frame in which the old blend was dropped or completed, so a successor is
  // picked up without delay. Its camera names are copied now for the comparison made on
  // completion.
  if (b == nullptr || !b->ActiveBlend()) return;
  currentBlend = b->ActiveBlend();
  blendingFromCamName = currentBlend->FromName();
  blendingToCamName = currentBlend->ToName();
}

void CameraMovement::OnUpdate() {
  const Engine::Camera* rig = rigCamera.Get();
  // While the rig camera is hidden, a watched blend stays in currentBlend and is judged only once
  // the rig shows again.
  if (rig != nullptr && rig->GetSceneObject() != nullptr && rig->GetSceneObject()->ActiveInHierarchy()) WatchBlend();
}
