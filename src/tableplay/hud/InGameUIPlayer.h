#pragma once
// InGameUIPlayer: one player panel of the match HUD: the player's name (and
// its outline copy), an optional picture, and every graphic under the panel
// with the colours the scene gave them, taken when the panel is set up
// (Setup). SetTurnGrey fades the panel to grey (not on turn) or back to its
// own colours, each graphic over 1 s.

#include <string_view>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace Orvane::PoolControl {

class InGameUIPlayer : public Engine::Component {
 public:
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolControl.InGameUIPlayer";
  static constexpr float FADE_SECONDS = 1.0f;
  static constexpr Engine::Color GREY{0.5f, 0.5f, 0.5f, 1.0f};

  // Scene data.
  Engine::CanvasGroup* canvasGroup = nullptr;
  Engine::Text* txtPlayer_Outline = nullptr;
  Engine::Text* txtPlayer = nullptr;
  Engine::RawImage* imgPlayer = nullptr;
  std::vector<Engine::Graphic*> graphicsUI;
  std::vector<Engine::Color> graphicColors;

  // Takes every graphic under the panel and its colour.
  void Setup();
  void SetPlayerTxt(std::string_view text);
  // Shows the picture when one is given.
  void SetImgPlayer(std::shared_ptr<const Engine::Texture> texture);
  void SetTurnGrey(bool grey);
};

}  // namespace Orvane::PoolControl
