#pragma once
// VelkClient::WeChatLoginMonitor: the component on the root object that
// holds the report of the WeChat flow in progress, the way the QQ monitor
// holds the QQ handlers. The WeChat plug-in of the app is not called in this
// build; the installed provider answers through the report it was handed,
// which is bound to its own flow, so the monitor only keeps the latest one
// (Report passes an answer to it; with none it is dropped).

#include <utility>

#include "sdk/PartnerLoginProvider.h"
#include "sdk/VelkSingletonBehavior.h"

namespace Velk {

class VelkClient::WeChatLoginMonitor : public VelkSingletonBehavior<VelkClient::WeChatLoginMonitor> {
 public:
  void SetHandler(PartnerLoginProvider::Report report) { report_ = std::move(report); }
  void Report(PartnerLoginProvider::Outcome outcome, const PartnerLoginProvider::Identity& identity) {
    if (report_) report_(outcome, identity);
  }

 private:
  PartnerLoginProvider::Report report_;
};

}  // namespace Velk
