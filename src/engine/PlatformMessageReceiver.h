#pragma once
// PlatformMessageReceiver: the side of a component that takes the plug-ins'
// answers sent to its object by name (PlatformBridge::SendMessage). A
// component derives from both Component and this; the bridge offers each
// answer to the active and enabled receivers of the object in their order
// until one takes it.

#include <string>
#include <string_view>

namespace Engine {

class PlatformMessageReceiver {
 public:
  virtual ~PlatformMessageReceiver() = default;
  // True when the method is one this receiver answers.
  virtual bool OnPlatformMessage(std::string_view method, const std::string& argument) = 0;
};

}  // namespace Engine
