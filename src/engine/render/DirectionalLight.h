#pragma once
// DirectionalLight: light from far away along the object's +z, with a
// colour and an intensity, plus the ambient light of the scene. Lit
// materials take ambient + colour x intensity x max(0, n . -direction) of
// the first active light; without one they are drawn at their own colour.

#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Vector3.h"

namespace Engine {

class DirectionalLight : public Component {
 public:
  Color LightColor() const { return color_; }
  void SetLightColor(Color color) { color_ = color; }
  float Intensity() const { return intensity_; }
  void SetIntensity(float intensity) { intensity_ = intensity; }
  Color Ambient() const { return ambient_; }
  void SetAmbient(Color ambient) { ambient_ = ambient; }
  // The direction the light travels, in world space.
  Vector3 Direction() const;

  // The first active and enabled light, or null.
  static DirectionalLight* Main();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Color color_ = Color::White();
  float intensity_ = 0.6f;
  Color ambient_{0.4f, 0.4f, 0.4f, 1.0f};
};

}  // namespace Engine
