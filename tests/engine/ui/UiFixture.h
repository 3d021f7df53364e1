#pragma once
// A headless runtime with a window-less render host at 720 x 1280, a canvas
// on it, and helpers that build elements and press the pointer at screen
// points (pixels from the bottom left, y up).

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/render/InputDrag.h"
#include "engine/render/RenderHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace EngineTest {

class UiFixture : public RuntimeFixture {
 protected:
  UiFixture() {
    Engine::Screen::SetSize(720, 1280);
    host_ = std::make_unique<Engine::RenderHost>(Runtime(), nullptr, &clock_);
    canvasObject_ = Engine::SceneObject::Create("Canvas");
    canvas_ = canvasObject_->AddComponent<Engine::Canvas>();
  }
  void TearDown() override {
    RuntimeFixture::TearDown();
    host_.reset();
    Engine::Screen::SetSize(720, 1280);
  }

  // An element under parent (the canvas when null), centred at (x, y) from
  // its parent's centre, w x h.
  Engine::SceneObject* Element(const std::string& name, float x, float y, float w, float h, Engine::SceneObject* parent = nullptr) {
    Engine::SceneObject* o = Engine::SceneObject::Create(name, &(parent != nullptr ? parent : canvasObject_)->GetTransform());
    Engine::RectTransform* rt = Engine::RectTransform::Of(*o);
    rt->SetAnchoredPosition({x, y});
    rt->SetSizeDelta({w, h});
    return o;
  }

  // Screen points (y up) to SDL's window coordinates (y down).
  static SDL_Event Button(bool down, float x, float y) {
    return MouseButton(down, static_cast<int>(x), Engine::Screen::Height() - 1 - static_cast<int>(y));
  }
  static SDL_Event Motion(float x, float y) {
    return MouseMotion(static_cast<int>(x), Engine::Screen::Height() - 1 - static_cast<int>(y), true);
  }
  void Press(float x, float y) {
    host_->Inject(Button(true, x, y));
    host_->Frame();
  }
  void MoveTo(float x, float y) {
    host_->Inject(Motion(x, y));
    host_->Frame();
  }
  void Release(float x, float y) {
    host_->Inject(Button(false, x, y));
    host_->Frame();
  }
  void Click(float x, float y) {
    Press(x, y);
    Release(x, y);
  }

  std::unique_ptr<Engine::RenderHost> host_;
  Engine::SceneObject* canvasObject_ = nullptr;
  Engine::Canvas* canvas_ = nullptr;
};

}  // namespace EngineTest
