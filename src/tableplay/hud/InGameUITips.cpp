/*
 * Shows the centre tips by switching images over a shared background, whose enabled flag tells
 * whether a tip is open. Each tip goes through OpenBg first, and OnUpdate closes it on input. The
 * group tip adds two routines, one hiding its images after a delay and one waiting for that before
 * showing the turn.
 */
#include "tableplay/hud/InGameUITips.h"

#include "engine/SceneObject.h"
#include "engine/render/Input.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiTweens.h"

namespace Orvane::PoolControl {

void InGameUITips::Show(Engine::Image* image, bool on) {
  if (image != nullptr) image->GetSceneObject()->SetActive(on);
}

void InGameUITips::OpenBg() {
  if (ImgBg == nullptr) return;
  // A closing fade still running would keep pulling down the alpha set below.
  if (Engine::TweenManager::HasCurrent()) Engine::TweenManager::Current().KillTweensOf(*ImgBg);
  ImgBg->GetSceneObject()->SetActive(true);
  ImgBg->SetEnabled(true);
  ImgBg->SetAlpha(1.0f);
}

void InGameUITips::CloseBg() {
  if (ImgBg != nullptr) {
    // Disabled at once, ahead of the fade, so a held button does not start the closing again each
    // frame.
    ImgBg->SetEnabled(false);
    if (Engine::TweenManager::HasCurrent()) {
      Engine::TweenAlpha(*ImgBg, 0.0f, CLOSE_FADE_SECONDS);
    } else {
      ImgBg->SetAlpha(0.0f);
    }
  }
  Show(imgYourturn, false);
  Show(imgOpponents, false);
}

void InGameUITips::ChangeTurn(int playerTurn) {
  OpenBg();
  Show(imgYourturn, playerTurn == 0);
  Show(imgOpponents, playerTurn == 1);
}

void InGameUITips::SelectBall(bool isSolid, int playerTurn) {
  OpenBg();
  Show(imgYouwill, true);
  Show(imgSolid, isSolid);
  Show(imgStripe, !isSolid);
  // Stops the routines of an earlier group tip, which could hide this one early or show an
  // outdated turn.
  StopRoutine(youWillHide_);
  StopRoutine(groupWait_);
  if (youWillHideSeconds >= 0.0f) youWillHide_ = StartRoutine(HideYouWill(youWillHideSeconds));
  groupWait_ = StartRoutine(WaitThenTurn(playerTurn));
}

Engine::Routine InGameUITips::HideYouWill(float seconds) {
  co_await Engine::WaitSeconds{seconds};
  Show(imgYouwill, false);
  Show(imgSolid, false);
  Show(imgStripe, false);
}

Engine::Routine InGameUITips::WaitThenTurn(int playerTurn) {
  // Waits at least one frame, even without an image.
  do {
    co_await Engine::NextFrame{};
  } while (imgYouwill != nullptr && imgYouwill->GetSceneObject()->ActiveSelf());
  ChangeTurn(playerTurn);
}

void InGameUITips::ChangeGameType(GameTip tip) {
  OpenBg();
  Show(imgGameStart, tip == GameTip::Start);
  Show(imgGameWin, tip == GameTip::Win);
  Show(imgGameLose, tip == GameTip::Lose);
}

void InGameUITips::OnUpdate() {
  if (!BgOpen()) return;
  if (Engine::Input::TouchCount() > 0 || Engine::Input::GetMouseButton(0)) CloseBg();
}

}  // namespace Orvane::PoolControl
