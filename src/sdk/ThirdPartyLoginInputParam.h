#pragma once
// VelkClient::ThirdPartyLoginInputParam: the request of one partner login or
// bind: the caller's callback, base URL, time-out and extra local data, the
// continuation that turns the partner's identity into the platform's login
// or bind, and the kind under which a failure is reported ("QQ_login",
// "twitter_login", "facebook_login", "wechat_login", "tencent_login").
//
// Every flow keeps its own request, so a flow that outlives another cannot
// report to the other's caller; the client shows the latest one in
// lastThirdPartyLoginInputParameter. A request ends exactly once: by Fail
// (the callback with the status, no data, the serial text "-104", no
// exchange and the extra local data) or by Continue (the continuation with
// the partner's source, id and token, which then ends in the platform's one
// callback). Whatever comes after the end is dropped, and the end of the
// flow that a newer flow replaced (ThirdPartyCancel) is its one result.
// Main thread only.

#include <optional>
#include <string>
#include <string_view>

#include "sdk/VelkClient.h"

namespace Velk {

class VelkClient::ThirdPartyLoginInputParam {
 public:
  static constexpr std::string_view kPartnerSerial = "-104";

  VelkCallback callback;
  std::string gameUrl;
  float timeout = -1.0f;
  std::optional<Json> extraLocalData;
  VelkLoginOrBindScheme loginOrBind;
  std::string velkType;

  // True from the start of the flow until its end.
  bool Waiting() const { return waiting_; }
  void Start() { waiting_ = true; }

  // Ends the flow with a partner failure or cancel; false when it had ended.
  bool Fail(ResultStatus status);
  // Ends the flow with the partner's identity; false when it had ended. A
  // continuation that refuses the identity (an empty token, say) ends it
  // with ThirdPartyError.
  bool Continue(std::string_view fromType, std::string_view fromId, std::string_view fromToken);

 private:
  bool waiting_ = false;
};

}  // namespace Velk
