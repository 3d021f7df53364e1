// The game table drawn through SDL's offscreen driver: the game scene
// with the 8-ball break of its driver's Local match set up, on the fixed clock, at 720 x 1280 and on a
// screen taller than 16:9. Pixels are probed where the top camera shows
// each ball's top, an empty spot of cloth, a dash of the cue ball's aim line
// and the gap after it, and the ghost ring, the line's places taken from the
// prediction of the strike it shows; the frame is written as a PNG into the
// test's working folder, beside its results.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/SceneManager.h"
#include "engine/render/GlTestFixture.h"
#include "engine/tween/TweenManager.h"
#include "engine/render/LineRenderer.h"
#include "poolphysics/CueStriker.h"
#include "tableplay/control/LineDrawer.h"
#include "tableplay/game/GameScene.h"
#include "network/DataManager.h"
#include "tableplay/view/BallPalette.h"

namespace {

using EngineTest::Close;
using Engine::Vector3;
using Orvane::PoolControl::BallPalette;
using Orvane::PoolControl::GameLayout;
using Orvane::PoolControl::GameScene;
using Orvane::PoolControl::LineDrawer;
using Orvane::PoolControl::TableView;

class PracticeShot : public EngineTest::GlTestFixture {
 protected:
  void TearDown() override {
    GlTestFixture::TearDown();
    tweens_.reset();
    Orvane::PoolControl::ITableDataHub::Uninstall(&hub_);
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
    Orvane::PoolControl::ITableDataHub::Install(&hub_);
    GameScene::Register(table, layout, &scene_);
    host_->Frame();
    ASSERT_NE(Engine::SceneManager::LoadScene(GameScene::SCENE_NAME), nullptr);
    int turnsBegun = 0;
    scene_.driver->OnTurnBegin.Add(this, [&turnsBegun](int, int, auto) { ++turnsBegun; });
    for (int i = 0; i < 3000 && turnsBegun == 0; ++i) host_->Frame();
    scene_.driver->OnTurnBegin.Remove(this);
    ASSERT_EQ(turnsBegun, 1);
    for (int i = 0; i < 30; ++i) host_->Frame();
  }

  EngineTest::Rgb Probe(Vector3 world) const { return PixelAt(*scene_.view.topCamera, world); }

  void ProbeAndWrite(const std::string& name) {
    EXPECT_TRUE(Close(Probe({-6.0f, -0.5f, -6.0f}), TableView::CLOTH_COLOR, 4)) << "cloth at an empty spot";
    ASSERT_EQ(scene_.view.balls.size(), 16u);
    for (std::size_t i = 0; i < scene_.view.balls.size(); ++i) {
      const int id = scene_.view.ballIds[i];
      const Vector3 top = scene_.view.balls[i]->GetTransform()->Position() + Vector3{0.0f, 0.5f, 0.0f};
      EXPECT_TRUE(Close(Probe(top), BallPalette::BallColor(id), 8)) << "ball " << id;
    }
    ProbeAimLine();
    const std::filesystem::path picture = std::filesystem::current_path() / ("practice_table_" + name + ".png");
    host_->Screenshot(picture);
    EXPECT_TRUE(std::filesystem::exists(picture)) << picture;
  }

  // The distance on the cloth from p to the nearest ball's edge.
  float ClearOfBalls(Vector3 p) const {
    float least = std::numeric_limits<float>::infinity();
    for (const Engine::MeshRenderer* ball : scene_.view.balls) {
      const Vector3 c = ball->GetTransform()->Position();
      least = std::min(least, std::hypot(p.x - c.x, p.z - c.z) - TableView::BALL_RADIUS);
    }
    return least;
  }

  // The point of a drawn path at length s along it (its own 3D length, as
  // the tiled texture runs), or nothing past its end.
  static std::optional<Vector3> AlongPath(const std::vector<Vector3>& points, float s) {
    for (std::size_t i = 1; i < points.size(); ++i) {
      const float length = Vector3::Distance(points[i - 1], points[i]);
      if (s <= length) return points[i - 1] + (points[i] - points[i - 1]) * (length > 0.0f ? s / length : 0.0f);
      s -= length;
    }
    return std::nullopt;
  }

  // The first point of the path whose dash pattern stands at phase (0 to
  // 0.5 the opaque half of a repeat, 0.5 to 1 the clear half) and that lies
  // clear of every ball and of the ring; nothing when there is none.
  static std::optional<Vector3> PathPointAtPhase(const Engine::LineRenderer& path, float phase,
                                                 const std::function<bool(Vector3)>& clear) {
    const Engine::Material& m = path.GetMaterial();
    const std::vector<Vector3>& points = path.Positions();
    // The texture's x at length s is s x scale + offset, taken modulo 1.
    const float scale = m.textureScale.x;
    for (float k = 0.0f; k < 200.0f; k += 1.0f) {
      const float s = (k + phase - m.textureOffset.x - std::floor(phase - m.textureOffset.x)) / scale;
      const std::optional<Vector3> p = AlongPath(points, s);
      if (!p) return std::nullopt;
      if (clear(*p)) return p;
    }
    return std::nullopt;
  }

  void ProbeAimLine() {
    Orvane::PoolControl::PoolActManager* cue = scene_.cue;
    const LineDrawer* drawer = cue->lineDrawer.Get();
    ASSERT_NE(drawer, nullptr);
    const Engine::LineRenderer* path = drawer->aimline_cueBall_first.Get();
    const Engine::LineRenderer* ring = drawer->aimline_cueBall_collide.Get();
    ASSERT_TRUE(path != nullptr && path->GetSceneObject()->ActiveInHierarchy()) << "the cue ball's line shows";
    ASSERT_TRUE(ring != nullptr && ring->GetSceneObject()->ActiveInHierarchy()) << "the ghost ring shows";

    // The prediction of the strike the line shows: the cue state's, power 0
    // counting as half power.
    const float power = cue->AimPowerPerc() == 0.0f ? 0.5f : cue->AimPowerPerc();
    const auto impulse = Orvane::PoolPhysics::CueStriker::GetImpulse(
        power * cue->GameSetting.strikeForce, cue->AimDirection(), cue->CueAngle(), cue->SidingPoint(),
        TableView::BALL_RADIUS, cue->GameSetting.sidingMultiplier);
    const std::vector<Vector3> trace = cue->GetAimInfo(impulse.LinearImpulse, impulse.AngularImpulse)[0].Points();
    ASSERT_GE(trace.size(), 2u);
    const Vector3 start = trace.front(), ghost = trace.back();
    // The drawn path runs from the cue ball to the ghost ball.
    const std::vector<Vector3>& drawn = path->Positions();
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_NEAR(drawn.front().x, start.x, 1e-3f);
    EXPECT_NEAR(drawn.front().z, start.z, 1e-3f);
    EXPECT_NEAR(drawn.back().x, ghost.x, 1e-3f);
    EXPECT_NEAR(drawn.back().z, ghost.z, 1e-3f);

    // A dash and a gap of the path: a ball's width off every ball and clear
    // of the ring (the line is one unit wide).
    const auto clearOfPath = [&](Vector3 p) {
      return ClearOfBalls(p) > 0.6f && std::hypot(p.x - ghost.x, p.z - ghost.z) > LineDrawer::kRingRadius + 0.4f;
    };
    const std::optional<Vector3> dash = PathPointAtPhase(*path, 0.25f, clearOfPath);
    const std::optional<Vector3> gap = PathPointAtPhase(*path, 0.75f, clearOfPath);
    ASSERT_TRUE(dash && gap) << "the path is long enough for a dash and a gap in the open";
    EXPECT_TRUE(Close(Probe(*dash), LineDrawer::kGrey, 8)) << "a dash of the cue ball's line";
    EXPECT_TRUE(Close(Probe(*gap), TableView::CLOTH_COLOR, 6)) << "the gap after a dash";

    // The ring round the ghost ball: of its positions, the one farthest from
    // the balls and from the path's end (half a line's width), drawn white
    // and added to the cloth.
    std::optional<Vector3> onRing;
    float best = -std::numeric_limits<float>::infinity();
    const Vector3 back = (start - ghost).Normalized();
    for (int i = 0; i + 1 < LineDrawer::kRingPositions; ++i) {
      const float theta = static_cast<float>(i) / static_cast<float>(LineDrawer::kRingPositions - 1) * 6.2831853f;
      const Vector3 p = ghost + Vector3{std::sin(theta), 0.0f, std::cos(theta)} * LineDrawer::kRingRadius;
      // Points behind the ghost ball lie under the path's last stretch.
      const Vector3 off = p - ghost;
      const float behind = Vector3::Dot(off, back);
      const float fromPath = behind > -0.1f ? std::fabs(Vector3::Dot(off, Vector3{-back.z, 0.0f, back.x})) - 0.5f : 1.0f;
      const float margin = std::min(ClearOfBalls(p), fromPath);
      if (margin > best) {
        best = margin;
        onRing = p;
      }
    }
    ASSERT_TRUE(onRing && best > 0.1f) << "a place of the ring in the open";
    EXPECT_TRUE(Close(Probe(*onRing), LineDrawer::kWhite, 8)) << "the ghost ring";
  }

  std::unique_ptr<Engine::TweenManager> tweens_;
  GameScene::Objects scene_;
  Orvane::Network::DataManager hub_;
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
