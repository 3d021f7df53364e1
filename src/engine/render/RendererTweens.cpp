/*
 * Builds a colour tween from a getter and a setter that hold a bare renderer pointer; setting the
 * renderer as target ties the tween to its life.
 */
#include "engine/render/RendererTweens.h"

#include "engine/tween/TweenManager.h"

namespace Engine {

Tween TweenColor(Renderer& renderer, Color end, float duration) {
  Renderer* r = &renderer;
  return TweenManager::Current()
      .To([r] { return r->GetMaterial().color; }, [r](Color c) { r->MutableMaterial().color = c; }, end, duration)
      .SetTarget(renderer);
}

}  // namespace Engine
