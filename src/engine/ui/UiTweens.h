#pragma once
// Tweens of widgets: a graphic's colour or alpha, an element's size delta
// and a canvas group's alpha. Each is made on the current tween manager with
// the component as its target (KillTweensOf stops them; they end once the
// component is destroyed) and starts from the component's value at the
// tween's start.

#include "engine/Color.h"
#include "engine/Vector2.h"
#include "engine/tween/Tween.h"

namespace Engine {

class CanvasGroup;
class Graphic;
class RectTransform;

Tween TweenColor(Graphic& graphic, Color end, float duration);
Tween TweenAlpha(Graphic& graphic, float end, float duration);
Tween TweenSizeDelta(RectTransform& rect, Vector2 end, float duration);
Tween TweenAlpha(CanvasGroup& group, float end, float duration);

}  // namespace Engine
