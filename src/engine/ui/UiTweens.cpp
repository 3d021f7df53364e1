/*
 * Each function hands the current manager a getter and setter lambda over one component, then
 * binds the tween to that component.
 */
#include "engine/ui/UiTweens.h"

#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

Tween TweenColor(Graphic& graphic, Color end, float duration) {
  // The lambdas copy this pointer, so they own nothing and need the component alive whenever they
  // are called.
  Graphic* g = &graphic;
  return TweenManager::Current().To([g] { return g->GetColor(); }, [g](Color c) { g->SetColor(c); }, end, duration).SetTarget(graphic);
}

Tween TweenAlpha(Graphic& graphic, float end, float duration) {
  Graphic* g = &graphic;
  return TweenManager::Current().To([g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, end, duration).SetTarget(graphic);
}

Tween TweenSizeDelta(RectTransform& rect, Vector2 end, float duration) {
  RectTransform* r = &rect;
  // Without SetTarget the tween would not end with rect, and the lambdas could call through a
  // dangling r.
  return TweenManager::Current().To([r] { return r->SizeDelta(); }, [r](Vector2 v) { r->SetSizeDelta(v); }, end, duration).SetTarget(rect);
}

Tween TweenAlpha(CanvasGroup& group, float end, float duration) {
  CanvasGroup* g = &group;
  return TweenManager::Current().To([g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, end, duration).SetTarget(group);
}

}  // namespace Engine
