// The HUD's procedural atlas: every sprite the HUD names is there, the ball
// buttons carry their colours (solid, striped, the cue ball white), and the
// tip images hold their rendered text.

#include "tableplay/hud/HudSprites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "engine/Color.h"
#include "tableplay/view/BallPalette.h"

namespace {

using Orvane::PoolControl::BallPalette;
using Orvane::PoolControl::HudSprites;

Engine::Color At(const Engine::Sprite& s, float fx, float fy) {
  return s.texture->GetPixel(static_cast<int>(s.pixels.x + fx * s.pixels.width), static_cast<int>(s.pixels.y + fy * s.pixels.height));
}

bool Near(Engine::Color a, Engine::Color b, float tolerance) {
  return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance && std::abs(a.b - b.b) < tolerance;
}

TEST(HudSpritesTest, EveryBallButtonIsAnOpaqueDiscOfItsBall) {
  const auto atlas = HudSprites::Atlas();
  struct Case {
    int id;
    bool colouredAtTheRim;  // the band of a stripe leaves its top and bottom white
  };
  const Case cases[] = {{0, false}, {1, true}, {3, true}, {7, true}, {8, true}, {9, false}, {11, false}, {15, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const Engine::Sprite* s = atlas->Find(HudSprites::BallSprite(c.id));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Size().x, HudSprites::BALL_SIZE);
    EXPECT_EQ(s->Size().y, HudSprites::BALL_SIZE);
    EXPECT_LT(At(*s, 0.01f, 0.01f).a, 0.05f);  // outside the disc: clear
    // Left of the number disc, on the ball's middle band: its colour (the cue
    // ball white), shaded by at most 40 %.
    const Engine::Color side = At(*s, 0.15f, 0.5f);
    EXPECT_GT(side.a, 0.99f);
    const Engine::Color own = c.id == 0 ? Engine::Color::White() : BallPalette::BallColor(c.id);
    EXPECT_TRUE(Near(side, own, 0.4f)) << side.r << " " << side.g << " " << side.b;
    // Near the top of the disc: the colour on a solid, white on a stripe.
    const Engine::Color top = At(*s, 0.5f, 0.92f);
    EXPECT_EQ(Near(top, Engine::Color::White(), 0.3f), !c.colouredAtTheRim) << top.r << " " << top.g << " " << top.b;
  }
  EXPECT_TRUE(atlas->Has("ui_ingame_button_ball_15"));
  EXPECT_FALSE(atlas->Has("ui_ingame_button_ball_16"));
}

// Each tip image holds its text: a good share of its texels covered, and no
// more than the ground around the letters allows.
TEST(HudSpritesTest, TipImagesHoldTheirRenderedTexts) {
  const auto atlas = HudSprites::Atlas();
  const std::string_view tips[] = {HudSprites::YOUR_TURN, HudSprites::OPPONENTS, HudSprites::YOU_WILL,
                                   HudSprites::SOLID,     HudSprites::STRIPE,    HudSprites::GAME_START,
                                   HudSprites::GAME_WIN,  HudSprites::GAME_LOSE};
  for (std::string_view name : tips) {
    SCOPED_TRACE(std::string(name));
    const Engine::Sprite* s = atlas->Find(name);
    ASSERT_NE(s, nullptr);
    // Chinese glyphs at 64 pixels: at least two characters wide.
    EXPECT_GT(s->Size().x, 2 * 64.0f);
    EXPECT_GT(s->Size().y, 64.0f);
    int covered = 0, total = 0;
    for (int y = 0; y < static_cast<int>(s->pixels.height); ++y) {
      for (int x = 0; x < static_cast<int>(s->pixels.width); ++x) {
        ++total;
        covered += s->texture->GetPixel(static_cast<int>(s->pixels.x) + x, static_cast<int>(s->pixels.y) + y).a > 0.5f ? 1 : 0;
      }
    }
    EXPECT_GT(covered, total / 10);
    EXPECT_LT(covered, total * 9 / 10);
  }
  const Engine::Sprite* bg = atlas->Find(HudSprites::TIP_BG);
  ASSERT_NE(bg, nullptr);
  EXPECT_GT(bg->border[0], 0.0f);  // sliced
  EXPECT_GT(At(*bg, 0.5f, 0.5f).a, 0.5f);
}

}  // namespace
