/*
 * Converts horizontal pointer movement into a small change of the cue state's aim angle, shifts
 * the wheel picture to match and hands the resulting direction to the rotate event.
 */
#include "tableplay/control/PreciseAim.h"

#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"
#include "tableplay/control/PoolActManager.h"
#include "tableplay/control/PoolControlManager.h"
#include "tableplay/control/WidgetPlacement.h"

namespace Orvane::PoolControl {

void PreciseAim::OnDrag(const Engine::PointerEventData& event) {
  if (!IsControllable()) return;
  PoolActManager* cue = PoolActManager::Instance();
  // Relative to the current angle: a drag of 40 pixels to the left adds 0.2 degrees.
  cue->SetAimDirectionAngle(cue->AimDirectionAngle() + event.delta.x * kDegreesPerPixel);
  if (Engine::SceneObject* body = preciseBody.Get()) {
    const Engine::RectTransform* rect = body->GetComponent<Engine::RectTransform>();
    // A body without a RectTransform is read by its local position instead; y is kept in both
    // cases.
    const Engine::Vector2 at = rect != nullptr
                                   ? rect->AnchoredPosition()
                                   : Engine::Vector2{body->GetTransform().LocalPosition().x, body->GetTransform().LocalPosition().y};
    PlaceLocal(body, {at.x + event.delta.x * kBodyPixelsPerPixel, at.y});
  }
  // Read back after the change, so the handler receives the new aim.
  PoolControlManager::Instance()->OnRotateCue().Invoke(cue->AimDirection());
}

void PreciseAim::OnEndDrag(const Engine::PointerEventData& /*event*/) {
  if (IsControllable()) PoolControlManager::Instance()->OnRotateCueEnd().Invoke(PoolActManager::Instance()->AimDirection());
}

}  // namespace Orvane::PoolControl
