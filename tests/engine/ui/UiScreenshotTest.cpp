// Canvases drawn through the offscreen driver, with pixel probes: a panel
// with a Chinese and a Latin label, a canvas line and a scroll view
// clipping its content, and the developer overlay over the table, taking
// the pointer from the widgets beneath it.

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>

#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GlTestFixture.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DeveloperPanel.h"
#include "engine/ui/ImGuiOverlay.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "poolphysics/TableLayout.h"
#include "tableplay/view/TableView.h"

namespace EngineTest {
namespace {

using Engine::Color;
using Engine::SceneObject;

class UiScreenshotTest : public GlTestFixture {
 protected:
  void SetUp() override {
    SceneObject* cam = SceneObject::Create("Camera");
    cam->AddComponent<Engine::Camera>()->SetBackgroundColor(kBackground);
    canvasObject_ = SceneObject::Create("Canvas");
    canvasObject_->AddComponent<Engine::Canvas>();
  }
  SceneObject* Element(const std::string& name, float x, float y, float w, float h, SceneObject* parent = nullptr) {
    SceneObject* o = SceneObject::Create(name, &(parent != nullptr ? parent : canvasObject_)->GetTransform());
    auto* rt = Engine::RectTransform::Of(*o);
    rt->SetAnchoredPosition({x, y});
    rt->SetSizeDelta({w, h});
    return o;
  }
  // How many pixels of a box differ from a colour by more than a little.
  int Marked(int x0, int y0, int x1, int y1, Color ground) const {
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    host_->Renderer()->ReadFrame(px, w, h);
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const std::size_t i = (static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
        n += Close({px[i], px[i + 1], px[i + 2]}, ground, 40) ? 0 : 1;
      }
    }
    return n;
  }
  static constexpr Color kBackground{0.1f, 0.1f, 0.1f, 1.0f};
  SceneObject* canvasObject_ = nullptr;
};

TEST_F(UiScreenshotTest, APanelShowsAChineseAndALatinLabel) {
  SceneObject* panel = Element("Panel", 0, 0, 500, 300);
  auto* image = panel->AddComponent<Engine::Image>();
  image->SetSprite(Engine::SpriteAtlas::Generic(), "ui_panel");
  image->SetType(Engine::Image::Type::Sliced);
  auto* chinese = Element("Chinese", 0, 60, 400, 80, panel)->AddComponent<Engine::Text>();
  chinese->SetText("请选择对战模式");
  chinese->SetFontSize(40);
  chinese->SetColor(Color::Black());
  chinese->SetAlignment(Engine::Text::Alignment::MiddleCenter);
  auto* latin = Element("Latin", 0, -60, 400, 80, panel)->AddComponent<Engine::Text>();
  latin->SetText("Eight Ball");
  latin->SetFontSize(40);
  latin->SetColor(Color::Black());
  latin->SetAlignment(Engine::Text::Alignment::MiddleCenter);
  host_->Frame();
  const Color panelFill = Color(0.91f, 0.91f, 0.94f);
  // The panel's middle is its fill; its corner outside the rounding is the camera's background.
  EXPECT_TRUE(Close(Pixel(360, 640), panelFill, 20));
  EXPECT_TRUE(Close(Pixel(111, 491), kBackground, 10));
  // Each label's band holds dark glyph pixels; the gap between them none.
  EXPECT_GT(Marked(200, 680, 520, 720, panelFill), 300);
  EXPECT_GT(Marked(200, 560, 520, 600, panelFill), 300);
  EXPECT_EQ(Marked(200, 625, 520, 655, panelFill), 0);
  host_->Screenshot(std::filesystem::temp_directory_path() / "ui_panel_labels.png");
  // One frame more: a program that ends right after reading a frame back
  // leaves the rasteriser's last scene to its threads, which the leak
  // checker then reports.
  host_->Frame();
}

TEST_F(UiScreenshotTest, ACanvasLineAndAScrollViewClippingItsContent) {
  SceneObject* path = Element("Path", 0, 400, 0, 0);
  auto* line = path->AddComponent<Engine::LineRenderer>();
  line->SetUseWorldSpace(false);
  line->SetPositions({{-200, 0, 0}, {200, 0, 0}});
  line->SetWidths(12, 12);
  line->SetColors(Color::Red(), Color::Red());

  SceneObject* view = Element("View", 0, -100, 300, 300);  // 210..510 x 390..690
  view->AddComponent<Engine::Image>()->SetColor(Color::White());
  view->AddComponent<Engine::RectMask>();
  auto* scroll = view->AddComponent<Engine::ScrollRect>();
  SceneObject* content = Element("Content", 0, 0, 300, 900, view);
  auto* crt = content->GetComponent<Engine::RectTransform>();
  crt->SetAnchors({0, 1}, {1, 1});
  crt->SetPivot({0.5f, 1});
  crt->SetSizeDelta({0, 900});
  scroll->SetViewport(view->GetComponent<Engine::RectTransform>());
  scroll->SetContent(crt);
  // A blue block from 50 above the view's top down to 100 inside it, once
  // the content is scrolled up by 50.
  Element("Block", 0, 0, 200, 150, content)->AddComponent<Engine::Image>()->SetColor(Color::Blue());
  auto* block = content->GetTransform().GetChild(0).GetSceneObject().GetComponent<Engine::RectTransform>();
  block->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  block->SetAnchoredPosition({0, -75});
  scroll->SetContentPosition({0, 50});
  host_->Frame();
  EXPECT_TRUE(Close(Pixel(360, 1040), Color::Red()));      // the line, in canvas space
  EXPECT_TRUE(Close(Pixel(360, 1060), kBackground));       // beside it
  EXPECT_TRUE(Close(Pixel(360, 640), Color::Blue()));      // the block inside the view
  EXPECT_TRUE(Close(Pixel(360, 700), kBackground));        // its part above the view is clipped
  EXPECT_TRUE(Close(Pixel(360, 500), Color::White()));     // the view below the block
  host_->Screenshot(std::filesystem::temp_directory_path() / "ui_line_scroll.png");
}

TEST_F(UiScreenshotTest, TheDeveloperOverlayIsDrawnOverTheTableAndTakesThePointer) {
  Orvane::PoolPhysics::TableLayout layout;
  std::string error;
  ASSERT_TRUE(Orvane::PoolPhysics::TableLayout::TryLoad(std::string(POOL_TABLE_DIR) + "/standard.json", layout, error)) << error;
  Orvane::PoolControl::TableView::Build(layout);
  SceneObject* b = Element("Button", -260, 540, 200, 200);  // under the overlay's window, top left
  b->AddComponent<Engine::Image>()->SetColor(Color(1, 1, 0, 0.0f));
  int clicks = 0;
  b->AddComponent<Engine::Button>()->OnClick().Add(this, [&] { ++clicks; });
  Engine::ImGuiOverlay overlay(Runtime(), *host_);
  SceneObject::Create("Developer")->AddComponent<Engine::DeveloperPanel>()->SetLine("table", "standard");
  host_->Frame();
  host_->Frame();
  const Rgb inside = Pixel(150, 1280 - 100);
  const Rgb outside = Pixel(360, 640);
  // The overlay's dark window is over the table.
  EXPECT_LT(inside.r + inside.g + inside.b, 150);
  EXPECT_GT(overlay.Passes(), 1);
  (void)outside;
  // A press on the window is the overlay's: the button beneath hears nothing.
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 150;
  e.button.y = 100;
  host_->Inject(e);
  host_->Frame();
  e.type = SDL_MOUSEBUTTONUP;
  host_->Inject(e);
  host_->Frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(overlay.HoldsPointer());
  host_->Screenshot(std::filesystem::temp_directory_path() / "ui_overlay_table.png");
}

}  // namespace
}  // namespace EngineTest
