#pragma once
// ImGuiOverlay: the immediate-mode overlay on Dear ImGui over a host's
// window.
//
// Its frame begins in EventOnFrameBegin, after the host has read the
// window's events and given them to the overlay's tap; the ImmediateGui
// components then draw (one call each per pass) and the overlay is drawn in
// EventOnRender, after the cameras and canvases, over everything else.
// Pointer events the overlay takes (a press over one of its windows, and
// that press's moves and release) never reach Input, so the widgets
// beneath do not see them. Make it after the host; one at a time.

namespace Engine {

class RenderHost;
class Runtime;

class ImGuiOverlay {
 public:
  // PlatformError when the host has no window.
  ImGuiOverlay(Runtime& runtime, RenderHost& host);
  ImGuiOverlay(const ImGuiOverlay&) = delete;
  ImGuiOverlay& operator=(const ImGuiOverlay&) = delete;
  ~ImGuiOverlay();

  // Whether the overlay holds the pointer now (a press it took).
  bool HoldsPointer() const { return holding_; }
  int Passes() const { return passes_; }

 private:
  void BeginFrame();
  void Draw();
  bool Tap(const void* event);
  bool OverWindow(float x, float y) const;

  Runtime& runtime_;
  RenderHost& host_;
  bool holding_ = false;
  bool frameOpen_ = false;
  int passes_ = 0;
  struct Box {
    float x0, y0, x1, y1;
  };
  Box boxes_[32] = {};
  int boxCount_ = 0;
};

}  // namespace Engine
