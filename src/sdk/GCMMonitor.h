#pragma once
// VelkClient::GCM::GCMMonitor: the component on the root object that takes
// the push plug-in's calls by name ("GCMInitCallback",
// "GCMRegisterCallback", "GCMOnMessage") and hands them to GCM.

#include <string>
#include <string_view>

#include "engine/PlatformMessageReceiver.h"
#include "sdk/GCM.h"
#include "sdk/VelkSingletonBehavior.h"

namespace Velk {

class VelkClient::GCM::GCMMonitor : public VelkSingletonBehavior<VelkClient::GCM::GCMMonitor>,
                                    public Engine::PlatformMessageReceiver {
 public:
  void GCMInitCallback(const std::string& result) { GCM::Inst().OnInitResult(result); }
  void GCMRegisterCallback(const std::string& result) { GCM::Inst().OnRegisterResult(result); }
  void GCMOnMessage(const std::string& result) { GCM::Inst().OnMessage(result); }

  bool OnPlatformMessage(std::string_view method, const std::string& argument) override;
};

}  // namespace Velk
