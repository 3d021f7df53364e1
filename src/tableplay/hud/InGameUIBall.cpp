/*
 * Fills one rack of ball buttons, lays it out and animates the balls that leave it. SetBall binds
 * ids to images in dicBallImg, rebuilds listImgOnPot and lays out at once; StrikeBall adds to that
 * list and, when asked, lays out again with tweens. AdjustBgSize places only images not in the
 * list, so a ball must be listed before the layout runs. With no current tween manager, end values
 * are set directly.
 */
#include "tableplay/hud/InGameUIBall.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "tableplay/control/PoolActManager.h"
#include "tableplay/hud/HudSprites.h"

namespace Orvane::PoolControl {

namespace {

using Engine::Vector2;

constexpr float kFade = 0.5f;
constexpr float kMove = 1.0f;
// Equal to kShrink, so the other balls start to close the gap just when the potted one has shrunk
// away.
constexpr float kMoveDelay = 1.0f;
constexpr float kShrink = 1.0f;

bool Tweening() { return Engine::TweenManager::HasCurrent(); }

}  // namespace

// The whole name must be consumed: "12" gives 12, while "12a" leaves a rest, "" and " 7" do not
// start with a number, and a value beyond int32_t sets ec; all four give none. A minus sign is
// accepted.
std::optional<int32_t> InGameUIBall::ParseBallId(std::string_view name) {
  int32_t id = 0;
  const char* end = name.data() + name.size();
  const auto [ptr, ec] = std::from_chars(name.data(), end, id);
  if (name.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return id;
}

void InGameUIBall::Create() {
  for (Engine::Image* image : imgBall) {
    if (image == nullptr) continue;
    Engine::SceneObject* object = image->GetSceneObject();
    Engine::Button* button = object->GetComponent<Engine::Button>();
    if (button == nullptr) button = object->AddComponent<Engine::Button>();
    // Removing first keeps this rack to one handler per button if Create runs again. The handler
    // holds the image, not an id, because SetBall renames the object and OnTap reads the name at
    // the time of the tap.
    button->OnClick().Remove(this);
    button->OnClick().Add(this, [this, image] { OnTap(image); });
  }
}

void InGameUIBall::OnTap(Engine::Image* image) {
  const std::optional<int32_t> id = ParseBallId(image->GetSceneObject()->Name());
  if (!id) {
    Engine::Log::Error(PARSE_FAILED);
    return;
  }
  if (onAimBall) {
    onAimBall(*id);
  } else if (PoolActManager* owner = PoolActManager::Instance()) {
    owner->AutoAimBall(static_cast<int>(*id));
  }
}

bool InGameUIBall::IsPotted(int32_t ballId) const {
  const auto it = dicBallImg.find(ballId);
  return it != dicBallImg.end() && std::find(listImgOnPot.begin(), listImgOnPot.end(), it->second) != listImgOnPot.end();
}

void InGameUIBall::SetBall(std::span<const int32_t> ballArray, std::span<const int32_t> inputBall, int32_t playerTurn) {
  dicBallImg.clear();
  for (std::size_t i = 0; i < imgBall.size(); ++i) {
    Engine::Image* image = imgBall[i];
    if (image == nullptr) continue;
    Engine::SceneObject* object = image->GetSceneObject();
    // Old tweens stop before the reset below; a darkening or shrink still running would write over
    // the white colour and native size. Colour tweens belong to the image, size and move tweens to
    // its rect, hence two kills.
    if (Tweening()) {
      Engine::TweenManager::Current().KillTweensOf(*image);
      Engine::TweenManager::Current().KillTweensOf(*Engine::RectTransform::Of(*object));
    }
    if (i >= ballArray.size()) {
      object->SetActive(false);
      continue;
    }
    const int32_t id = ballArray[i];
    image->SetSprite(atlas, HudSprites::BallSprite(id));
    object->SetName(std::to_string(id));
    object->SetActive(true);
    image->SetNativeSize();
    image->SetColor(Engine::Color::White());
    dicBallImg[id] = image;
  }
  listImgOnPot.clear();
  for (int32_t id : inputBall) {
    const auto it = dicBallImg.find(id);
    if (it == dicBallImg.end()) continue;
    listImgOnPot.push_back(it->second);
    it->second->GetSceneObject()->SetActive(false);
  }
  selected_ = !listImgOnPot.empty() || (ballArray.size() == 1 && ballArray[0] == 8);
  totalAmount = static_cast<int32_t>(ballArray.size());
  amountNow = totalAmount;
  AdjustBgSize(selected_, false);
  if (isMidMode) {
    Engine::RectTransform* rt = Engine::RectTransform::Of(*GetSceneObject());
    const Vector2 edge = playerTurn == 0 ? Vector2{0.0f, 0.5f} : Vector2{1.0f, 0.5f};
    rt->SetAnchors(edge, edge);
    rt->SetPivot(edge);
    rt->SetAnchoredPosition(playerTurn == 0 ? Vector2{5.0f, 0.0f} : Vector2{-5.0f, 0.0f});
  }
}

void InGameUIBall::StrikeBall(int32_t number, bool isAdjustSize) {
  const auto it = dicBallImg.find(number);
  if (it == dicBallImg.end() || it->second == nullptr) {
    Engine::Log::Warning(WRONG_BALL);
    return;
  }
  Engine::Image* image = it->second;
  if (std::find(listImgOnPot.begin(), listImgOnPot.end(), image) == listImgOnPot.end()) listImgOnPot.push_back(image);
  if (Tweening()) {
    Engine::TweenColor(*image, POTTED_COLOR, kFade);
  } else {
    image->SetColor(POTTED_COLOR);
  }
  // Without isAdjustSize the ball darkens but keeps its place until a later layout. In a group
  // rack of 7, the adjustment takes amountNow to 6 and the background to 88 x 6 + 35 = 563 high.
  if (isAdjustSize) {
    amountNow = std::max(0, amountNow - 1);
    AdjustBgSize(isMidMode, true);
  }
}

// The anchor changes at once and only the offset is tweened. SetTarget ties the tween to the rect,
// which is how the kills here and in SetBall find it.
void InGameUIBall::MoveTo(Engine::Image* image, Vector2 anchor, Vector2 position, bool animation) {
  Engine::RectTransform* rt = Engine::RectTransform::Of(*image->GetSceneObject());
  rt->SetAnchors(anchor, anchor);
  const Vector2 from = rt->AnchoredPosition();
  if (from.x == position.x && from.y == position.y) return;
  if (!animation || !Tweening()) {
    rt->SetAnchoredPosition(position);
    return;
  }
  Engine::TweenManager::Current().KillTweensOf(*rt);  // a move on its way gives way to this one
  Engine::TweenManager::Current()
      .To([rt] { return rt->AnchoredPosition(); }, [rt](Vector2 v) { rt->SetAnchoredPosition(v); }, position, kMove)
      .SetDelay(kMoveDelay)
      .SetTarget(*rt);
}

void InGameUIBall::AdjustBgSize(bool isSelected, bool animation) {
  Engine::SceneObject* self = GetSceneObject();
  if (!self->ActiveSelf()) {
    self->SetActive(true);
    if (canvasGroup != nullptr) {
      canvasGroup->SetAlpha(0.0f);
      if (Tweening()) {
        Engine::TweenAlpha(*canvasGroup, 1.0f, kFade);
      } else {
        canvasGroup->SetAlpha(1.0f);
      }
    }
  } else if (canvasGroup != nullptr && Tweening()) {
    // Stops a fade-out begun by Hide, which would go on pulling the alpha to zero.
    Engine::TweenManager::Current().KillTweensOf(*canvasGroup);
    Engine::TweenAlpha(*canvasGroup, 1.0f, kFade);
  } else if (canvasGroup != nullptr) {
    canvasGroup->SetAlpha(1.0f);
  }
  for (Engine::Image* potted : listImgOnPot) {
    Engine::RectTransform* rt = Engine::RectTransform::Of(*potted->GetSceneObject());
    if (animation && Tweening()) {
      Engine::TweenSizeDelta(*rt, {0.0f, 0.0f}, kShrink).SetEase(Engine::Ease::BackIn);
    } else {
      rt->SetSizeDelta({0.0f, 0.0f});
    }
  }
  auto potted = [this](Engine::Image* image) {
    return std::find(listImgOnPot.begin(), listImgOnPot.end(), image) != listImgOnPot.end();
  };
  Engine::RectTransform* bg = imgBg != nullptr ? Engine::RectTransform::Of(*imgBg->GetSceneObject()) : nullptr;
  if (isSelected || isMidMode) {
    std::vector<Engine::Image*> shown;
    for (Engine::Image* image : imgBall) {
      if (image == nullptr || potted(image)) continue;
      if (image->GetSceneObject()->ActiveSelf()) shown.push_back(image);
    }
    const int n = static_cast<int>(shown.size());
    const int half = n / 2;
    for (int b = 0; b < n; ++b) {
      float y = 0.0f;
      if (n % 2 == 1) {
        // The middle ball stands at -1 and the others 88 apart: n = 3 gives 87, -1, -89.
        y = 44.0f * static_cast<float>(n) - SLOT_PITCH * static_cast<float>(b) - 45.0f;
      } else if (b + 1 <= half) {
        // Half the balls stand above the middle and half below: n = 4 gives 132 and 44 here, then
        // -44 and -132 from the last branch.
        y = SLOT_PITCH * static_cast<float>(std::abs(b - half + 1)) + 44.0f;
      } else {
        y = -(SLOT_PITCH * static_cast<float>(b - half) + 44.0f);
      }
      MoveTo(shown[static_cast<std::size_t>(b)], {0.0f, 0.5f}, {BALL_X, y}, animation);
    }
    // In an animated layout the potted images stay active so that they can be seen shrinking; the
    // potted test keeps them out of the row all the same.
    if (!animation) {
      for (Engine::Image* image : listImgOnPot) image->GetSceneObject()->SetActive(false);
    }
    if (bg != nullptr) bg->SetSizeDelta({BG_WIDTH, SLOT_PITCH * static_cast<float>(n) + 25.0f});
  } else {
    int k = 0;
    // k counts only the balls placed, so no gap is left: with ball 2 of 1, 2, 3 potted, ball 3
    // goes from -210 to -122.
    for (Engine::Image* image : imgBall) {
      if (image == nullptr || potted(image) || !image->GetSceneObject()->ActiveSelf()) continue;
      MoveTo(image, {0.0f, 1.0f}, {BALL_X, -34.0f - SLOT_PITCH * static_cast<float>(k)}, animation);
      ++k;
    }
    if (bg != nullptr) bg->SetSizeDelta({BG_WIDTH, SLOT_PITCH * static_cast<float>(amountNow) + 35.0f});
  }
}

void InGameUIBall::Hide() {
  Engine::SceneObject* self = GetSceneObject();
  if (canvasGroup == nullptr || !Tweening() || !self->ActiveSelf()) {
    self->SetActive(false);
    return;
  }
  Engine::TweenManager::Current().KillTweensOf(*canvasGroup);
  Engine::TweenAlpha(*canvasGroup, 0.0f, kFade).OnComplete([self] { self->SetActive(false); });
}

}  // namespace Orvane::PoolControl
