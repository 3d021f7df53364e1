// Screen facts: the default portrait size, reports of a new size, and a
// minimised window's report of zero that keeps the last size.

#include <gtest/gtest.h>

#include "engine/Screen.h"

namespace EngineTest {
namespace {

using Engine::Rect;
using Engine::Screen;

TEST(ScreenTest, SizeReportsKeepTheLastSizeForZero) {
  EXPECT_EQ(Screen::Width(), 720);
  EXPECT_EQ(Screen::Height(), 1280);
  EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 720, 1280));
  Screen::SetSize(800, 600);
  EXPECT_EQ(Screen::Width(), 800);
  EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 800, 600));
  Screen::SetSize(0, 0);
  Screen::SetSize(-3, 900);
  EXPECT_EQ(Screen::Width(), 800);
  EXPECT_EQ(Screen::Height(), 600);
  Screen::SetSafeArea({0, 40, 800, 520});
  EXPECT_EQ(Screen::SafeArea(), Rect(0, 40, 800, 520));
  Screen::SetSize(Screen::DEFAULT_WIDTH, Screen::DEFAULT_HEIGHT);
}

}  // namespace
}  // namespace EngineTest
