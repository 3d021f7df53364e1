/*
 * Keeps the game's lines by key and prints them at each OnGui, below the frame rate and, once a
 * renderer is set, its draw calls.
 */
#include "engine/ui/DeveloperPanel.h"

#include <imgui.h>

#include "engine/render/GlRenderer.h"

namespace Engine {

void DeveloperPanel::SetLine(const std::string& key, std::string value) {
  // A known key keeps its place in the window; a new one goes last.
  for (auto& line : lines_) {
    if (line.first == key) {
      line.second = std::move(value);
      return;
    }
  }
  lines_.emplace_back(key, std::move(value));
}

void DeveloperPanel::OnGui() {
  // FirstUseEver leaves a window the developer has moved where it is.
  ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(300.0f, 160.0f), ImGuiCond_FirstUseEver);
  ImGui::Begin("Developer");
  ImGui::Text("%.1f frames per second", static_cast<double>(ImGui::GetIO().Framerate));
  if (renderer_ != nullptr) ImGui::Text("%d draw calls", renderer_->LastStats().drawCalls);
  for (const auto& [key, value] : lines_) ImGui::Text("%s: %s", key.c_str(), value.c_str());
  ImGui::End();
}

}  // namespace Engine
