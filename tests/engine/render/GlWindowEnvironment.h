#pragma once
// The one window and GL context of a GL test program, made before the first
// test and left to the process's exit (destroying the last GL context makes
// the leak checker report memory of an already unloaded driver module).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "engine/render/Window.h"

namespace EngineTest {

class GlWindowEnvironment : public ::testing::Environment {
 public:
  static Engine::Window& Get() { return *window_; }
  void SetUp() override {
    Engine::WindowSettings settings;
    settings.vsync = false;
    window_ = new Engine::Window(settings);
    window_->KeepUntilExit();
  }
  // Tear-down leaves the window alone.

 private:
  static inline Engine::Window* window_ = nullptr;
};

}  // namespace EngineTest
