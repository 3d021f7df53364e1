#pragma once
// VelkClient::GCMPush: the push service of the app's push plug-in (GCM).
// The one instance is made on the first Inst, which subscribes it to GCM's
// three result events; a successful register result gives the token
// ("data"."token", the empty text when absent). The device description is
// {"device_id", "push_type": "gcm", "topic": the topics, "token"}; the token
// is empty until the plug-in's result has arrived.

#include <string>
#include <string_view>
#include <vector>

#include "sdk/Push.h"

namespace Velk {

class VelkClient::GCMPush : public VelkClient::Push {
 public:
  static GCMPush& Inst();

  void setGCM(std::string_view senderId) { _gcm_sender_id = senderId; }
  const std::string& senderId() const { return _gcm_sender_id; }

  void initPushService() override;
  void registerAndGetToken() override;
  void unSubscribeTopic(const std::vector<std::string>& topics) override;
  void initPushServiceCallback(const std::string&) override {}
  void registerAndGetTokenCallback(const std::string& message) override;
  void OnMessageCallback(const std::string&) override {}
  Json getPushDeviceInfo() override;

 private:
  GCMPush() = default;
  std::string _gcm_sender_id;
};

}  // namespace Velk
