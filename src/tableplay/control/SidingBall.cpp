/*
 * Translates pointer positions on the widget into the cue state's spin point and draws that point
 * back as two markers. Pointer input goes through SetSiding, which stores the spin and raises the
 * event but moves no marker; the markers follow when Refresh reads the cue state, on enabling or
 * through UpdateUI.
 */
#include "tableplay/control/SidingBall.h"

#include "engine/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiTweens.h"
#include "tableplay/control/DebugController.h"
#include "tableplay/control/PoolActManager.h"
#include "tableplay/control/PoolControlManager.h"
#include "tableplay/control/WidgetPlacement.h"

namespace Orvane::PoolControl {

using Engine::Vector2;

void SidingBall::OnEnable() {
  // The enlarged view starts hidden, whatever state it was left in.
  if (Engine::CanvasGroup* z = zoom.Get()) z->GetSceneObject()->SetActive(false);
  Engine::Transform* self = GetTransform();
  if (self != nullptr && self->ChildCount() > 0) {
    self->GetChild(0).GetSceneObject().SetActive(DebugController::Instance()->IsSidingEnable());
  }
  Refresh();
}

void SidingBall::Refresh() {
  const Vector2 spin = PoolActManager::Instance()->SidingPoint();
  // A spin of (0.4, 0) puts the marker at x = 20 with the default range, and the enlarged one at
  // 20 x 2.5 = 50.
  const Vector2 marker{spin.x * maxSidingRange, spin.y * maxSidingRange};
  PlaceLocal(pointTransform.Get(), marker);
  PlaceLocal(zoomPoint.Get(), {marker.x * zoomRatio, marker.y * zoomRatio});
}

Vector2 SidingBall::ScreenCentre() const {
  const Engine::Transform* self = GetTransform();
  if (self == nullptr) return {};
  const Engine::Vector3 world = self->Position();
  if (const Engine::Camera* c = cam.Get()) {
    const Engine::Vector3 screen = c->WorldToScreenPoint(world);
    return {screen.x, screen.y};
  }
  return {world.x, world.y};
}

void SidingBall::SetSiding(const Engine::PointerEventData& event) {
  if (!DebugController::Instance()->IsSidingEnable()) return;
  const Vector2 centre = ScreenCentre();
  Vector2 v{event.position.x - centre.x, event.position.y - centre.y};
  // The cut keeps the direction. An offset of (30, 40) has length 50 and becomes (12, 16), which
  // gives the spin (0.24, 0.32).
  if (v.Magnitude() > sidingRange) v = v.Normalized() * sidingRange;
  PoolActManager* cue = PoolActManager::Instance();
  cue->SetSidingPoint({v.x / maxSidingRange, v.y / maxSidingRange});
  PoolControlManager::Instance()->OnSetSiding().Invoke(cue->SidingPoint());
}

void SidingBall::OnPointerDown(const Engine::PointerEventData& event) {
  SetSiding(event);
  SetZoomActive(true);
}

void SidingBall::OnDrag(const Engine::PointerEventData& event) {
  if (IsControllable()) SetSiding(event);
}

void SidingBall::OnPointerUp(const Engine::PointerEventData& /*event*/) {
  if (IsControllable()) PoolControlManager::Instance()->OnSetSidingEnd().Invoke(PoolActManager::Instance()->SidingPoint());
  SetZoomActive(false);
}

void SidingBall::SetZoomActive(bool isActive) {
  record.Note(isActive ? "SetZoomActive(true)" : "SetZoomActive(false)");
  Engine::CanvasGroup* group = zoom.Get();
  if (group == nullptr) return;
  Engine::SceneObject* object = group->GetSceneObject();
  const bool tweens = Engine::TweenManager::HasCurrent();
  if (isActive) {
    object->SetActive(true);
    // A fade-out still running would keep pulling the alpha towards 0 against the value set next.
    if (tweens) Engine::TweenManager::Current().KillTweensOf(*group);
    group->SetAlpha(kZoomAlpha);
    return;
  }
  if (!tweens) {
    group->SetAlpha(0.0f);
    object->SetActive(false);
    return;
  }
  // The fade outlasts this call, so the completion holds a handle and checks that the object still
  // exists.
  Engine::Handle<Engine::SceneObject> hide(object);
  Engine::TweenAlpha(*group, 0.0f, kZoomFadeSeconds).OnComplete([hide] {
    if (Engine::SceneObject* o = hide.Get()) o->SetActive(false);
  });
}

}  // namespace Orvane::PoolControl
