#pragma once
// VelkWebview::WebviewMonitor: the component on the root object that takes
// the web view's and the web-view activity's reports by name ("JsCallback",
// "onLoadStart", "onLoadFinish", "onLoadFail"; the names are a contract with
// the platform's views) and hands them to VelkWebview. The load ends and
// failures have no effect.

#include <string>
#include <string_view>

#include "engine/PlatformMessageReceiver.h"
#include "sdk/VelkSingletonBehavior.h"
#include "sdk/VelkWebview.h"

namespace Velk {

class VelkWebview::WebviewMonitor : public VelkSingletonBehavior<VelkWebview::WebviewMonitor>,
                                    public Engine::PlatformMessageReceiver {
 public:
  static constexpr std::string_view velkPrefix = VelkWebview::velkPrefix;

  void JsCallback(const std::string& report) { VelkWebview::Inst().JsCallback(report); }
  void onLoadStart(const std::string& report) { VelkWebview::Inst().OnLoadStart(report); }
  void onLoadFinish(const std::string&) {}
  void onLoadFail(const std::string&) {}

  bool OnPlatformMessage(std::string_view method, const std::string& argument) override;
};

}  // namespace Velk
