// Widgets read headless: slider dragging and display sliders, scroll
// clamping and clipping, filled images, the grey factor, unknown sprites,
// dropdowns, input fields, canvas lines, and the widget tweens.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/LineRenderer.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/UiTweens.h"

namespace EngineTest {
namespace {

using Engine::Vector2;

// Drives the widgets as a player would, with injected pointer and text events, then checks their
// state or the geometry the canvas draws. Press, MoveTo, Release and Click each run their frames,
// so a result can be read straight after them. DrawnBounds refills list_ and leaves it filled,
// which lets a test go on to inspect items, materials and vertices. ScrollTest adds a scroll view
// to the same base. The expected pixels follow from the 720 x 1280 screen: an element at (0, 0) on
// the canvas is centred on (360, 640).
class WidgetsTest : public UiFixture {
 protected:
  // The x and y extent of the vertices drawn by the canvas.
  Engine::Rect DrawnBounds() {
    list_.Clear();
    canvas_->CollectScreen(list_);
    list_.FinishInOrder();
    // The limits start inside out, so the first vertex replaces all four. If nothing is drawn they
    // stay that way and the size comes out negative. Clip rectangles are not applied: the bounds
    // are those of the raw vertices.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& v : list_.Vertices()) {
      x0 = std::min(x0, v.position.x);
      y0 = std::min(y0, v.position.y);
      x1 = std::max(x1, v.position.x);
      y1 = std::max(y1, v.position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
  Engine::DrawList list_;
};

TEST_F(WidgetsTest, DraggingASliderSetsItsValueAndMovesItsFill) {
  Engine::SceneObject* o = Element("Slider", 0, 0, 400, 40);  // 160..560 across
  o->AddComponent<Engine::Image>();
  auto* slider = o->AddComponent<Engine::Slider>();
  Engine::SceneObject* fill = Element("Fill", 0, 0, 0, 0, o);
  // The fill starts out stretched over the slider; from then on the slider shows its value by
  // moving the fill's right anchor, which is why AnchorMax().x is checked below as a fraction.
  fill->GetComponent<Engine::RectTransform>()->Stretch();
  slider->SetFillRect(fill->GetComponent<Engine::RectTransform>());
  slider->SetMaxValue(10.0f);
  float heard = -1.0f;
  slider->OnValueChanged().Add(this, [&](float v) { heard = v; });
  // The value follows the pointer's place along the width: (260 - 160) / 400 is a quarter, and a
  // quarter of 10 is 2.5. At 460 it is three quarters, 7.5.
  Press(260, 640);
  EXPECT_FLOAT_EQ(slider->Value(), 2.5f);
  MoveTo(460, 640);
  EXPECT_FLOAT_EQ(slider->Value(), 7.5f);
  MoveTo(900, 640);  // past the end: the maximum
  Release(900, 640);
  EXPECT_FLOAT_EQ(slider->Value(), 10.0f);
  EXPECT_FLOAT_EQ(heard, 10.0f);
  EXPECT_FLOAT_EQ(fill->GetComponent<Engine::RectTransform>()->AnchorMax().x, 1.0f);

  // As a display: set from code, the pointer passes it over.
  slider->SetInteractable(false);
  slider->SetWholeNumbers(true);
  slider->SetMaxValue(4.0f);
  // Rounded to the whole number 2, which is half of the new maximum 4, hence the fill anchor at
  // 0.5.
  slider->SetValue(2.4f);
  // Were this press heard, it would ask for (200 - 160) / 400 of 4, that is 0.4, and the value
  // would leave 2.
  Press(200, 640);
  Release(200, 640);
  EXPECT_FLOAT_EQ(slider->Value(), 2.0f);
  EXPECT_FLOAT_EQ(fill->GetComponent<Engine::RectTransform>()->AnchorMax().x, 0.5f);
}

class ScrollTest : public WidgetsTest {
 protected:
  // Builds a 200 x 300 view with content of the given height and one 100 x 100 item at the
  // content's top. The three pointers refer to the latest build only, so a test that builds again
  // must first remove the old view.
  void Build(float contentHeight) {
    Engine::SceneObject* view = Element("Scroll View", 0, 0, 200, 300);  // 260..460 x 490..790
    view->AddComponent<Engine::Image>();
    view->AddComponent<Engine::RectMask>();
    scroll_ = view->AddComponent<Engine::ScrollRect>();
    content_ = Element("Content", 0, 0, 200, contentHeight, view);
    auto* rt = content_->GetComponent<Engine::RectTransform>();
    // Anchored across the view's top edge with the pivot on its own top, the content's y is the
    // distance scrolled: 0 shows the top, and larger values move the content up.
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1.0f});
    // Set again because the anchors now span the view's width: a width delta of 0 means as wide as
    // the view, where the 200 given at creation would make it 200 wider.
    rt->SetSizeDelta({0, contentHeight});
    scroll_->SetViewport(view->GetComponent<Engine::RectTransform>());
    scroll_->SetContent(rt);
    item_ = Element("Item", 0, -50, 100, 100, content_);
    // Measured from the content's top edge, the centre at -50 puts the item in the content's first
    // 100 pixels.
    item_->GetComponent<Engine::RectTransform>()->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    item_->AddComponent<Engine::Image>();
    item_->AddComponent<Engine::Button>();
  }
  float ContentY() const { return content_->GetComponent<Engine::RectTransform>()->AnchoredPosition().y; }
  Engine::ScrollRect* scroll_ = nullptr;
  Engine::SceneObject* content_ = nullptr;
  Engine::SceneObject* item_ = nullptr;
};

TEST_F(ScrollTest, DraggingMovesTheContentClampedToItsSize) {
  struct Case {
    const char* name;
    // The furthest scroll is the content's height less the view's 300, and never below 0: 1000
    // gives 700, while 100 gives 0.
    float contentHeight, dragUp, contentY;
  } cases[] = {
      {"a drag within the content", 1000, 200, 200},
      {"past the bottom: stops at the last row", 1000, 2000, 700},
      {"down past the top: stays at the top", 1000, -300, 0},
      {"content smaller than the view: pinned to the top", 100, 150, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.contentHeight);
    // Starts inside the view and just left of the item, which begins at x = 310. The moves may end
    // far outside the view, or even the screen, and the drag still counts.
    Press(300, 600);
    MoveTo(300, 600 + c.dragUp);
    Release(300, 600 + c.dragUp);
    EXPECT_FLOAT_EQ(ContentY(), c.contentY);
    // The view is the canvas's only child, so it is child 0. It goes before the next row builds
    // its own, and the pointers from this row must not be used after that.
    canvasObject_->GetTransform().GetChild(0).GetSceneObject().Destroy();
    host_->Frame();
  }
}

TEST_F(ScrollTest, TheViewportClipsItsContentForDrawingAndForThePointer) {
  Build(1000);
  scroll_->SetContentPosition({0, 60});  // the item (the top 100 of the content) now sticks 60 out of the view
  list_.Clear();
  canvas_->CollectScreen(list_);
  list_.FinishInOrder();
  ASSERT_GE(list_.Items().size(), 1u);
  // The item is the deepest and last element, so it is drawn last. Its clip must be the view's
  // rectangle, not its own.
  const Engine::DrawItem& last = list_.Items().back();
  EXPECT_TRUE(last.clipped);
  EXPECT_EQ(last.clip, Engine::Rect(260, 490, 200, 300));
  // The item's lower part still shows at the view's top; above the view the
  // pointer finds nothing of it.
  int clicks = 0;
  item_->GetComponent<Engine::Button>()->OnClick().Add(this, [&] { ++clicks; });
  // Scrolled up by 60, the item covers y 750 to 850 while the view ends at 790. So 770 hits the
  // visible part and 800 the clipped part, and only the first may count.
  Click(360, 770);
  Click(360, 800);
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, FilledImagesDrawTheirFillAmount) {
  struct Case {
    const char* name;
    Engine::Image::FillMethod method;
    int origin;
    float amount;
    // The full image covers 310..410 x 590..690. Filling cuts the geometry itself: half from the
    // right leaves x 360 to 410, and 0.3 from the bottom leaves 30 pixels of height.
    Engine::Rect bounds;
  } cases[] = {
      {"horizontal from the left, a quarter", Engine::Image::FillMethod::Horizontal, 0, 0.25f, {310, 590, 25, 100}},
      {"horizontal from the right, a half", Engine::Image::FillMethod::Horizontal, 1, 0.5f, {360, 590, 50, 100}},
      {"vertical from the bottom, 0.3", Engine::Image::FillMethod::Vertical, 0, 0.3f, {310, 590, 100, 30}},
      {"radial, a quarter: the top-right quadrant", Engine::Image::FillMethod::Radial360, 0, 0.25f, {360, 640, 50, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::SceneObject* o = Element("Fill", 0, 0, 100, 100);
    auto* image = o->AddComponent<Engine::Image>();
    image->SetType(Engine::Image::Type::Filled);
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillAmount(c.amount);
    const Engine::Rect b = DrawnBounds();
    EXPECT_NEAR(b.x, c.bounds.x, 1e-3f);
    EXPECT_NEAR(b.y, c.bounds.y, 1e-3f);
    EXPECT_NEAR(b.width, c.bounds.width, 1e-3f);
    EXPECT_NEAR(b.height, c.bounds.height, 1e-3f);
    // Removed before the next row, or its vertices would widen that row's bounds.
    o->Destroy();
    host_->Frame();
  }
}

TEST_F(WidgetsTest, TheGreyFactorAndTheGroupAlphaReachWhatIsDrawn) {
  Engine::SceneObject* panel = Element("Panel", 0, 0, 300, 300);
  panel->AddComponent<Engine::CanvasGroup>()->SetAlpha(0.5f);
  auto* image = Element("Icon", 0, 0, 100, 100, panel)->AddComponent<Engine::Image>();
  image->SetColor({1.0f, 0.0f, 0.0f, 0.8f});
  image->SetGreyFactor(1.5f);
  // A factor above 1 is held at 1.
  EXPECT_FLOAT_EQ(image->GreyFactor(), 1.0f);
  image->SetGreyFactor(0.25f);
  // Called only to fill list_; the bounds are not needed. The panel has no image, so the icon is
  // the single item.
  DrawnBounds();
  ASSERT_EQ(list_.Items().size(), 1u);
  EXPECT_FLOAT_EQ(list_.Items()[0].material->grey, 0.25f);
  // The group's alpha multiplies the image's own: 0.5 x 0.8 = 0.4. Alpha travels in the vertex
  // colours, the grey factor in the material.
  EXPECT_FLOAT_EQ(list_.Vertices()[0].color.a, 0.4f);
}

TEST_F(WidgetsTest, AnUnknownSpriteNameWarnsNamingItAndGivesNoSprite) {
  LogCapture log;
  auto* image = Element("Icon", 0, 0, 10, 10)->AddComponent<Engine::Image>();
  image->SetSprite(Engine::SpriteAtlas::Generic(), "ui_no_such_sprite");
  EXPECT_EQ(image->GetSprite(), nullptr);
  EXPECT_TRUE(log.Contains("ui_no_such_sprite"));
  image->SetSprite(Engine::SpriteAtlas::Generic(), "ui_button");
  ASSERT_NE(image->GetSprite(), nullptr);
  // Replaces the 10 x 10 given at creation with the sprite's own size.
  image->SetNativeSize();
  EXPECT_EQ(image->GetRectTransform()->SizeDelta(), Vector2(64, 40));
}

TEST_F(WidgetsTest, ADropdownShowsItsChoiceAndChangesOnAClickedOption) {
  Engine::SceneObject* o = Element("Dropdown", 0, 0, 200, 40);
  o->AddComponent<Engine::Image>();
  auto* caption = Element("Caption", 0, 0, 200, 40, o)->AddComponent<Engine::Text>();
  // The caption covers the whole dropdown, so it has to let the pointer through for the click to
  // reach the dropdown beneath.
  caption->SetPointerTarget(false);
  auto* dropdown = o->AddComponent<Engine::Dropdown>();
  dropdown->SetCaption(caption);
  dropdown->SetOptions({"Low", "Medium", "High"});
  // Starts at -1 because 0 is a real choice.
  int heard = -1;
  dropdown->OnValueChanged().Add(this, [&](int v) { heard = v; });
  EXPECT_EQ(caption->GetText(), "Low");
  Click(360, 640);
  ASSERT_TRUE(dropdown->IsOpen());
  // The list hangs below: the third option's row is 100..140 px below the top edge.
  Click(360, 620 - 40 * 2 - 20);
  // One click on an option does three things: it closes the list, stores the zero-based index, and
  // reports it to the listener before the caption is read.
  EXPECT_FALSE(dropdown->IsOpen());
  EXPECT_EQ(dropdown->Value(), 2);
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(caption->GetText(), "High");
}

TEST_F(WidgetsTest, AnInputFieldTakesTypedTextWhileFocused) {
  Engine::SceneObject* o = Element("Field", 0, 0, 300, 40);
  o->AddComponent<Engine::Image>();
  auto* shown = Element("Text", 0, 0, 300, 40, o)->AddComponent<Engine::Text>();
  shown->SetPointerTarget(false);
  auto* field = o->AddComponent<Engine::InputField>();
  field->SetTextComponent(shown);
  field->SetPlaceholder("Name");
  field->SetCharacterLimit(4);
  std::string ended;
  field->OnEndEdit().Add(this, [&](const std::string& t) { ended = t; });
  // The placeholder appears only in the text component; the field's own text stays empty, as the
  // check after the ignored input shows.
  EXPECT_EQ(shown->GetText(), "Name");
  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "ab");
  host_->Inject(typed);  // not focused: ignored
  host_->Frame();
  EXPECT_EQ(field->GetText(), "");
  Click(360, 640);
  ASSERT_TRUE(field->IsFocused());
  std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "台球");
  host_->Inject(typed);
  std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "xyz");
  host_->Inject(typed);
  host_->Frame();
  // Both events arrive in one frame and are taken in order. The limit of 4 counts characters, not
  // bytes: the two Chinese ones already fill six bytes, yet x and y still fit and only z is
  // dropped.
  EXPECT_EQ(field->GetText(), "台球xy");
  // Each Backspace removes a whole character: y, then x, then the three bytes of the second
  // Chinese one. Keys go straight to the field here, not through the host.
  field->Key(Engine::KeyCode::Backspace);
  field->Key(Engine::KeyCode::Backspace);
  field->Key(Engine::KeyCode::Backspace);
  EXPECT_EQ(shown->GetText(), "台");
  // Return ends the edit: the field gives up its focus and hands the final text to the listener.
  field->Key(Engine::KeyCode::Return);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ended, "台");
}

TEST_F(WidgetsTest, ALineUnderTheCanvasIsDrawnInItsSpaceInSiblingOrder) {
  Element("Back", 0, 0, 400, 400)->AddComponent<Engine::Image>();
  Engine::SceneObject* path = Element("Path", 0, 0, 0, 0);
  auto* line = path->AddComponent<Engine::LineRenderer>();
  line->SetUseWorldSpace(false);
  line->SetPositions({{-100, 0, 0}, {100, 0, 0}});
  line->SetWidths(10, 10);
  Element("Front", 150, 0, 50, 50)->AddComponent<Engine::Image>();
  host_->Frame();
  EXPECT_TRUE(line->DrawnByScreenLayer());
  const Engine::Rect b = DrawnBounds();
  // The left edge comes from the back image, 400 wide around 360, which reaches further left than
  // the line.
  EXPECT_NEAR(b.x, 160.0f, 1e-3f);
  ASSERT_EQ(list_.Items().size(), 3u);  // back, line, front, in that order
  EXPECT_EQ(list_.Items()[1].material, &line->GetMaterial());
  const auto& v = list_.Vertices();
  // An item names a range of indices, not vertices, so the line's first vertex is looked up
  // through the index list.
  const std::uint32_t lineFirst = list_.Indices()[list_.Items()[1].firstIndex];
  EXPECT_NEAR(v[lineFirst].position.x, 260.0f, 1e-3f);  // the canvas's centre is 360
  // The line is 10 wide, so its edge lies 5 from the centre line at y = 640; fabs accepts either
  // side.
  EXPECT_NEAR(std::fabs(v[lineFirst].position.y - 640.0f), 5.0f, 1e-3f);
}

TEST_F(WidgetsTest, WidgetTweensChangeColourAlphaSizeAndGroupAlpha) {
  // Created before the first tween, and kept for the whole test, so that the frames below advance
  // them.
  Engine::TweenManager tweens(Runtime());
  Engine::SceneObject* o = Element("Panel", 0, 0, 100, 100);
  auto* image = o->AddComponent<Engine::Image>();
  auto* group = o->AddComponent<Engine::CanvasGroup>();
  auto* rt = o->GetComponent<Engine::RectTransform>();
  Engine::TweenColor(*image, {0, 0, 1, 1}, 1.0f).SetEase(Engine::Ease::Linear);
  Engine::TweenSizeDelta(*rt, {300, 100}, 1.0f).SetEase(Engine::Ease::Linear);
  Engine::TweenAlpha(*group, 0.0f, 1.0f).SetEase(Engine::Ease::Linear);
  // 32 steps of 1/64 make exactly half a second in binary, so no rounding builds up: the width has
  // gone from 100 to 200 on its way to 300.
  Frames(32, 1.0 / 64.0);  // half way
  EXPECT_NEAR(image->GetColor().r, 0.5f, 1e-5f);
  EXPECT_NEAR(rt->SizeDelta().x, 200.0f, 1e-3f);
  EXPECT_NEAR(group->Alpha(), 0.5f, 1e-5f);
  // Started at the half-way point and half a second long, this ends together with the colour
  // tween, whose target has an alpha of 1. The image's alpha must still come out as 0.
  Engine::TweenAlpha(*image, 0.0f, 0.5f).SetEase(Engine::Ease::Linear);
  Frames(32, 1.0 / 64.0);
  EXPECT_NEAR(image->Alpha(), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace EngineTest
