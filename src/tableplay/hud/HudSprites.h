#pragma once
// HudSprites: the match HUD's own sprite atlas, drawn procedurally the first
// time it is asked for (there are no picture files to load):
//   "ui_ingame_button_ball_<id>", ids 0..15: the rack's ball buttons, 80 x 80
//       texels (drawn at 80 x 80 canvas units: the rack's slot pitch is 88);
//       a solid ball is its colour with a white number disc, a striped one
//       white with a band of its colour, the cue ball plain white;
//   "ui_ingame_tip_bg": the centre tips' background, a dark translucent
//       rounded panel, sliced;
//   the tip images, each a text on a transparent ground with a dark rim:
//       "ui_ingame_tip_yourturn" (你的回合), "ui_ingame_tip_opponent"
//       (對手回合), "ui_ingame_tip_youwill" (你將擊打), "ui_ingame_tip_solid"
//       (全色球), "ui_ingame_tip_stripe" (花色球), "ui_ingame_tip_start"
//       (比賽開始), "ui_ingame_tip_win" (勝利), "ui_ingame_tip_lose" (失敗).
// The texts are rendered with the game's fonts (DejaVu Sans for the digits,
// WenQuanYi Micro Hei for the Chinese); a font that is missing leaves its
// characters blank, with the font's own error in the log.

#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/SpriteAtlas.h"

namespace Orvane::PoolControl {

class HudSprites {
 public:
  static constexpr std::string_view BALL_PREFIX = "ui_ingame_button_ball_";
  static constexpr std::string_view TIP_BG = "ui_ingame_tip_bg";
  static constexpr std::string_view YOUR_TURN = "ui_ingame_tip_yourturn";
  static constexpr std::string_view OPPONENTS = "ui_ingame_tip_opponent";
  static constexpr std::string_view YOU_WILL = "ui_ingame_tip_youwill";
  static constexpr std::string_view SOLID = "ui_ingame_tip_solid";
  static constexpr std::string_view STRIPE = "ui_ingame_tip_stripe";
  static constexpr std::string_view GAME_START = "ui_ingame_tip_start";
  static constexpr std::string_view GAME_WIN = "ui_ingame_tip_win";
  static constexpr std::string_view GAME_LOSE = "ui_ingame_tip_lose";
  static constexpr int BALL_SIZE = 80;
  static constexpr int ATLAS_SIZE = 1024;

  HudSprites() = delete;

  // The atlas, drawn once and kept for the run.
  static std::shared_ptr<const Engine::SpriteAtlas> Atlas();
  static std::string BallSprite(int ballId) { return std::string(BALL_PREFIX) + std::to_string(ballId); }
};

}  // namespace Orvane::PoolControl
