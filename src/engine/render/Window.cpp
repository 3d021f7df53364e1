/*
 * Brings up SDL video on the first window, then makes a window and its OpenGL context and owns
 * both until destruction. Construction runs in a fixed order: video, context attributes, window,
 * context, then vsync. A failure on the way throws, so a constructed Window has both handles. The
 * last usable size is cached for the times when SDL's answer is of no use.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <stdlib.h>

#include "engine/render/PlatformError.h"

namespace Engine {

namespace {

void InitVideo() {
  // Later windows find video running and skip the setup; the driver hint counts only before SDL
  // starts video.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return;
  const char* display = getenv("DISPLAY");
  const char* wayland = getenv("WAYLAND_DISPLAY");
  const char* driver = getenv("SDL_VIDEODRIVER");
  // A variable that is set but empty counts as unset.
  if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0') &&
      (driver == nullptr || *driver == '\0')) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  // One finger: touches are not turned into mouse events, nor the reverse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw PlatformError(std::string("The video system could not be started: ") + SDL_GetError());
  }
}

}  // namespace

Window::Window(const WindowSettings& settings) {
  InitVideo();
  // SDL reads these attributes while creating the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
  if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                             settings.height, flags);
  if (window_ == nullptr) throw PlatformError(std::string("The window could not be made: ") + SDL_GetError());
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr) {
    // The text is copied first because the cleanup calls may overwrite SDL's error. The window is
    // destroyed here since a constructor that throws never reaches the destructor.
    const std::string reason = SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    throw PlatformError("The OpenGL 3.3 context could not be made: " + reason);
  }
  SDL_GL_MakeCurrent(window_, context_);
  // The swap interval belongs to the current context, hence after SDL_GL_MakeCurrent.
  SetVsync(settings.vsync);
  lastWidth_ = settings.width;
  lastHeight_ = settings.height;
}

Window::~Window() {
  if (keep_) return;
  // The context goes before the window it was made for.
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

void Window::Size(int& width, int& height) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // Only a usable size refreshes the cache: a 720 by 1280 window that is then minimised still
  // answers 720 by 1280, so callers can divide by either side.
  if (w > 0 && h > 0 && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) == 0) {
    lastWidth_ = w;
    lastHeight_ = h;
  }
  width = lastWidth_;
  height = lastHeight_;
}

void Window::SetSize(int width, int height) {
  SDL_SetWindowSize(window_, width, height);
  lastWidth_ = width;
  lastHeight_ = height;
}

void Window::SetVsync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

void Window::MakeCurrent() const { SDL_GL_MakeCurrent(window_, context_); }

void Window::Swap() const { SDL_GL_SwapWindow(window_); }

std::string Window::DriverName() {
  const char* name = SDL_GetCurrentVideoDriver();
  return name != nullptr ? name : "";
}

}  // namespace Engine
