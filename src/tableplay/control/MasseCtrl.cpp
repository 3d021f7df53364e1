/*
 * Turns a drag into cue elevation and mirrors that elevation on its own display. The value itself
 * lives in PoolActManager: OnDrag writes it through SetCueAngle, which calls UpdateUI on the
 * widgets in its masseCtrl list, and Refresh reads it back, so the display follows changes made
 * elsewhere too. The drag events go out through PoolControlManager.
 */
#include "tableplay/control/MasseCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "tableplay/control/PoolActManager.h"
#include "tableplay/control/PoolControlManager.h"
#include "tableplay/control/WidgetPlacement.h"

namespace Orvane::PoolControl {
namespace {

constexpr float kRadToDeg = 57.29578f;

void Show(SidingBall* widget, bool shown) {
  if (widget != nullptr) widget->GetSceneObject()->SetActive(shown);
}
void SetAlpha(SidingBall* widget, float alpha) {
  if (widget == nullptr) return;
  if (auto* group = widget->GetSceneObject()->GetComponent<Engine::CanvasGroup>()) group->SetAlpha(alpha);
}

}  // namespace

std::string MasseCtrl::DegreeText(float radians) {
  char buffer[32];
  // The degrees are rounded up: 0.06 radians is about 3.44 degrees and gives "4度".
  std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(std::ceil(radians * kRadToDeg)));
  return std::string(buffer) + "度";
}

void MasseCtrl::Refresh() {
  const float elevation = PoolActManager::Instance()->CueAngle();
  if (Engine::SceneObject* cue = cueTrans.Get()) cue->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, elevation * kRadToDeg});
  if (Engine::SceneObject* marker = scaleTrans.Get()) {
    // Linear map from elevation to marker height. With the default limits, half of maxAngle gives
    // -199 + 0.5 x 389 = -4.5. It divides by maxAngle - minAngle, so the two must differ.
    const float y = minY + (elevation - minAngle) / (maxAngle - minAngle) * (maxY - minY);
    const Engine::RectTransform* rect = marker->GetComponent<Engine::RectTransform>();
    const float x = rect != nullptr ? rect->AnchoredPosition().x : marker->GetTransform().LocalPosition().x;
    PlaceLocal(marker, {x, y});
  }
  if (Engine::Text* text = degreeText.Get()) text->SetText(DegreeText(elevation));
  // Without a 2D widget neither spin widget is touched, so the 3D one keeps its state.
  if (sidingBall2D) {
    const bool raised = elevation > 0.0f;
    SetAlpha(sidingBall2D.Get(), raised ? 1.0f : 0.0f);
    Show(sidingBall2D.Get(), raised);
    Show(sidingBall3D.Get(), !raised);
  }
}

void MasseCtrl::OnDrag(const Engine::PointerEventData& event) {
  if (!IsControllable()) return;
  PoolActManager* cue = PoolActManager::Instance();
  // A delta of (-10, 5) adds 15 x 0.004 = 0.06 radians before the clamp.
  cue->SetCueAngle(std::clamp(cue->CueAngle() + (event.delta.y - event.delta.x) * kRadiansPerPixel, minAngle, maxAngle));
  PoolControlManager::Instance()->OnSetCueAngle().Invoke(cue->CueAngle());
}

void MasseCtrl::OnEndDrag(const Engine::PointerEventData& /*event*/) {
  PoolControlManager::Instance()->OnSetCueAngleEnd().Invoke(PoolActManager::Instance()->CueAngle());
}

}  // namespace Orvane::PoolControl
