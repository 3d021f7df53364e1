#pragma once
// Camera: a view of the scene drawn onto the whole screen.
//
// The camera looks along its object's +z, with its +x to the right of the
// screen and its +y up. Screen points are in pixels from the bottom-left
// corner of the screen (Screen::Width x Screen::Height), with the depth in
// world units in front of the camera as z. Enabled cameras draw in
// increasing Depth(), each clearing as its ClearFlags say.

#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Vector3.h"
#include "engine/render/Matrix4x4.h"

namespace Engine {

class Camera : public Component {
 public:
  enum class Projection { Perspective, Orthographic };
  enum class ClearFlags { SolidColor, DepthOnly, Nothing };

  static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

  Projection GetProjection() const { return projection_; }
  void SetProjection(Projection projection) { projection_ = projection; }
  bool Orthographic() const { return projection_ == Projection::Orthographic; }
  // Vertical field of view in degrees (perspective).
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
  // Half the visible height in world units (orthographic).
  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size; }
  float NearClip() const { return near_; }
  float FarClip() const { return far_; }
  void SetClipPlanes(float nearDepth, float farDepth) {
    near_ = nearDepth;
    far_ = farDepth;
  }
  ClearFlags GetClearFlags() const { return clearFlags_; }
  void SetClearFlags(ClearFlags flags) { clearFlags_ = flags; }
  Color BackgroundColor() const { return background_; }
  void SetBackgroundColor(Color color) { background_ = color; }
  float Depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }

  // Width over height of the screen.
  static float Aspect();
  Matrix4x4 ViewMatrix() const;
  Matrix4x4 ProjectionMatrix() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  // The world point under screen point (x, y) at depth z in front of the camera.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;

  // The first enabled camera tagged MAIN_CAMERA_TAG, or null.
  static Camera* Main();
  // The active and enabled cameras in drawing order (by depth, then enable order).
  // (into is cleared first; its capacity is kept).
  static void AllInDrawOrder(std::vector<Camera*>& into);
  static const std::vector<Camera*>& Active();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Projection projection_ = Projection::Perspective;
  float fieldOfView_ = 60.0f;
  float orthographicSize_ = 5.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  ClearFlags clearFlags_ = ClearFlags::SolidColor;
  Color background_{0.19f, 0.30f, 0.47f, 1.0f};
  float depth_ = 0.0f;
};

}  // namespace Engine
