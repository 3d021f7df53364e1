// One ball rack on a headless canvas: the two layouts at their pixel
// places, the single rack's anchoring, marking a ball potted, the taps, and
// hiding.

#include "tableplay/hud/InGameUIBall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tableplay/hud/HudSprites.h"

namespace {

using Engine::Vector2;
using Orvane::PoolControl::HudSprites;
using Orvane::PoolControl::InGameUIBall;

// Each test builds a rack with Rack(), lays it out with SetBall and reads the images' rect
// transforms back. Layout and counts can be checked straight after the call; colour, shrinking,
// moves and fades need frames to run first. The log capture counts the lines the rack writes for
// input it rejects.
class InGameUIBallTest : public EngineTest::RuntimeFixture {
 protected:
  void SetUp() override {
    tweens = std::make_unique<Engine::TweenManager>(Runtime());
    canvas = Engine::SceneObject::Create("Canvas");
    canvas->AddComponent<Engine::Canvas>();
  }
  // The tween manager is released last, so it is still alive while the base teardown runs.
  void TearDown() override {
    RuntimeFixture::TearDown();
    tweens.reset();
  }
  // Every field is filled in before Create() runs. Nine images are more than any test here needs:
  // a seven-ball rack leaves two spare, which ShownY() skips only if the rack has switched them
  // off.
  InGameUIBall* Rack(bool mid) {
    Engine::SceneObject* o = Engine::SceneObject::Create("Rack", &canvas->GetTransform());
    auto* rack = o->AddComponent<InGameUIBall>();
    rack->canvasGroup = o->AddComponent<Engine::CanvasGroup>();
    rack->atlas = HudSprites::Atlas();
    rack->isMidMode = mid;
    rack->imgBg = Engine::SceneObject::Create("Bg", &o->GetTransform())->AddComponent<Engine::Image>();
    for (int i = 0; i < 9; ++i) {
      rack->imgBall.push_back(Engine::SceneObject::Create("Ball", &o->GetTransform())->AddComponent<Engine::Image>());
    }
    rack->Create();
    return rack;
  }
  static Vector2 At(const Engine::Image* image) {
    return Engine::RectTransform::Of(*image->GetSceneObject())->AnchoredPosition();
  }
  static Vector2 Size(const Engine::Image* image) {
    return Engine::RectTransform::Of(*image->GetSceneObject())->SizeDelta();
  }
  // The y of every active image, in rack order.
  static std::vector<float> ShownY(const InGameUIBall& rack) {
    std::vector<float> ys;
    for (const Engine::Image* image : rack.imgBall) {
      if (!image->GetSceneObject()->ActiveSelf()) continue;
    // Being active is not enough: an image in the potted list is left out too, so the result holds
    // only balls still to be played.
    if (std::find(rack.listImgOnPot.begin(), rack.listImgOnPot.end(), image) != rack.listImgOnPot.end()) continue;
      EXPECT_EQ(At(image).x, 50.0f);
      ys.push_back(At(image).y);
    }
    return ys;
  }

  std::unique_ptr<Engine::TweenManager> tweens;
  Engine::SceneObject* canvas = nullptr;
  EngineTest::LogCapture log;
};

// The single rack centres its balls about its anchor, 88 apart.
TEST_F(InGameUIBallTest, TheMidLayoutCentresTheBalls) {
  struct Case {
    std::vector<int32_t> balls;
    std::vector<float> ys;
    float bgHeight;
  };
  const Case cases[] = {
      {{8}, {-1}, 113},
      {{2, 4}, {44, -44}, 201},
      {{1, 2, 3}, {87, -1, -89}, 289},
      {{9, 10, 11, 12}, {132, 44, -44, -132}, 377},
      {{1, 2, 3, 4, 5}, {175, 87, -1, -89, -177}, 465},
  };
  // One rack serves all the cases, so each SetBall must replace what the last one left. For n
  // balls the background is 113 + 88 * (n - 1) high: five give 113 + 352 = 465. An odd count has
  // its middle ball at -1, an even count lies evenly about 0.
  InGameUIBall* rack = Rack(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balls.size());
    rack->SetBall(c.balls, 0);
    EXPECT_EQ(ShownY(*rack), c.ys);
    EXPECT_EQ(Engine::RectTransform::Of(*rack->imgBg->GetSceneObject())->SizeDelta(), (Vector2{96, c.bgHeight}));
    EXPECT_EQ(rack->totalAmount, static_cast<int32_t>(c.balls.size()));
    EXPECT_EQ(rack->amountNow, rack->totalAmount);
    EXPECT_EQ(rack->IsSelected(), c.balls == std::vector<int32_t>{8});  // the 8-ball alone
  }
}

TEST_F(InGameUIBallTest, TheSingleRackSitsBesideThePlayerOnTurn) {
  InGameUIBall* rack = Rack(true);
  const int32_t balls[] = {1, 2, 3};
  struct Case {
    int slot;
    Vector2 edge, position;
  };
  for (const Case& c : {Case{0, {0, 0.5f}, {5, 0}}, Case{1, {1, 0.5f}, {-5, 0}}}) {
    SCOPED_TRACE(c.slot);
    // Anchors and pivot share one edge point, so the position is the gap to that edge: 5 inward
    // from the left for slot 0, 5 inward from the right for slot 1.
    rack->SetBall(balls, c.slot);
    const Engine::RectTransform* rt = Engine::RectTransform::Of(*rack->GetSceneObject());
    EXPECT_EQ(rt->AnchorMin(), c.edge);
    EXPECT_EQ(rt->AnchorMax(), c.edge);
    EXPECT_EQ(rt->Pivot(), c.edge);
    EXPECT_EQ(rt->AnchoredPosition(), c.position);
  }
}

// A group rack stacks its balls from the top; a ball marked potted darkens,
// shrinks away, and the balls below it move up after a second.
TEST_F(InGameUIBallTest, AGroupRackStacksItsBallsAndClosesTheGapOfAPot) {
  InGameUIBall* rack = Rack(false);
  const int32_t solids[] = {1, 2, 3, 4, 5, 6, 7};
  rack->SetBall(solids, 0);
  EXPECT_EQ(ShownY(*rack), (std::vector<float>{-34, -122, -210, -298, -386, -474, -562}));
  EXPECT_EQ(Size(rack->imgBg), (Vector2{96, 651}));
  EXPECT_EQ(Size(rack->dicBallImg.at(1)), (Vector2{80, 80}));  // native size
  EXPECT_FALSE(rack->IsSelected());

  rack->StrikeBall(3, true);
  // No frame has run yet: the mark, the count and the background height change inside StrikeBall
  // itself, the height by one spacing, 651 - 88 = 563.
  EXPECT_TRUE(rack->IsPotted(3));
  EXPECT_EQ(rack->amountNow, 6);
  EXPECT_EQ(Size(rack->imgBg), (Vector2{96, 563}));
  Frames(50, 0.05);  // 2.5 s: the colour, the shrink and the moves have run
  const Engine::Image* potted = rack->dicBallImg.at(3);
  EXPECT_FLOAT_EQ(potted->GetColor().r, 0.3f);
  EXPECT_FLOAT_EQ(potted->GetColor().g, 0.3f);
  EXPECT_FLOAT_EQ(potted->GetColor().b, 0.3f);
  EXPECT_NEAR(Size(potted).x, 0.0f, 1e-4f);
  EXPECT_EQ(At(rack->dicBallImg.at(2)).y, -122.0f);  // above the gap: stays
  // Ball 4 started at -298 and ball 7 at -562; each rises by one spacing of 88.
  EXPECT_NEAR(At(rack->dicBallImg.at(4)).y, -210.0f, 1e-3f);
  EXPECT_NEAR(At(rack->dicBallImg.at(7)).y, -474.0f, 1e-3f);

  // Ball 12 is not in this rack, so the call logs a line and the count stays at 6.
  rack->StrikeBall(12, true);
  EXPECT_EQ(log.Count("wrong strikeball number?"), 1);
  EXPECT_EQ(rack->amountNow, 6);
}

TEST_F(InGameUIBallTest, ABuildWithPottedBallsHidesThemAndCountsAsSelected) {
  InGameUIBall* rack = Rack(true);
  const int32_t balls[] = {1, 2, 3, 4};
  const int32_t potted[] = {2, 9};  // 9 has no image here
  rack->SetBall(balls, potted, 0);
  EXPECT_TRUE(rack->IsSelected());
  EXPECT_FALSE(rack->dicBallImg.at(2)->GetSceneObject()->ActiveSelf());
  // Only ball 2 is recorded. A hidden ball takes no place in the column, so the other three stand
  // where a three-ball rack puts them.
  EXPECT_EQ(rack->listImgOnPot.size(), 1u);
  EXPECT_EQ(ShownY(*rack), (std::vector<float>{87, -1, -89}));
}

TEST_F(InGameUIBallTest, ATapAimsAtTheBallItsImageIsNamedAfter) {
  InGameUIBall* rack = Rack(false);
  std::vector<int32_t> aimed;
  rack->onAimBall = [&aimed](int32_t id) { aimed.push_back(id); };
  const int32_t balls[] = {9, 10, 11};
  rack->SetBall(balls, 1);
  Engine::Button* button = rack->imgBall[1]->GetSceneObject()->GetComponent<Engine::Button>();
  ASSERT_NE(button, nullptr);
  button->OnClick().Invoke();
  EXPECT_EQ(aimed, (std::vector<int32_t>{10}));
  // The ball number is parsed from the object's name at the tap, so renaming an image changes what
  // it aims at. A name that is no number is logged and onAimBall is not called.
  rack->imgBall[1]->GetSceneObject()->SetName("ten");
  button->OnClick().Invoke();
  EXPECT_EQ(aimed.size(), 1u);
  EXPECT_EQ(log.Count("[InGameUIBall] Parse ball ID failed."), 1);
}

TEST_F(InGameUIBallTest, HidingFadesOutThenSwitchesTheRackOff) {
  InGameUIBall* rack = Rack(false);
  const int32_t balls[] = {1};
  rack->SetBall(balls, 0);
  Frame(0.1);
  rack->Hide();
  // Partway through the fade the object must still be active, or the fade would be cut short; one
  // more second completes it.
  Frame(0.25);
  EXPECT_TRUE(rack->GetSceneObject()->ActiveSelf());
  EXPECT_LT(rack->canvasGroup->Alpha(), 1.0f);
  Frames(4, 0.25);
  EXPECT_FALSE(rack->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(rack->canvasGroup->Alpha(), 0.0f);
  // Shown again by a layout: it fades back in.
  rack->AdjustBgSize(false, true);
  EXPECT_TRUE(rack->GetSceneObject()->ActiveSelf());
  Frames(4, 0.25);
  EXPECT_EQ(rack->canvasGroup->Alpha(), 1.0f);
}

}  // namespace
