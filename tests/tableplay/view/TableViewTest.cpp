// The table's look from the top camera, drawn through the offscreen driver:
// pixel probes of the cloth, every ball of the rack, the pockets, and aim
// lines lying flat and facing the camera; the top camera's fit to the screen.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/Screen.h"
#include "engine/render/GlTestFixture.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderHost.h"
#include "poolphysics/TableLayout.h"
#include "tableplay/view/BallPalette.h"
#include "tableplay/view/CameraResizer.h"
#include "tableplay/view/TableView.h"

namespace EngineTest {
namespace {

using Engine::Color;
using Engine::Vector3;
using Orvane::PoolControl::BallPalette;
using Orvane::PoolControl::TableView;

// Builds the standard table as a scene, renders it offscreen and compares single pixels with the
// expected colours. The order matters: the layout is loaded first, a frame supplies the screen
// size, the view is built from both, and each test draws another frame before it probes. Probes
// are given as world points and go through the top camera, so a wrong camera fit shows up as wrong
// colours too.
class TableViewTest : public GlTestFixture {
 protected:
  TableViewTest() {
    std::string error;
    // A fatal assertion cannot be used in a constructor, so a failed load is recorded and
    // construction goes on.
    EXPECT_TRUE(Orvane::PoolPhysics::TableLayout::TryLoad(std::string(POOL_TABLE_DIR) + "/standard.json", layout_, error))
        << error;
    host_->Frame();  // the screen facts from the window
    view_ = TableView::Build(layout_);
  }
  Rgb Probe(Vector3 world) const { return PixelAt(*view_.topCamera, world); }

  Orvane::PoolPhysics::TableLayout layout_;
  TableView::Objects view_;
};

TEST_F(TableViewTest, TheRackFromTheTopCamera) {
  host_->Frame();
  EXPECT_TRUE(Close(Probe({0, -0.5f, 0}), TableView::CLOTH_COLOR, 4)) << "cloth at the centre";
  ASSERT_EQ(view_.balls.size(), 16u);
  for (std::size_t i = 0; i < view_.balls.size(); ++i) {
    const int id = view_.ballIds[i];
    // The position is the ball's centre; half a unit up is the point facing the camera.
    const Vector3 top = view_.balls[i]->GetTransform()->Position() + Vector3{0, 0.5f, 0};
    EXPECT_TRUE(Close(Probe(top), BallPalette::BallColor(id), 8)) << "ball " << id;
  }
  for (const auto* pocket : view_.pockets) {
    EXPECT_TRUE(Close(Probe(pocket->GetTransform()->Position()), TableView::POCKET_COLOR, 4)) << "a pocket";
  }
  // Screen right is +x, screen up is +z.
  const Vector3 right = view_.topCamera->WorldToScreenPoint({5, 0, 0});
  // The limits 360 and 640 are the middle of a 720 by 1280 screen.
  const Vector3 up = view_.topCamera->WorldToScreenPoint({0, 0, 5});
  EXPECT_GT(right.x, 360.0f);
  EXPECT_GT(up.y, 640.0f);
}

TEST_F(TableViewTest, LinesShowTheirColourAlongTheirPoints) {
  struct Case {
    std::string name;
    bool flat;
    std::vector<Vector3> points;
    Color color;
  };
  // The points lie 0.01 and 0.02 above the height probed as cloth, so that the cloth does not
  // cover the lines.
  const Case cases[] = {
      {"a flat line, turned onto the cloth", true, {{-6, -0.49f, 3}, {-2, -0.49f, 6}, {4, -0.49f, 6}}, {1, 0.2f, 0.2f}},
      {"a camera-facing line", false, {{-6, -0.48f, -4}, {5, -0.48f, -3}}, {0.2f, 0.4f, 1}},
  };
  std::vector<Engine::LineRenderer*> lines;
  for (const Case& c : cases) {
    Engine::SceneObject* o = Engine::SceneObject::Create(c.name);
    auto* line = o->AddComponent<Engine::LineRenderer>();
    if (c.flat) {
      // A quarter turn about x makes the local z axis vertical; a line aligned to that axis then
      // lies flat on the cloth.
      o->GetTransform().SetLocalEulerAngles({90, 0, 0});
      line->SetAlignment(Engine::LineRenderer::Alignment::TransformZ);
    }
    line->SetPositions(c.points);
    line->SetWidths(0.5f, 0.5f);
    line->SetColors(c.color, c.color);
    lines.push_back(line);
  }
  host_->Frame();
  for (const Case& c : cases) {
    for (std::size_t i = 0; i + 1 < c.points.size(); ++i) {
      // The samples keep clear of ends and corners. Halfway along the first segment, from (-6, 3)
      // to (-2, 6) in x and z, the probe is at (-4, 4.5).
      for (const float t : {0.1f, 0.5f, 0.9f}) {
        const Vector3 p = c.points[i] + (c.points[i + 1] - c.points[i]) * t;
        EXPECT_TRUE(Close(Probe(p), c.color, 4)) << c.name << " segment " << i << " at " << t;
      }
    }
  }
}

TEST(CameraResizerTest, TheTopCameraFitsTheScreen) {
  struct Case {
    std::string name;
    int width, height;
    float size;
  };
  // 15.001875 is 26.67 * 720 / 1280, half the width seen at 9:16. Narrower screens keep that
  // width, so 720 by 1560 needs 1560 * 15.001875 / 720, about 32.5.
  const Case cases[] = {
      {"portrait 9:16 is not narrower than 16:9", 720, 1280, 26.67f},
      {"narrower than 16:9 widens in proportion", 720, 1560, 1560.0f * 15.001875f / 720.0f},
      {"landscape", 1280, 720, 26.67f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Orvane::PoolControl::CameraResizer::OrthographicSizeFor(c.width, c.height), c.size) << c.name;
  }
}

}  // namespace
}  // namespace EngineTest
