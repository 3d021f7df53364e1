/*
 * Ties a runtime to an optional window. Frame steps the runtime, which calls back into
 * OnFrameBegin for events and OnRender for drawing, and afterwards the finished picture is
 * presented. Events from both sources pass through Apply, which acts on them, offers them to the
 * tap and then queues them for Input. Without a window no renderer exists, and the drawing steps
 * return early.
 */
#include "engine/render/RenderHost.h"

#include <SDL.h>

#include "engine/Application.h"
#include "engine/DebugDraw.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/render/Input.h"
#include "engine/render/PlatformError.h"

namespace Engine {

RenderHost::RenderHost(Runtime& runtime, Window* window, ManualClock* fixedClock)
    : runtime_(runtime), window_(window), fixedClock_(fixedClock) {
  Input::Reset();
  Time::SetFixedDeltaTime(GAME_FIXED_DELTA_TIME);
  injected_.reserve(64);
  reading_.reserve(64);
  if (window_ != nullptr) {
    // The context has to be current before the GlRenderer is created.
    window_->MakeCurrent();
    // A fixed-clock run takes one step per frame as fast as it can.
    if (fixedClock_ != nullptr) window_->SetVsync(false);
    renderer_ = std::make_unique<GlRenderer>();
    int w = 0, h = 0;
    window_->Size(w, h);
    Screen::SetSize(w, h);
    // The drawer holds a bare pointer to the renderer, so the destructor has to take it back
    // before the renderer goes.
    DebugDraw::SetBoxDrawer([r = renderer_.get()](Vector3 c, Vector3 e, Color color) { r->AddWireBox(c, e, color); });
  }
  runtime_.EventOnFrameBegin().Add(this, [this] { OnFrameBegin(); });
  runtime_.EventOnRender().Add(this, [this] { OnRender(); });
}

RenderHost::~RenderHost() {
  // The handlers capture this, so they must go before the host does. The runtime is touched only
  // while it is still the current one; HasCurrent is asked first because Current needs one to
  // return.
  if (Runtime::HasCurrent() && &Runtime::Current() == &runtime_) {
    runtime_.EventOnFrameBegin().Remove(this);
    runtime_.EventOnRender().Remove(this);
  }
  if (renderer_) DebugDraw::SetBoxDrawer({});
}

void RenderHost::Frame() {
  if (!runtime_.IsRunning()) return;
  // The clock moves before Step, so that the step already sees the new time.
  if (fixedClock_ != nullptr) fixedClock_->Advance(static_cast<double>(Time::FixedDeltaTime()));
  runtime_.Step();
  if (window_ != nullptr && renderer_) {
    int w = 0, h = 0;
    // The drawable size is in pixels and can exceed the window's size on high-density displays.
    SDL_GL_GetDrawableSize(window_->Handle(), &w, &h);
    renderer_->PresentTo(w, h);
    window_->Swap();
  }
}

void RenderHost::Inject(const SDL_Event& event) { injected_.push_back(event); }

void RenderHost::Apply(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: runtime_.SetApplicationFocused(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: runtime_.SetApplicationFocused(false); break;
        case SDL_WINDOWEVENT_MINIMIZED: runtime_.SetApplicationPaused(true); break;
        case SDL_WINDOWEVENT_RESTORED: runtime_.SetApplicationPaused(false); break;
        case SDL_WINDOWEVENT_CLOSE: Application::Quit(); break;
        default: break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND: runtime_.SetApplicationPaused(true); break;
    case SDL_APP_DIDENTERFOREGROUND: runtime_.SetApplicationPaused(false); break;
    case SDL_APP_LOWMEMORY: runtime_.RaiseLowMemory(); break;
    case SDL_QUIT: Application::Quit(); break;
    case SDL_KEYDOWN:
      // Repeats are left out, so holding Escape counts as a single back press.
      if (e.key.repeat == 0 && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
        runtime_.PressBackKey();
      }
      break;
    default: break;
  }
  // The tap can keep an event from Input only; the focus, pause, quit and back key actions above
  // have already happened.
  if (tap_ && tap_(e)) return;
  Input::Queue(e);
}

void RenderHost::OnFrameBegin() {
  // Injected events first (they were given before this frame), then the
  // window's own.
  reading_.swap(injected_);
  // The swap leaves last frame's emptied buffer here, so both vectors keep their capacity. Events
  // injected while the loop below runs land in this one and wait for the next frame, without
  // disturbing the iteration.
  injected_.clear();
  if (window_ != nullptr) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) reading_.push_back(e);
  }
  for (const SDL_Event& e : reading_) Apply(e);
  reading_.clear();
  // Must follow the loop, so that Input begins its frame with all of this frame's events queued.
  Input::BeginFrame();
}

void RenderHost::OnRender() {
  if (window_ == nullptr || !renderer_) return;
  int w = 0, h = 0;
  window_->Size(w, h);
  Screen::SetSize(w, h);
  renderer_->Render(Screen::Width(), Screen::Height());
}

void RenderHost::Screenshot(const std::filesystem::path& path) const {
  if (!renderer_) throw PlatformError("There is no window to take a screenshot of for " + path.string() + ".");
  renderer_->WriteScreenshot(path);
}

}  // namespace Engine
