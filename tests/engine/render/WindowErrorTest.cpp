// A window that cannot be made (here: an unknown video driver) is a clear
// error carrying SDL's own text; a renderer without a GL context is one too.

#include <gtest/gtest.h>

#include <string>

#include "engine/render/GlRenderer.h"
#include "engine/render/PlatformError.h"
#include "engine/render/Window.h"

namespace EngineTest {
namespace {

TEST(WindowErrorTest, NoWindowAndNoContextAreClearErrors) {
  try {
    Engine::Window window;
    FAIL() << "a window was made with driver " << Engine::Window::DriverName();
  } catch (const Engine::PlatformError& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("The video system could not be started: "), std::string::npos) << text;
    EXPECT_GT(text.size(), std::string("The video system could not be started: ").size()) << text;
  }
  try {
    Engine::GlRenderer renderer;
    FAIL() << "a renderer was made without a context";
  } catch (const Engine::PlatformError& e) {
    EXPECT_NE(std::string(e.what()).find("no"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace EngineTest
