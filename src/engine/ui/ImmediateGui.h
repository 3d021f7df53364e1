#pragma once
// ImmediateGui: base of the components that draw on the immediate-mode
// overlay (developer panels, the SDK test panel). While active and enabled
// each gets one OnGui call per overlay pass, between the overlay's frame
// begin and its drawing, and draws its windows anew every pass with
// Dear ImGui's calls.

#include <vector>

#include "engine/Component.h"

namespace Engine {

class ImmediateGui : public Component {
 public:
  virtual void OnGui() = 0;
  static const std::vector<ImmediateGui*>& Active();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Engine
