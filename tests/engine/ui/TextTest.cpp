// Texts read headless: the number formats, "#rrggbb" colours and their
// error, rich-text tags, the shadow, line breaks, run-time font sizes, and
// a label changing every frame without allocating.

#include <gtest/gtest.h>

#include <string>

#include "engine/render/DrawList.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/HtmlColor.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "fixedmath/Exceptions.h"
#include "support/AllocationCounter.h"

namespace EngineTest {
namespace {

// Checks text from its parts up to whole labels. The first tests call the number, colour and tag
// parsers directly and compare what they return, with no canvas involved. The TextLayoutTest tests
// then put a label on UiFixture's headless canvas and read it in one of two ways: through Layout,
// for line counts and widths, or through CollectScreen, for the vertices it adds to the shared
// list_. Tests that collect more than once clear list_ in between, so that each reading covers one
// pass.
TEST(NumberFormatTest, FormatsTheWidgetsUse) {
  struct Case {
    const char* name;
    double value;
    const char* format;
    const char* text;
  } cases[] = {
      {"N0 groups thousands", 1234567.0, "N0", "1,234,567"},
      {"N0 rounds half away from zero", 2.5, "N0", "3"},
      {"N0 of a negative number", -1234.4, "N0", "-1,234"},
      {"N0 below a thousand", 999.0, "N0", "999"},
      {"N2 keeps two decimals", 1234.5, "N2", "1,234.50"},
      {"N2 rounds", 0.125, "N2", "0.13"},
      {"0 is the plain integer", 42.4, "0", "42"},
      {"00 pads to two digits", 7.0, "00", "07"},
      {"000 pads to three digits", 7.0, "000", "007"},
      {"000 keeps longer numbers", 12345.0, "000", "12345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Engine::NumberFormat::Format(c.value, c.format), c.text);
  }
  EXPECT_EQ(Engine::NumberFormat::Composite("{0} / {1}", "3", "10"), "3 / 10");
  // The fraction of a second is dropped, not rounded: 245.9 is 4 minutes and 5.9 seconds, shown as
  // 04:05. Below, negative times stop at zero, and minutes run on past 59 instead of turning into
  // hours (6000 / 60 = 100).
  EXPECT_EQ(Engine::NumberFormat::MinutesSeconds(245.9), "04:05");
  EXPECT_EQ(Engine::NumberFormat::MinutesSeconds(-3.0), "00:00");
  EXPECT_EQ(Engine::NumberFormat::MinutesSeconds(6000.0), "100:00");
  // The capture has to be in place before the unknown format is used, because the warning is
  // logged during that call. The number itself still comes out, in its plain form.
  LogCapture log;
  EXPECT_EQ(Engine::NumberFormat::Format(1.5, "X9"), "1.5");
  EXPECT_TRUE(log.Contains("\"X9\""));
}

TEST(HtmlColorTest, ParsesHexColoursAndNamesAMalformedText) {
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    Engine::Color color;
  } cases[] = {
      {"lower case", "#ff8000", true, {1.0f, 128 / 255.0f, 0.0f, 1.0f}},
      {"upper case", "#00FF00", true, {0.0f, 1.0f, 0.0f, 1.0f}},
      {"with alpha", "#0000ff80", true, {0.0f, 0.0f, 1.0f, 128 / 255.0f}},
      {"no hash", "ff8000", false, {}},
      {"too short", "#ff80", false, {}},
      {"not hexadecimal", "#gg0000", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Color got;
    EXPECT_EQ(Engine::HtmlColor::TryParse(c.text, got), c.ok);
    // The colour is compared only after a successful parse; what a failed parse leaves in it is
    // not pinned down here.
    if (c.ok) {
      EXPECT_EQ(got, c.color);
    }
  }
  try {
    Engine::HtmlColor::Parse("#12345z");
    // FAIL returns from the test without throwing, so the handler below sees only an error raised
    // by Parse.
    FAIL() << "no error";
  } catch (const Orvane::FormatException& e) {
    EXPECT_NE(std::string(e.what()).find("\"#12345z\""), std::string::npos);
  }
}

TEST(RichTextTest, TagsGiveColoursAndSizesAndMalformedTagsStayText) {
  std::vector<Engine::StyledChar> out;
  // The tags nest: c takes its size from the inner tag and keeps the red of the outer one. The b
  // tags are consumed without adding a character, which leaves a, b, c and d.
  Engine::RichText::Parse("a<color=#ff0000>b<size=30>c</size></color><b>d</b>", true, 20, out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_FALSE(out[0].colored);
  EXPECT_TRUE(out[1].colored);
  EXPECT_EQ(out[1].color, Engine::Color(1, 0, 0, 1));
  EXPECT_EQ(out[1].size, 20);
  EXPECT_EQ(out[2].size, 30);
  EXPECT_TRUE(out[2].colored);
  EXPECT_FALSE(out[3].colored);
  EXPECT_EQ(out[3].code, U'd');

  struct Case {
    const char* name;
    const char* text;
    // Counts characters, not bytes: the last row is five bytes of UTF-8 but two entries. A
    // rejected tag counts in full, so "<color=#zz>" gives 11 and the x makes 12.
    std::size_t chars;
  } plain[] = {
      {"a bad colour stays text", "<color=#zz>x", 12},
      {"an unopened closing tag stays text", "</color>x", 9},
      {"an unclosed bracket stays text", "<size=12 x", 10},
      {"two-byte and three-byte characters", "é台", 2},
  };
  for (const Case& c : plain) {
    SCOPED_TRACE(c.name);
    // The same vector serves every row, so Parse has to replace its contents; appending would add
    // the earlier rows to the count.
    Engine::RichText::Parse(c.text, true, 20, out);
    EXPECT_EQ(out.size(), c.chars);
  }
  Engine::RichText::Parse("<color=#ff0000>x</color>", false, 20, out);
  EXPECT_EQ(out.size(), 24u);  // rich text off: every character as written
}

class TextLayoutTest : public UiFixture {
 protected:
  Engine::Text* Label(const char* text, float width) {
    auto* t = Element("Label", 0, 0, width, 200)->AddComponent<Engine::Text>();
    t->SetText(text);
    t->SetFontSize(20);
    return t;
  }
  Engine::DrawList list_;
};

TEST_F(TextLayoutTest, LinesBreakAtNewLinesAndBeforeWordsThatPassTheWidth) {
  struct Case {
    const char* name;
    const char* text;
    float width;
    bool wrap;
    int lines;
  } cases[] = {
      {"one short line", "Pool", 300, true, 1},
      {"a new line", "Eight\nNine", 300, true, 2},
      {"words wrap", "one two three four five six", 90, true, 4},
      {"wrapping off", "one two three four five six", 90, false, 1},
      {"Chinese breaks between characters", "请选择对战模式请选择对战模式", 100, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Text* t = Label(c.text, c.width);
    t->SetWrapping(c.wrap);
    canvas_->UpdateLayout();
    t->Layout(1.0f);
    EXPECT_EQ(t->LineCount(), c.lines);
    // With wrapping off the line may run past the box, so the width is checked only for the
    // wrapped rows.
    if (c.wrap) {
      EXPECT_LE(t->LaidOutWidth(), c.width);
    }
    t->GetSceneObject()->Destroy();
    host_->Frame();
  }
}

TEST_F(TextLayoutTest, TheFontCoversLatinAndChineseAndSizesChangeAtRunTime) {
  Engine::GlyphAtlas& atlas = Engine::GlyphAtlas::Shared();
  EXPECT_TRUE(atlas.Get(U'A', 20).found);
  EXPECT_TRUE(atlas.Get(U'球', 20).found);
  Engine::Text* t = Label("W", 300);
  canvas_->UpdateLayout();
  t->Layout(1.0f);
  const float small = t->LaidOutWidth();
  t->SetFontSize(40);
  t->Layout(1.0f);
  // Doubling the font size should double the width, with some leeway because glyph measures need
  // not scale exactly.
  EXPECT_NEAR(t->LaidOutWidth(), small * 2.0f, 1.5f);
}

TEST_F(TextLayoutTest, AShadowDrawsTheTextOnceMoreBeneathInItsColour) {
  Engine::Text* t = Label("<color=#00ff00>Hi</color>", 300);
  canvas_->CollectScreen(list_);
  const std::size_t plain = list_.Vertices().size();
  auto* shadow = t->GetSceneObject()->AddComponent<Engine::Shadow>();
  shadow->SetEffectColor(Engine::HtmlColor::Parse("#102030"));
  shadow->SetEffectDistance({2, -2});
  list_.Clear();
  canvas_->CollectScreen(list_);
  const auto& v = list_.Vertices();
  // Fatal on a mismatch, since v[plain] is read below. The shadow's copy fills indices 0 to plain
  // - 1, so v[0] and v[plain] are the same corner of the same glyph.
  ASSERT_EQ(v.size(), plain * 2);
  // The shadow first, in its colour (not the tag's), two pixels right and down.
  EXPECT_EQ(v[0].color, Engine::HtmlColor::Parse("#102030"));
  EXPECT_EQ(v[plain].color, Engine::Color(0, 1, 0, 1));
  EXPECT_NEAR(v[0].position.x - v[plain].position.x, 2.0f, 1e-3f);
  EXPECT_NEAR(v[0].position.y - v[plain].position.y, -2.0f, 1e-3f);
}

TEST_F(TextLayoutTest, ALabelChangingEveryFrameAllocatesNothingOnceItsGlyphsAreCached) {
  Engine::Text* t = Label("", 300);
  for (int i = 0; i < 10; ++i) {  // every digit cached, buffers grown
    // Runs through 0, 1,111,111 and so on to 9,999,999, which covers the comma as well. The
    // measured numbers below stay between 1,234,567 and 1,235,260, so none is longer than those
    // seen here.
    t->SetNumber(1111111.0 * i, "N0");
    list_.Clear();
    canvas_->CollectScreen(list_);
  }
  const long before = TestSupport::AllocationCount();
  for (int i = 0; i < 100; ++i) {
    t->SetNumber(1234567.0 + i * 7, "N0");
    list_.Clear();
    canvas_->CollectScreen(list_);
  }
  EXPECT_EQ(TestSupport::AllocationCount() - before, 0);
}

}  // namespace
}  // namespace EngineTest
