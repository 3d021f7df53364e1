#pragma once
// InGameUIBall: one ball rack of the match HUD: the object balls a side
// still has to pot, as ball buttons over a background; a tap on a ball asks
// the cue state owner to auto-aim at it.
//
// SetBall(balls, potted, slot): image i shows "ui_ingame_button_ball_<id>"
// of entry i (its object named after the id, active, native size, white)
// and is remembered under its id; images beyond the list are hidden. The
// potted list is rebuilt from the given potted ids that have an image, and
// those images are hidden. The rack counts as selected when that list is not
// empty or the list is the 8-ball alone; both counts become the list's
// length. Then the rack is laid out without animation and, in the single
// rack (isMidMode), anchored to the left edge for slot 0 (anchor and pivot
// (0, 0.5), position (5, 0)) and to the right edge for slot 1 ((1, 0.5),
// (-5, 0)).
//
// Layout (AdjustBgSize): the rack shows (fading in over 0.5 s when it was
// hidden); every potted image shrinks to nothing over 1 s (ease in-back);
// then one of two layouts, in canvas units from the rack's anchor point:
//   two-rack (a group rack, anchored at its top-left): the k-th image not
//     potted at (50, -34 - 88 k); the background 96 wide and 88 x the
//     remaining count + 35 high;
//   mid (the single rack, anchored at its left middle): with n the active
//     images not potted, the b-th of them at x 50 and, for odd n,
//     y = 44 n - 88 b - 45; for even n, y = 88 |b - n/2 + 1| + 44 while
//     b + 1 <= n/2, else y = -(88 (b - n/2) + 44); potted images hidden when
//     not animating; the background 96 wide and 88 n + 25 high.
// The single rack always takes the mid layout, a group rack the mid layout
// only when asked (isSelected). Animated moves take 1 s after a 1 s delay,
// and only images whose position changes move.
//
// StrikeBall(id, isAdjustSize) marks a ball potted: its image joins the
// potted list and darkens to (0.3, 0.3, 0.3) over 0.5 s; with isAdjustSize
// the remaining count drops by one and the rack is laid out again, animated.
// An id without an image logs the warning "wrong strikeball number?".
//
// Hide() fades the rack out over 0.5 s and then switches it off.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Vector2.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"

namespace Orvane::PoolControl {

class InGameUIBall : public Engine::Component {
 public:
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolControl.InGameUIBall";
  static constexpr std::string_view PARSE_FAILED = "[InGameUIBall] Parse ball ID failed.";
  static constexpr std::string_view WRONG_BALL = "wrong strikeball number?";
  static constexpr float SLOT_PITCH = 88.0f;
  static constexpr float BALL_X = 50.0f;
  static constexpr float BG_WIDTH = 96.0f;
  static constexpr Engine::Color POTTED_COLOR{0.3f, 0.3f, 0.3f, 1.0f};

  // Scene data.
  Engine::CanvasGroup* canvasGroup = nullptr;
  Engine::Image* imgBg = nullptr;
  int32_t totalAmount = 0;
  int32_t amountNow = 0;
  std::shared_ptr<const Engine::SpriteAtlas> atlas;
  std::vector<Engine::Image*> imgBall;
  float timerWait = 1.5f;  // kept with the rack's data; nothing reads it
  std::map<int32_t, Engine::Image*> dicBallImg;
  std::vector<Engine::Image*> listImgOnPot;
  bool isMidMode = false;

  // Gives every ball image its button (added when missing); a tap aims at
  // the ball its object is named after. Called once, after the images are set.
  void Create();
  void SetBall(std::span<const int32_t> ballArray, std::span<const int32_t> inputBall, int32_t playerTurn);
  void SetBall(std::span<const int32_t> ballArray, int32_t playerTurn) { SetBall(ballArray, {}, playerTurn); }
  void StrikeBall(int32_t number, bool isAdjustSize);
  void AdjustBgSize(bool isSelected, bool animation);
  void Hide();
  // Whether the last SetBall found potted balls or the 8-ball alone.
  bool IsSelected() const { return selected_; }
  bool IsPotted(int32_t ballId) const;

  // The ball id of a tapped image's object name; none when the name is not
  // a whole number (the tap then logs the error PARSE_FAILED and aims at
  // nothing).
  static std::optional<int32_t> ParseBallId(std::string_view name);
  // The tap's auto-aim; by default the cue state owner's AutoAimBall.
  std::function<void(int32_t)> onAimBall;

 private:
  void OnTap(Engine::Image* image);
  void MoveTo(Engine::Image* image, Engine::Vector2 anchor, Engine::Vector2 position, bool animation);

  bool selected_ = false;
};

}  // namespace Orvane::PoolControl
