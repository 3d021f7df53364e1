/*
 * Cameras enter one shared list when enabled and leave it when disabled; the main camera lookup
 * and the draw order both read that list. The other half converts between world, camera and screen
 * space: a world point goes through the view matrix, is divided by half the visible extent and
 * scaled to pixels, and the way back undoes those steps. Both directions use the screen size at
 * the time of the call.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/Screen.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace Engine {

namespace {
std::vector<Camera*>& List() {
  static std::vector<Camera*> list;
  return list;
}
}  // namespace

void Camera::OnEnable() { List().push_back(this); }

void Camera::OnDisable() {
  auto& list = List();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<Camera*>& Camera::Active() { return List(); }

void Camera::AllInDrawOrder(std::vector<Camera*>& into) {
  into.assign(List().begin(), List().end());
  // Insertion sort: stable, in place, and there are few cameras.
  for (std::size_t i = 1; i < into.size(); ++i) {
    Camera* c = into[i];
    std::size_t j = i;
    // The strict comparison leaves equal depths in enable order: depths 1, 0, 1 become 0, 1, 1
    // with the two ones not swapped.
    for (; j > 0 && into[j - 1]->depth_ > c->depth_; --j) into[j] = into[j - 1];
    into[j] = c;
  }
}

Camera* Camera::Main() {
  for (Camera* c : List()) {
    if (c->GetSceneObject() != nullptr && c->GetSceneObject()->CompareTag(MAIN_CAMERA_TAG)) return c;
  }
  return nullptr;
}

float Camera::Aspect() { return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()); }

Matrix4x4 Camera::ViewMatrix() const {
  const Transform* t = GetTransform();
  if (t == nullptr) return Matrix4x4::Identity();
  // InverseRigid needs a pure rotation and translation, hence the normalized rotation and unit
  // scale; the object's own scale has no effect on the view.
  return Matrix4x4::TRS(t->Position(), t->Rotation().Normalized(), Vector3::One()).InverseRigid();
}

Matrix4x4 Camera::ProjectionMatrix() const {
  if (Orthographic()) return Matrix4x4::Orthographic(orthographicSize_, Aspect(), near_, far_);
  return Matrix4x4::Perspective(fieldOfView_, Aspect(), near_, far_);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 c = ViewMatrix().MultiplyPoint(world);
  const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  float nx, ny;
  if (Orthographic()) {
    nx = c.x / (orthographicSize_ * Aspect());
    ny = c.y / orthographicSize_;
  } else {
    // Half the visible height at depth 1. At 60 degrees it is about 0.577, so a point 5.77 up at
    // depth 10 gives ny = 1, the top edge.
    const float t = std::tan(fieldOfView_ * Quaternion::DEG_TO_RAD * 0.5f);
    // A point at depth 0 has no screen position: it maps to the centre.
    const float z = c.z != 0.0f ? c.z : 1e-20f;
    nx = c.x / (z * t * Aspect());
    ny = c.y / (z * t);
  }
  // Maps -1..1 to pixels: nx = 0.5 on a screen 1920 wide gives 1440. The depth passes through
  // unscaled, so ScreenToWorldPoint can take the result back.
  return {(nx + 1.0f) * 0.5f * w, (ny + 1.0f) * 0.5f * h, c.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  const float nx = screen.x / w * 2.0f - 1.0f, ny = screen.y / h * 2.0f - 1.0f;
  Vector3 c;
  if (Orthographic()) {
    c = {nx * orthographicSize_ * Aspect(), ny * orthographicSize_, screen.z};
  } else {
    const float t = std::tan(fieldOfView_ * Quaternion::DEG_TO_RAD * 0.5f);
    // The offset grows with depth, so at depth 0 every screen point yields the camera's own
    // position.
    c = {nx * screen.z * t * Aspect(), ny * screen.z * t, screen.z};
  }
  const Transform* tr = GetTransform();
  if (tr == nullptr) return c;
  return tr->Position() + tr->Rotation().Normalized() * c;
}

}  // namespace Engine
