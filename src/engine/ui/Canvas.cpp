/*
 * Lays out, draws and hit-tests one tree of elements by recursive walks from the canvas's own
 * object. CollectScreen and Raycast run UpdateLayout before they walk, so the corners and
 * rectangles they read fit the current screen. Draw and Hit take a parent before its children and
 * the children in index order, so the element drawn last is also the one Hit leaves as its answer.
 * Draw passes alpha and clip down by value, which keeps one branch's settings out of its siblings.
 * Enabled canvases stand in one shared list, which EventSystem searches.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

std::vector<Canvas*>& ActiveList() {
  static std::vector<Canvas*> list;
  return list;
}

// The screen-aligned bounds of an element's rectangle.
Rect ScreenBounds(const RectTransform& rt) {
  // A turned element's corners come in no fixed axis order, so all four are compared; the result
  // is the upright box around it.
  Vector3 c[4];
  rt.LaidOutWorldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Rectangles that do not meet give a zero size, not a negative one: x 0..10 against 20..30 gives
// max(0, 10 - 20) = 0. Draw tests for that to skip a branch.
Rect Overlap(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.XMin(), b.XMin()), y0 = std::max(a.YMin(), b.YMin());
  const float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

Canvas::Canvas() : flatCamera_(std::make_unique<Camera>()) { flatCamera_->SetProjection(Camera::Projection::Orthographic); }

// Defined here because unique_ptr's deleter needs the complete Camera, which the header only
// declares.
Canvas::~Canvas() = default;

float Canvas::ScaleFactor() const {
  if (scaleMode_ == ScaleMode::ConstantPixelSize) return constantFactor_;
  const float w = static_cast<float>(Screen::Width()) / reference_.x;
  const float h = static_cast<float>(Screen::Height()) / reference_.y;
  const float m = std::clamp(match_, 0.0f, 1.0f);
  // Blending logarithms makes opposite ratios cancel: w = 2 and h = 0.5 at match 0.5 give 2^0 = 1,
  // where a plain average would give 1.25. Both ratios must be above zero.
  return std::exp2(std::log2(w) * (1.0f - m) + std::log2(h) * m);
}

void Canvas::OnCreate() { RectTransform::Of(*GetSceneObject()); }

void Canvas::OnEnable() {
  // List order settles ties: EventSystem sorts stably, so of two canvases with equal sorting order
  // the one enabled first is asked first.
  ActiveList().push_back(this);
  ListLayer();
  EventSystem::CanvasEnabled();
}

void Canvas::OnDisable() {
  auto& list = ActiveList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  UnlistLayer();
  EventSystem::CanvasDisabled();
}

void Canvas::OnLateUpdate() { UpdateLayout(); }

const std::vector<Canvas*>& Canvas::Active() { return ActiveList(); }

Canvas* Canvas::Above(const Transform& transform) {
  for (const Transform* t = &transform; t != nullptr; t = t->Parent()) {
    if (Canvas* c = t->GetSceneObject().GetComponent<Canvas>()) return c;
  }
  return nullptr;
}

void Canvas::UpdateLayout() {
  SceneObject* self = GetSceneObject();
  if (self == nullptr) return;
  RectTransform* root = self->GetComponent<RectTransform>();
  if (root == nullptr) return;
  const float s = ScaleFactor();
  const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  root->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  root->SetPivot({0.5f, 0.5f});
  root->SetAnchoredPosition(Vector2::Zero());
  // With the default settings a 1080 x 1920 screen gives s = 1.5 and a root of 720 x 1280 units;
  // the local scale set below turns those back into pixels.
  root->SetSizeDelta({w / s, h / s});
  root->LayOut(Rect{});
  Transform& t = self->GetTransform();
  t.SetLocalPosition({w * 0.5f, h * 0.5f, t.LocalPosition().z});
  t.SetLocalRotation(Quaternion());
  t.SetLocalScale({s, s, 1.0f});
  LayOutChildren(t, root->LaidOutRect());
}

void Canvas::LayOutChildren(Transform& parent, const Rect& parentRect) {
  for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
    Transform& child = parent.GetChild(i);
    SceneObject& o = child.GetSceneObject();
    // An object without a RectTransform hands its parent's rectangle on to its own children.
    Rect rect = parentRect;
    if (RectTransform* rt = o.GetComponent<RectTransform>()) {
      rt->LayOut(parentRect);
      rect = rt->LaidOutRect();
    }
    // Marked already at layout, which the late update runs, because Draw comes after the cameras
    // and its own mark would be too late for them.
    if (LineRenderer* line = o.GetComponent<LineRenderer>()) line->SetDrawnByScreenLayer(true);
    LayOutChildren(child, rect);
  }
}

void Canvas::CollectScreen(DrawList& list) {
  UpdateLayout();
  SceneObject* self = GetSceneObject();
  if (self == nullptr) return;
  drawOrder_ = 0;
  Draw(self->GetTransform(), Walk{}, list);
  list.SetClip(nullptr);
}

void Canvas::Draw(Transform& t, Walk walk, DrawList& list) {
  SceneObject& o = t.GetSceneObject();
  if (!o.ActiveSelf()) return;
  if (const CanvasGroup* group = o.GetComponent<CanvasGroup>(); group != nullptr && group->Enabled()) walk.alpha *= group->Alpha();
  RectTransform* rt = o.GetComponent<RectTransform>();
  if (const RectMask* mask = o.GetComponent<RectMask>(); mask != nullptr && mask->Enabled() && rt != nullptr) {
    const Rect bounds = ScreenBounds(*rt);
    // A nested mask can only shrink the clip. It is set before the element's own graphic is drawn,
    // so a mask clips its own element too.
    walk.clip = walk.clipped ? Overlap(walk.clip, bounds) : bounds;
    walk.clipped = true;
  }
  if (walk.clipped && (walk.clip.width <= 0.0f || walk.clip.height <= 0.0f)) return;
  if (Graphic* g = o.GetComponent<Graphic>(); g != nullptr && g->Enabled()) {
    UiPlacement at;
    at.origin = t.TransformPoint(Vector3::Zero());
    // The axes are one local unit measured in screen pixels; under a canvas scale of 1.5, with no
    // other scale or rotation, axisY is (0, 1.5, 0) and pixelScale 1.5.
    at.axisX = t.TransformPoint(Vector3::Right()) - at.origin;
    at.axisY = t.TransformPoint(Vector3::Up()) - at.origin;
    at.alpha = walk.alpha;
    at.pixelScale = at.axisY.Magnitude();
    at.order = ++drawOrder_;
    list.SetClip(walk.clipped ? &walk.clip : nullptr);
    if (g->GetColor().a * walk.alpha > 0.0f) g->Populate(list, at);
  }
  if (LineRenderer* line = o.GetComponent<LineRenderer>(); line != nullptr && line->Enabled()) {
    line->SetDrawnByScreenLayer(true);
    list.SetClip(walk.clipped ? &walk.clip : nullptr);
    // Taken before Collect so that the fade below touches just the vertices this line adds, not
    // those of elements drawn earlier.
    const std::uint32_t first = list.BaseVertex();
    line->Collect(list, *flatCamera_, ++drawOrder_);
    if (walk.alpha < 1.0f) {
      // The group's alpha on the line's own colours.
      auto& vertices = const_cast<std::vector<DrawVertex>&>(list.Vertices());
      for (std::size_t i = first; i < vertices.size(); ++i) vertices[i].color.a *= walk.alpha;
    }
  }
  for (std::size_t i = 0; i < t.ChildCount(); ++i) Draw(t.GetChild(i), walk, list);
}

SceneObject* Canvas::Raycast(Vector2 point) {
  UpdateLayout();
  SceneObject* self = GetSceneObject();
  if (self == nullptr) return nullptr;
  SceneObject* top = nullptr;
  Hit(self->GetTransform(), Walk{}, point, top);
  return top;
}

void Canvas::Hit(Transform& t, Walk walk, Vector2 point, SceneObject*& top) {
  SceneObject& o = t.GetSceneObject();
  if (!o.ActiveSelf()) return;
  if (const CanvasGroup* group = o.GetComponent<CanvasGroup>(); group != nullptr && group->Enabled() && !group->BlocksPointer()) return;
  RectTransform* rt = o.GetComponent<RectTransform>();
  if (const RectMask* mask = o.GetComponent<RectMask>(); mask != nullptr && mask->Enabled() && rt != nullptr) {
    // A point outside the mask rules out the element and its whole branch; masks further up were
    // tested on the way down.
    if (!ScreenBounds(*rt).Contains(point)) return;
  }
  const Graphic* g = o.GetComponent<Graphic>();
  const PointerTarget* marker = o.GetComponent<PointerTarget>();
  const bool target = (g != nullptr && g->Enabled() && g->PointerTargetOn()) || (marker != nullptr && marker->Enabled());
  // Later hits overwrite earlier ones. A child is tested even where the point misses its parent,
  // and alpha plays no part, so an invisible target still takes the pointer.
  if (target && rt != nullptr && rt->LaidOutContains(point)) top = &o;
  for (std::size_t i = 0; i < t.ChildCount(); ++i) Hit(t.GetChild(i), walk, point, top);
}

}  // namespace Engine
