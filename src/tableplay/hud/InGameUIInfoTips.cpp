/*
 * Plays queued messages one at a time: OnUpdate clears canShow and starts ShowOne, which sets it
 * again after the fade-out, so two routines never share the text.
 */
#include "tableplay/hud/InGameUIInfoTips.h"

#include "engine/tween/TweenManager.h"
#include "engine/ui/UiTweens.h"

namespace Orvane::PoolControl {

namespace {

void FadeTo(Engine::CanvasGroup* group, float alpha) {
  if (group == nullptr) return;
  if (Engine::TweenManager::HasCurrent()) {
    Engine::TweenManager::Current().KillTweensOf(*group);
    Engine::TweenAlpha(*group, alpha, InGameUIInfoTips::FADE_SECONDS);
  } else {
    group->SetAlpha(alpha);
  }
}

}  // namespace

void InGameUIInfoTips::OnUpdate() {
  if (!canShow || queueList.empty()) return;
  canShow = false;
  StartRoutine(ShowOne());
}

Engine::Routine InGameUIInfoTips::ShowOne() {
  if (txtTips != nullptr) txtTips->SetText(queueList.front());
  queueList.pop_front();
  FadeTo(canvasGroup, 1.0f);
  // The wait includes the fade-in: 0.5 + 2 = 2.5 s by default, leaving the text at full alpha for
  // timerSet.
  co_await Engine::WaitSeconds{FADE_SECONDS + timerSet};
  FadeTo(canvasGroup, 0.0f);
  co_await Engine::WaitSeconds{FADE_SECONDS};
  canShow = true;
}

}  // namespace Orvane::PoolControl
