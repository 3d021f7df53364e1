#pragma once
// InGameUITips: the centre tips of the match HUD over one background:
//   ChangeTurn(slot)        the turn tip: "your turn" for slot 0, "opponent's
//                           turn" for slot 1 (each image only for its slot);
//   SelectBall(solid, slot) the group tip: "you will" with "solids" or
//                           "stripes"; once "you will" is off again, the turn
//                           tip for the slot;
//   ChangeGameType(kind)    the result tip: start (0), win (1) or lose (2).
// Every tip first shows the background (OpenBg). While the background is
// on, any touch or held mouse button closes it: the background is switched
// off and fades to transparent over 0.3 s, and the two turn images hide.
//
// The "you will" image is switched off by the scene after youWillHideSeconds
// (a layout value: the time its show lasts); the group tip's wait follows
// the image itself, checked once per frame, so it holds whatever switches
// the image off.

#include <string_view>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"

namespace Orvane::PoolControl {

class InGameUITips : public Engine::Component {
 public:
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolControl.InGameUITips";
  static constexpr float CLOSE_FADE_SECONDS = 0.3f;
  enum class GameTip { Start = 0, Win = 1, Lose = 2 };

  // Scene data.
  std::shared_ptr<const Engine::SpriteAtlas> spriteAtlas;  // kept with the tips; the images carry their sprites
  Engine::Image* ImgBg = nullptr;
  Engine::Image* imgGameStart = nullptr;
  Engine::Image* imgGameWin = nullptr;
  Engine::Image* imgGameLose = nullptr;
  Engine::Image* imgYourturn = nullptr;
  Engine::Image* imgOpponents = nullptr;
  Engine::Image* imgYouwill = nullptr;
  Engine::Image* imgSolid = nullptr;
  Engine::Image* imgStripe = nullptr;
  // How long the scene shows the "you will" image before switching it off;
  // a negative value leaves it on (something else switches it off).
  float youWillHideSeconds = 1.5f;

  void OpenBg();
  void ChangeTurn(int playerTurn);
  void SelectBall(bool isSolid, int playerTurn);
  void ChangeGameType(GameTip tip);
  void ChangeGameType(int tip) { ChangeGameType(static_cast<GameTip>(tip)); }
  // Closes the background and hides the turn images (as a touch does).
  void CloseBg();
  bool BgOpen() const { return ImgBg != nullptr && ImgBg->Enabled(); }

 protected:
  void OnUpdate() override;

 private:
  Engine::Routine HideYouWill(float seconds);
  Engine::Routine WaitThenTurn(int playerTurn);
  static void Show(Engine::Image* image, bool on);

  Engine::RoutineHandle groupWait_;
  Engine::RoutineHandle youWillHide_;
};

}  // namespace Orvane::PoolControl
