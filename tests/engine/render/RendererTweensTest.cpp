// The renderer's colour tween, headless (no window is needed to tween).

#include <gtest/gtest.h>

#include "engine/SceneObject.h"
#include "engine/render/RendererTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenFixture.h"

namespace {

using Engine::Color;

class RendererTweensTest : public EngineTest::TweenFixture {};

TEST_F(RendererTweensTest, TheColourTweensFromTheMaterialsOwnAndStopsWithItsRenderer) {
  auto* sprite = Engine::SceneObject::Create("Sprite")->AddComponent<Engine::SpriteRenderer>();
  auto* other = Engine::SceneObject::Create("Other")->AddComponent<Engine::SpriteRenderer>();
  sprite->SetColor(Color(1, 1, 1, 1));
  other->SetColor(Color(1, 1, 1, 1));
  // Linear makes the halfway value the plain mean: after 0.5 of 1 second green is (1 + 0.5) / 2 =
  // 0.75, and blue stays at 1 because both ends are 1.
  TweenColor(*sprite, Color(0, 0.5f, 1, 0), 1.0f).SetEase(Engine::Ease::Linear);
  TweenColor(*other, Color(0, 0, 0, 0), 1.0f).SetEase(Engine::Ease::Linear);
  Tweens().Update(0.5f, 0.0f);
  EXPECT_EQ(sprite->GetColor(), Color(0.5f, 0.75f, 1, 0.5f));
  // The result is the number of tweens stopped. The killed one keeps its halfway colour and does
  // not jump to its end, while the next update still completes the sprite's.
  EXPECT_EQ(Tweens().KillTweensOf(*other), 1);
  Tweens().Update(0.5f, 0.0f);
  EXPECT_EQ(sprite->GetColor(), Color(0, 0.5f, 1, 0));
  EXPECT_EQ(other->GetColor(), Color(0.5f, 0.5f, 0.5f, 0.5f));
}

}  // namespace
