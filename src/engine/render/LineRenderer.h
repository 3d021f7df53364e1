#pragma once
// LineRenderer: a strip through any number of points.
//
// Points are in world space, or in the object's local space when
// UseWorldSpace() is off. The width at a point is the width curve at the
// point's fraction of the line's length, times the multiplier; the colour is
// the gradient there (SetWidths and SetColors make straight ramps from start
// to end). A loop joins the last point back to the first.
//
// Alignment: View turns the strip's width to face the camera; TransformZ
// lays the strip in the plane of the object's local x and y (its width lies
// in that plane), so a line on an object turned (90, 0, 0) lies flat on a
// horizontal surface.
//
// Texture: Stretch maps the texture once along the whole line; Tile repeats
// it once per world unit of length (times the material's scale), and the
// material's offset scrolls it.

#include <vector>

#include "engine/Curve.h"
#include "engine/Gradient.h"
#include "engine/Vector3.h"
#include "engine/render/Renderer.h"

namespace Engine {

class LineRenderer : public Renderer {
 public:
  enum class Alignment { View, TransformZ };
  enum class TextureMode { Stretch, Tile };

  LineRenderer();

  const std::vector<Vector3>& Positions() const { return positions_; }
  std::size_t PositionCount() const { return positions_.size(); }
  // Grows with zero points or drops points from the end.
  void SetPositionCount(std::size_t count) { positions_.resize(count); }
  // An index past the last point raises ArgumentOutOfRangeException.
  void SetPosition(std::size_t index, Vector3 position);
  Vector3 GetPosition(std::size_t index) const;
  void SetPositions(const std::vector<Vector3>& positions) { positions_ = positions; }

  bool UseWorldSpace() const { return useWorldSpace_; }
  void SetUseWorldSpace(bool world) { useWorldSpace_ = world; }
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  Alignment GetAlignment() const { return alignment_; }
  void SetAlignment(Alignment alignment) { alignment_ = alignment; }
  TextureMode GetTextureMode() const { return textureMode_; }
  void SetTextureMode(TextureMode mode) { textureMode_ = mode; }

  void SetWidths(float startWidth, float endWidth);
  float StartWidth() const { return WidthAt(0.0f); }
  float EndWidth() const { return WidthAt(1.0f); }
  const Curve& WidthCurve() const { return widthCurve_; }
  void SetWidthCurve(Curve curve) { widthCurve_ = std::move(curve); }
  float WidthMultiplier() const { return widthMultiplier_; }
  void SetWidthMultiplier(float multiplier) { widthMultiplier_ = multiplier; }
  float WidthAt(float fraction) const { return widthCurve_.Evaluate(fraction) * widthMultiplier_; }

  // A straight ramp; the gradient's storage is reused, so recolouring a
  // line allocates nothing once it has been coloured this way.
  void SetColors(Color start, Color end) { gradient_.SetBetween(start, end); }
  Color StartColor() const { return gradient_.Evaluate(0.0f); }
  Color EndColor() const { return gradient_.Evaluate(1.0f); }
  const Gradient& ColorGradient() const { return gradient_; }
  void SetColorGradient(Gradient gradient) { gradient_ = std::move(gradient); }

  // The points as drawn, in world space (a loop repeats the first at the end).
  void WorldPoints(std::vector<Vector3>& into) const;
  void Collect(DrawList& list, const Camera& camera, std::uint64_t order) const override;

 private:
  std::vector<Vector3> positions_;
  bool useWorldSpace_ = true;
  bool loop_ = false;
  Alignment alignment_ = Alignment::View;
  TextureMode textureMode_ = TextureMode::Stretch;
  Curve widthCurve_;
  float widthMultiplier_ = 1.0f;
  Gradient gradient_;
  mutable std::vector<Vector3> scratch_;
};

}  // namespace Engine
