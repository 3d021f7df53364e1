/*
 * Turns pointer events over the table into changes of the aim, moves of the cue ball and taps on
 * balls. A press resets the gesture's state, OnUpdate then feeds delayed pointer positions to
 * DragStep, and the release ends the gesture with the placing or the end-of-turn event.
 * isDragBall, decided at the press, chooses between moving the ball and turning the aim until the
 * release clears it. Balls are compared with the pointer on screen, so their world positions go
 * through ScreenOf first.
 */
#include "tableplay/control/TopCamCtrl.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/Input.h"
#include "engine/ui/RectTransform.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/HandleBallCarefully.h"
#include "simulator/PhysicsSimulator.h"
#include "tableplay/control/LineDrawer.h"
#include "tableplay/control/PoolActManager.h"
#include "tableplay/control/PoolControlManager.h"

namespace Orvane::PoolControl {
namespace {

using Engine::Vector2;
using Engine::Vector3;

constexpr float kRadToDeg = 57.29578f;

std::string Number(float value) {
  char buffer[32];
  // to_chars writes no terminating zero, so the string is built up to result.ptr.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// With z at 0, distances and cross products of screen points depend on x and y alone; a depth left
// in z would lengthen every distance to a ball.
Vector3 Flat(Vector3 v) { return {v.x, v.y, 0.0f}; }

Vector3 PointerNow() {
  const Vector2 p = Engine::Input::TouchSupported() && Engine::Input::TouchCount() > 0 ? Engine::Input::GetTouch(0).position
                                                                                       : Engine::Input::PointerPosition();
  return {p.x, p.y, 0.0f};
}

// Puts a canvas element's pivot at a screen point: its anchored position
// moves by what its laid-out position lacks.
void PlaceOnScreen(Engine::SceneObject& object, Vector3 screen) {
  Engine::Transform& t = object.GetTransform();
  const Vector3 now = t.Position();
  if (Engine::RectTransform* rect = object.GetComponent<Engine::RectTransform>()) {
    // The target is brought into the parent's frame because the anchored position is shifted by an
    // offset in that frame. With a local position of (100, 50) and a target of (130, 40), the
    // anchored position moves by (30, -10).
    const Vector3 local = t.Parent() != nullptr ? t.Parent()->InverseTransformPoint({screen.x, screen.y, now.z})
                                                : Vector3{screen.x, screen.y, now.z};
    const Vector3 offset = local - t.LocalPosition();
    rect->SetAnchoredPosition(rect->AnchoredPosition() + Vector2{offset.x, offset.y});
  }
  // For an object without a RectTransform this is the only move. The old z is kept, so the object
  // stays at its depth.
  t.SetPosition({screen.x, screen.y, now.z});
}

}  // namespace

PoolPhysics::Ball* TopCamCtrl::CueBall() const { return PoolActManager::Instance()->CueBall(); }

float TopCamCtrl::ScaleFactor() const {
  const Engine::Canvas* c = canvas.Get();
  return c != nullptr ? c->ScaleFactor() : 1.0f;
}

Vector3 TopCamCtrl::ScreenOf(Vector3 world) const {
  const Engine::Camera* camera = topCam.Get();
  return camera != nullptr ? Flat(camera->WorldToScreenPoint(world)) : Flat(world);
}

void TopCamCtrl::OnPointerDown(const Engine::PointerEventData& event) {
  pressTimeStamp = Engine::Time::GameTime();
  mouseStatus = MouseStatus::pressed;
  lastMousePos = {event.position.x, event.position.y, 0.0f};
  lastag = {0.0f, 0.0f};
  dragPointList.clear();
  PoolActManager* cue = PoolActManager::Instance();
  // isDragBall is not reset here when this condition fails; it relies on the release having
  // cleared it.
  if (cue->IsFreeBall() && isTopView && IsControllable()) {
    PoolPhysics::Ball* ball = CueBall();
    if (ball == nullptr) return;
    const Vector3 b = ScreenOf(Vector3(ball->Position()));
    // The distance is in canvas units, so the canvas scale turns it into pixels: at scale 1.5 and
    // 60 units the press must fall less than 90 pixels from the ball.
    isDragBall = Vector3::Distance(b, lastMousePos) < ScaleFactor() * static_cast<float>(clickBallDistance);
    if (isDragBall) {
      cue->PickBallAct();
      PoolControlManager::Instance()->OnPickCueBall().Invoke();
    }
  }
}

void TopCamCtrl::OnUpdate() {
  if (mouseStatus == MouseStatus::pressed && IsControllable()) {
    dragPointList.push_back(PointerNow());
    // With dragFrame 2 the first two frames only fill the queue; the third makes its size 3 and
    // plays the first sample, so each step uses the position of two frames ago. A negative
    // dragFrame counts as 0, since converting it to size_t would give a huge limit and no step
    // would run.
    if (dragPointList.size() > static_cast<std::size_t>(dragFrame < 0 ? 0 : dragFrame)) {
      const Vector3 p = dragPointList.front();
      dragPointList.pop_front();
      DragStep(p);
    }
  }
  Engine::SceneObject* cueImage = topViewCue.Get();
  PoolPhysics::Ball* ball = CueBall();
  if (cueImage != nullptr && ball != nullptr) {
    // While the ball is dragged the image's active state is left alone, though the image still
    // follows the ball.
    if (!isDragBall) cueImage->SetActive(true);
    PlaceOnScreen(*cueImage, ScreenOf(Vector3(ball->Position())));
    cueImage->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, -PoolActManager::Instance()->AimDirectionAngle()});
  }
}

float TopCamCtrl::RotationStep(Vector3 p) const {
  // A resting pointer ends here, so holding it still on the ball's centre does not log a message
  // every frame.
  if ((p - lastMousePos).SqrMagnitude() == 0.0f) return 0.0f;
  if (!isTopView) return (p.x - lastMousePos.x) * kStrikeViewDegreesPerPixel;
  PoolPhysics::Ball* ball = CueBall();
  const Vector3 b = ball != nullptr ? ScreenOf(Vector3(ball->Position())) : Vector3::Zero();
  // u points from the ball to the previous pointer position, w to the new one. For u = (100, 0)
  // and w = (0, 100) the angle is 90 degrees; at rotateSpeed 0.25 and k = 1 that gives 22.5, and
  // as the cross product's z is positive the step returned is -22.5.
  const Vector3 u = lastMousePos - b, w = p - b;
  const LineDrawer* drawer = PoolActManager::Instance()->lineDrawer.Get();
  const float k = drawer != nullptr && drawer->IsAimBall() ? kAimBallSlowdown : 1.0f;
  const Vector3 nu = u.Normalized(), nw = w.Normalized();
  // A pointer within half a pixel of the ball's centre (pointer positions
  // are whole pixels; the ball's is not) has no direction from it: the step
  // has no angle. Parallel directions turn by 0, not by the arccosine of a
  // dot product rounded past 1.
  const float least = kCentrePixels * kCentrePixels;
  const bool noAngle = u.SqrMagnitude() < least || w.SqrMagnitude() < least;
  const float f = noAngle ? std::numeric_limits<float>::quiet_NaN()
                          : std::acos(std::clamp(Vector3::Dot(nu, nw), -1.0f, 1.0f)) * kRadToDeg * rotateSpeed * k;
  // A NaN must not leave this method: DragStep would add it to the aim angle, and every later sum
  // would be NaN too.
  if (std::isnan(f)) {
    Engine::Log::Error("ag: " + Number(f));
    return 0.0f;
  }
  return Vector3::Cross(u, w).z < 0.0f ? f : -f;
}

void TopCamCtrl::DragStep(Vector3 p) {
  if (isDragBall) {
    const Vector3 position = checkBallPosition(p.x, p.y);
    PoolControlManager::Instance()->OnMoveCueBall().Invoke(position);
    return;
  }
  const float f = RotationStep(p);
  PoolActManager* cue = PoolActManager::Instance();
  // A single step of 6 degrees followed by none turns the aim by 2 degrees in each of three steps,
  // so the whole 6 arrive, spread out.
  cue->SetAimDirectionAngle(cue->AimDirectionAngle() + (f + lastag[0] + lastag[1]) / 3.0f);
  // The older value moves first; in the other order both entries would hold f.
  lastag[1] = lastag[0];
  lastag[0] = f;
  // RotationStep measures from lastMousePos, so it may change only after the step is computed.
  lastMousePos = p;
  PoolControlManager::Instance()->OnRotateCue().Invoke(cue->AimDirection());
}

Vector3 TopCamCtrl::checkBallPosition(float x, float y) {
  const Engine::Camera* camera = topCam.Get();
  // Without a camera the screen x and y are taken directly as world x and z.
  const Vector3 world = camera != nullptr ? camera->ScreenToWorldPoint({x, y, kTableDepth}) : Vector3{x, 0.0f, y};
  PoolPhysics::Ball* ball = CueBall();
  if (ball == nullptr) return world;
  // The ball moves in the plane of its centre.
  FixedMath::Fix64Vec3 expect(world.x, world.y, world.z);
  // The height comes from the ball's own fixed-point position, so dragging cannot raise or lower
  // it.
  expect.y = ball->Position().y;
  PoolPhysics::HandleBallCarefully* hand = ball->GetComponent<PoolPhysics::HandleBallCarefully>();
  if (hand == nullptr) hand = Engine::SceneManager::FindFirstActive<PoolPhysics::HandleBallCarefully>();
  // Starting at the wanted point means that without any HandleBallCarefully the ball goes straight
  // under the pointer.
  FixedMath::Fix64Vec3 at = expect;
  // Whether or not a free place was found, the ball goes where the search
  // ended.
  if (hand != nullptr) (void)hand->FindDroppablePos(ball, expect, at);
  ball->SetPosition(at);
  return Vector3(at);
}

void TopCamCtrl::OnPointerUp(const Engine::PointerEventData& event) {
  if (IsControllable()) {
    PoolActManager* cue = PoolActManager::Instance();
    PoolControlManager* facade = PoolControlManager::Instance();
    if (isDragBall) {
      // The release point is used, not the delayed queue, so the ball ends where the pointer left
      // it even if samples are still waiting.
      const Vector3 position = checkBallPosition(event.position.x, event.position.y);
      cue->PlaceBallAct(position);
      facade->OnPlaceCueBall().Invoke(position);
    } else {
      facade->OnRotateCueEnd().Invoke(cue->AimDirection());
    }
  }
  // The gesture is closed even when control was lost during it; only the actions and events above
  // are skipped then.
  isDragBall = false;
  mouseStatus = MouseStatus::released;
  lastMousePos = {event.position.x, event.position.y, 0.0f};
}

void TopCamCtrl::OnPointerClick(const Engine::PointerEventData& event) {
  if (Vector2::Distance(event.pressPosition, event.position) > kClickPixels) return;
  if (!(Engine::Time::GameTime() - pressTimeStamp < kClickSeconds)) return;
  const Vector3 at{event.position.x, event.position.y, 0.0f};
  const float reach = ScaleFactor() * static_cast<float>(clickBallDistance);
  PoolActManager* cue = PoolActManager::Instance();
  if (!PoolPhysics::PhysicsSimulator::IsNull()) {
    for (PoolPhysics::Ball* ball : PoolPhysics::PhysicsSimulator::Instance()->GetBalls()) {
      if (ball == nullptr) continue;
      // The order of GetBalls decides, not the distance: if two balls are within reach, the
      // earlier one is aimed at even when the other is nearer.
      if (Vector3::Distance(ScreenOf(Vector3(ball->Position())), at) < reach) {
        cue->AutoAimBall(ball);
        return;
      }
    }
  }
  if (!enableClickAim) return;
  PoolPhysics::Ball* ball = CueBall();
  if (ball == nullptr) return;
  const Vector3 v = at - ScreenOf(Vector3(ball->Position()));
  // Screen x and y become table x and z: a tap 30 pixels right of and 40 above the ball gives the
  // direction (30, 0, 40).
  cue->SetAimDirection({v.x, 0.0f, v.y});
  PoolControlManager::Instance()->OnRotateCueEnd().Invoke(cue->AimDirection());
}

}  // namespace Orvane::PoolControl
