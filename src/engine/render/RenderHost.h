#pragma once
// RenderHost: runs a runtime frame by frame in a window.
//
// Frame(): with a fixed clock, the clock first moves on by exactly
// Time::FixedDeltaTime (so each frame takes one fixed step, whatever the
// wall clock does, and a scripted run repeats exactly); then Runtime::Step;
// then the frame is copied to the window and swapped.
//
// Inside the step the host works at two hook points:
//   EventOnFrameBegin: reads the window's events, together with the
//     injected ones, in order: focus -> SetApplicationFocused; minimise and
//     restore -> SetApplicationPaused; low memory -> RaiseLowMemory; Escape
//     and the back key -> PressBackKey; a close request -> Application::Quit;
//     all of them to Input, which then raises its pointer events;
//   EventOnRender: sets the screen facts from the window's size, and draws
//     every enabled camera into the frame buffer.
// Routines waiting for the end of the frame therefore see the finished
// frame (a screenshot taken there shows it).
//
// With no window the host reads only injected events and draws nothing:
// scenes, cameras and input then run in tests without a display.

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <SDL_events.h>

#include "engine/Clock.h"
#include "engine/Runtime.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Window.h"

namespace Engine {

class RenderHost {
 public:
  // The game's fixed step: 60 per second, so the table (0.01667 s a step)
  // plays in real time. The host sets it on its runtime; the engine's own
  // default stays for headless runs.
  static constexpr float GAME_FIXED_DELTA_TIME = 1.0f / 60.0f;

  // window may be null; fixedClock, when given, must be the runtime's clock.
  RenderHost(Runtime& runtime, Window* window, ManualClock* fixedClock = nullptr);
  RenderHost(const RenderHost&) = delete;
  RenderHost& operator=(const RenderHost&) = delete;
  ~RenderHost();

  void Frame();
  bool Running() const { return runtime_.IsRunning(); }
  // An event taken as if the window had sent it, at the next frame.
  void Inject(const SDL_Event& event);
  // The last frame as a PNG file; PlatformError naming the file on failure,
  // or when the host has no window.
  void Screenshot(const std::filesystem::path& path) const;
  // The tap sees every event, read or injected, after the host has acted on
  // it and before Input gets it; when the tap answers true the event is not
  // given to Input (an overlay took it). One tap at a time; an empty
  // function removes it.
  void SetEventTap(std::function<bool(const SDL_Event&)> tap) { tap_ = std::move(tap); }
  Window* GetWindow() const { return window_; }
  // The renderer (null without a window).
  GlRenderer* Renderer() const { return renderer_.get(); }

 private:
  void OnFrameBegin();
  void OnRender();
  void Apply(const SDL_Event& event);

  Runtime& runtime_;
  Window* window_;
  ManualClock* fixedClock_;
  std::unique_ptr<GlRenderer> renderer_;
  std::vector<SDL_Event> injected_;
  std::vector<SDL_Event> reading_;
  std::function<bool(const SDL_Event&)> tap_;
};

}  // namespace Engine
