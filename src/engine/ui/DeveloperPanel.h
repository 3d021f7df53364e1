#pragma once
// DeveloperPanel: the developer's overlay window: frames per second, the
// frame's draw calls, and any lines the game adds (SetLine) by key.

#include <string>
#include <utility>
#include <vector>

#include "engine/ui/ImmediateGui.h"

namespace Engine {

class GlRenderer;

class DeveloperPanel : public ImmediateGui {
 public:
  void SetRenderer(const GlRenderer* renderer) { renderer_ = renderer; }
  void SetLine(const std::string& key, std::string value);
  void OnGui() override;

 private:
  const GlRenderer* renderer_ = nullptr;
  std::vector<std::pair<std::string, std::string>> lines_;
};

}  // namespace Engine
