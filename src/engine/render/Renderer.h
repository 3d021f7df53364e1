#pragma once
// Renderer: base of the components that put something on the screen. Each
// holds its own material (a copy: see Material) and, while active and
// enabled, is listed for the cameras to collect. The list is in enable
// order; the draw order of blended items comes from HierarchyOrder().

#include <cstdint>
#include <vector>

#include "engine/ColorTarget.h"
#include "engine/Component.h"
#include "engine/render/Material.h"

namespace Engine {

class Camera;
class DrawList;

class Renderer : public Component, public ColorTarget {
 public:
  // The colour of its material (a tint over what the renderer draws).
  Color GetColor() const override { return material_.color; }
  void SetColor(Color color) override { material_.color = color; }

  const Material& GetMaterial() const { return material_; }
  // The renderer's own material, to change in place.
  Material& MutableMaterial() { return material_; }
  void SetMaterial(const Material& material) { material_ = material; }

  // The renderers that are active and enabled now.
  static const std::vector<Renderer*>& Active();
  // A key that sorts objects in hierarchy order (depth first, siblings in
  // order); exact for trees up to eight levels and 255 siblings.
  std::uint64_t HierarchyOrder() const;

  // A renderer placed under a screen layer (a canvas) is drawn by that
  // layer in screen space; the cameras pass it over.
  bool DrawnByScreenLayer() const { return drawnByScreenLayer_; }
  void SetDrawnByScreenLayer(bool drawn) { drawnByScreenLayer_ = drawn; }

  // Appends what it draws for camera to list.
  virtual void Collect(DrawList& list, const Camera& camera, std::uint64_t order) const = 0;

 protected:
  Renderer() = default;
  void OnEnable() override;
  void OnDisable() override;

  Material material_;

 private:
  bool drawnByScreenLayer_ = false;
};

}  // namespace Engine
