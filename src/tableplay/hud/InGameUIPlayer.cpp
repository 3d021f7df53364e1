/*
 * Fills a player panel and fades its graphics between grey and their recorded colours. Setup has
 * to run before SetTurnGrey, which walks the recorded list and does nothing while it is empty.
 */
#include "tableplay/hud/InGameUIPlayer.h"

#include "engine/SceneObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiTweens.h"

namespace Orvane::PoolControl {

void InGameUIPlayer::Setup() {
  graphicsUI = GetSceneObject()->GetComponentsInChildren<Engine::Graphic>(true);
  // Filled in step with graphicsUI, so one index means the same graphic in both lists.
  graphicColors.clear();
  for (const Engine::Graphic* g : graphicsUI) graphicColors.push_back(g->GetColor());
}

void InGameUIPlayer::SetPlayerTxt(std::string_view text) {
  if (txtPlayer != nullptr) txtPlayer->SetText(text);
  if (txtPlayer_Outline != nullptr) txtPlayer_Outline->SetText(text);
}

void InGameUIPlayer::SetImgPlayer(std::shared_ptr<const Engine::Texture> texture) {
  if (imgPlayer == nullptr || !texture) return;
  imgPlayer->SetTexture(std::move(texture));
  imgPlayer->GetSceneObject()->SetActive(true);
}

void InGameUIPlayer::SetTurnGrey(bool grey) {
  for (std::size_t i = 0; i < graphicsUI.size(); ++i) {
    Engine::Graphic* g = graphicsUI[i];
    const Engine::Color own = i < graphicColors.size() ? graphicColors[i] : g->GetColor();
    // Grey keeps the graphic's own alpha, so see-through parts stay see-through.
    const Engine::Color to = grey ? Engine::Color{GREY.r, GREY.g, GREY.b, own.a} : own;
    if (Engine::TweenManager::HasCurrent()) {
      // Ends a fade still running from the last turn change, so two tweens never write one colour.
      Engine::TweenManager::Current().KillTweensOf(*g);
      Engine::TweenColor(*g, to, FADE_SECONDS);
    } else {
      g->SetColor(to);
    }
  }
}

}  // namespace Orvane::PoolControl
