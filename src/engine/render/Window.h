#pragma once
// Window: the SDL window with its OpenGL 3.3 core context.
//
// With no display (DISPLAY and WAYLAND_DISPLAY unset) and no driver chosen
// in SDL_VIDEODRIVER, SDL's offscreen driver is used. A window or context
// that cannot be made raises PlatformError with SDL's text.
//
// Destroying the last GL context of a process makes the leak checker report
// memory of a driver module that is unloaded by then, so a program's last
// window is left to the process's exit: KeepUntilExit() makes the destructor
// leave the window and context alone.

#include <memory>
#include <string>

struct SDL_Window;

namespace Engine {

struct WindowSettings {
  int width = 720;
  int height = 1280;
  std::string title = "Orvane Pool";
  bool vsync = true;
  bool hidden = false;
};

class Window {
 public:
  explicit Window(const WindowSettings& settings = {});
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  SDL_Window* Handle() const { return window_; }
  // The window's size in pixels (never 0: a minimised window keeps its last size).
  void Size(int& width, int& height) const;
  void SetSize(int width, int height);
  void SetVsync(bool on);
  void MakeCurrent() const;
  void Swap() const;
  void KeepUntilExit() { keep_ = true; }
  // The SDL video driver in use ("offscreen", "x11", ...).
  static std::string DriverName();

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  mutable int lastWidth_ = 0;
  mutable int lastHeight_ = 0;
  bool keep_ = false;
};

}  // namespace Engine
