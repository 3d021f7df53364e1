#pragma once
// What the rendered-frame benchmarks share: the thread's CPU clock, the one
// window of the process and the hash of a frame's pixels.

#include <time.h>

#include <cstdint>
#include <vector>

#include "engine/render/GlRenderer.h"
#include "engine/render/Window.h"

namespace BenchSupport {

// CPU seconds of this thread (with LP_NUM_THREADS=0 the rasteriser runs on
// it too): the frame's cost without the waits of a busy machine.
inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The window every frame of the process draws into, without vsync.
inline Engine::Window& TheWindow() {
  // Left to the process's exit, like every program's last GL context.
  static Engine::Window* window = [] {
    Engine::WindowSettings settings;
    settings.vsync = false;
    auto* w = new Engine::Window(settings);
    w->KeepUntilExit();
    return w;
  }();
  return *window;
}

// FNV-1a over the frame's pixels: the same scene must give the same picture.
inline std::uint64_t FrameHash(const Engine::GlRenderer& r) {
  std::vector<std::uint8_t> px;
  int w = 0, h = 0;
  r.ReadFrame(px, w, h);
  std::uint64_t hash = 1469598103934665603ull;
  for (const std::uint8_t b : px) hash = (hash ^ b) * 1099511628211ull;
  return hash;
}

}  // namespace BenchSupport
