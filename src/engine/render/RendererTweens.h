#pragma once
// Tweens of a renderer's colour (its own material's colour, all four
// channels), on the current tween manager with the renderer as the target:
// KillTweensOf(renderer) stops them, and they end once it is destroyed.

#include "engine/Color.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"

namespace Engine {

Tween TweenColor(Renderer& renderer, Color end, float duration);

}  // namespace Engine
