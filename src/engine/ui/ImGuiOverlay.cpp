/*
 * Ties Dear ImGui to the host's window and the runtime's frame events for as long as the object
 * lives. Window events pass through Tap, BeginFrame opens a frame, and Draw lets the components
 * add their windows, renders them and records their boxes. Tap tests presses against those boxes,
 * so it works from the windows of the last drawn pass.
 */
#include "engine/ui/ImGuiOverlay.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "engine/Runtime.h"
#include "engine/render/PlatformError.h"
#include "engine/render/RenderHost.h"
#include "engine/ui/ImmediateGui.h"

namespace Engine {

ImGuiOverlay::ImGuiOverlay(Runtime& runtime, RenderHost& host) : runtime_(runtime), host_(host) {
  if (host.GetWindow() == nullptr) throw PlatformError("The immediate-mode overlay needs a window, and the host has none.");
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no layout file beside the game
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  // The window's OpenGL context must be current on this thread when the overlay is made.
  ImGui_ImplSDL2_InitForOpenGL(host.GetWindow()->Handle(), SDL_GL_GetCurrentContext());
  ImGui_ImplOpenGL3_Init("#version 330 core");
  host_.SetEventTap([this](const SDL_Event& e) { return Tap(&e); });
  runtime_.EventOnFrameBegin().Add(this, [this] { BeginFrame(); });
  runtime_.EventOnRender().Add(this, [this] { Draw(); });
}

ImGuiOverlay::~ImGuiOverlay() {
  // The runtime's events are touched only while it is still the current one.
  if (Runtime::HasCurrent() && &Runtime::Current() == &runtime_) {
    runtime_.EventOnFrameBegin().Remove(this);
    runtime_.EventOnRender().Remove(this);
  }
  // The tap captures this, so it must be gone before the object is.
  host_.SetEventTap({});
  if (frameOpen_) ImGui::EndFrame();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool ImGuiOverlay::OverWindow(float x, float y) const {
  for (int i = 0; i < boxCount_; ++i) {
    // The far edges are outside: a box from 10 to 20 holds 10 but not 20.
    if (x >= boxes_[i].x0 && x < boxes_[i].x1 && y >= boxes_[i].y0 && y < boxes_[i].y1) return true;
  }
  return false;
}

bool ImGuiOverlay::Tap(const void* event) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(event);
  ImGui_ImplSDL2_ProcessEvent(&e);
  int w = 1, h = 1;
  if (host_.GetWindow() != nullptr) host_.GetWindow()->Size(w, h);
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // Mouse presses that SDL makes out of touches never start a hold themselves.
      if (e.button.which == SDL_TOUCH_MOUSEID) return holding_;
      if (e.button.button == SDL_BUTTON_LEFT && OverWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y))) holding_ = true;
      return holding_;
    case SDL_FINGERDOWN:
      // Finger positions are fractions of the window: 0.5 across a width of 1280 is 640.
      if (OverWindow(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h))) holding_ = true;
      return holding_;
    case SDL_MOUSEMOTION:
    case SDL_FINGERMOTION: return holding_;
    case SDL_MOUSEBUTTONUP:
    case SDL_FINGERUP: {
      // Kept before the flag is cleared, so the release of a taken press is taken too.
      const bool taken = holding_;
      holding_ = false;
      return taken;
    }
    default: return false;
  }
}

void ImGuiOverlay::BeginFrame() {
  // A frame that was begun but never drawn is closed first, as Dear ImGui wants its frames paired.
  if (frameOpen_) ImGui::EndFrame();
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  frameOpen_ = true;
}

void ImGuiOverlay::Draw() {
  if (!frameOpen_) return;
  for (ImmediateGui* gui : ImmediateGui::Active()) gui->OnGui();
  // Render also ends the frame, so no EndFrame follows.
  ImGui::Render();
  frameOpen_ = false;
  ++passes_;
  // The windows as drawn: where the next presses belong to the overlay.
  boxCount_ = 0;
  for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
    if (!window->Active || window->Hidden || boxCount_ >= 32) continue;
    boxes_[boxCount_++] = {window->Pos.x, window->Pos.y, window->Pos.x + window->Size.x, window->Pos.y + window->Size.y};
  }
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace Engine
