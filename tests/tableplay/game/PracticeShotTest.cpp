// The practice table drawn through SDL's offscreen driver: the game scene
// with the 8-ball break set up, on the fixed clock, at 720 x 1280 and on a
// screen taller than 16:9. Pixels are probed where the top camera shows
// each ball's top and an empty spot of cloth; the frame is written as a PNG
// into the test's working folder, beside its results.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/SceneManager.h"
#include "engine/render/GlTestFixture.h"
#include "engine/tween/TweenManager.h"
#include "tableplay/game/GameScene.h"
#include "tableplay/game/PracticeMatch.h"
#include "tableplay/view/BallPalette.h"

namespace {

using EngineTest::Close;
using Engine::Vector3;
using Orvane::PoolControl::BallPalette;
using Orvane::PoolControl::GameLayout;
using Orvane::PoolControl::GameScene;
using Orvane::PoolControl::PracticeMatch;
using Orvane::PoolControl::TableView;

class PracticeShot : public EngineTest::GlTestFixture {
 protected:
  void TearDown() override {
    match_.reset();
    GlTestFixture::TearDown();
    tweens_.reset();
  }

  // The scene on a window of the given size, run to the break's aim.
  void Show(int width, int height) {
    EngineTest::GlWindowEnvironment::Get().SetSize(width, height);
    tweens_ = std::make_unique<Engine::TweenManager>(Runtime());
    Orvane::PoolPhysics::TableLayout table;
    GameLayout layout;
    std::string error;
    ASSERT_TRUE(Orvane::PoolPhysics::TableLayout::TryLoad(std::string(PROJECT_ASSETS_DIR) + "/tables/standard.json",
                                                          table, error))
        << error;
    ASSERT_TRUE(GameLayout::TryLoad(std::string(PROJECT_ASSETS_DIR) + "/layout/game.json", layout, error)) << error;
    GameScene::Register(table, layout, &scene_);
    host_->Frame();
    ASSERT_NE(Engine::SceneManager::LoadScene(GameScene::SCENE_NAME), nullptr);
    host_->Frame();
    match_ = std::make_unique<PracticeMatch>();
    ASSERT_TRUE(match_->Start(scene_, 7));
    for (int i = 0; i < 3000 && match_->TurnsBegun() == 0; ++i) host_->Frame();
    ASSERT_EQ(match_->TurnsBegun(), 1);
    for (int i = 0; i < 30; ++i) host_->Frame();
  }

  EngineTest::Rgb Probe(Vector3 world) const { return PixelAt(*scene_.view.topCamera, world); }

  void ProbeAndWrite(const std::string& name) {
    EXPECT_TRUE(Close(Probe({-5.0f, -0.5f, 2.0f}), TableView::CLOTH_COLOR, 4)) << "cloth at an empty spot";
    ASSERT_EQ(scene_.view.balls.size(), 16u);
    for (std::size_t i = 0; i < scene_.view.balls.size(); ++i) {
      const int id = scene_.view.ballIds[i];
      const Vector3 top = scene_.view.balls[i]->GetTransform()->Position() + Vector3{0.0f, 0.5f, 0.0f};
      EXPECT_TRUE(Close(Probe(top), BallPalette::BallColor(id), 8)) << "ball " << id;
    }
    const std::filesystem::path picture = std::filesystem::current_path() / ("practice_table_" + name + ".png");
    host_->Screenshot(picture);
    EXPECT_TRUE(std::filesystem::exists(picture)) << picture;
  }

  std::unique_ptr<Engine::TweenManager> tweens_;
  GameScene::Objects scene_;
  std::unique_ptr<PracticeMatch> match_;
};

TEST_F(PracticeShot, ThePortraitScreen) {
  Show(720, 1280);
  EXPECT_NEAR(scene_.view.topCamera->OrthographicSize(), 26.67f, 1e-3f);
  ProbeAndWrite("720x1280");
}

TEST_F(PracticeShot, AScreenTallerThan16By9) {
  Show(720, 1560);
  EXPECT_GT(scene_.view.topCamera->OrthographicSize(), 26.67f);
  ProbeAndWrite("720x1560");
}

}  // namespace
