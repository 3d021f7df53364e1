/*
 * Keeps the sender id, topics and token, and lends them to GCM for each request. A successful
 * register result comes back through the event subscription and replaces the token, which later
 * unsubscribe calls and device descriptions use. The sender id and topics are read when
 * initPushService runs, so they must be set before it.
 */
#include "sdk/GCMPush.h"

#include "sdk/GCM.h"
#include "sdk/VelkUtility.h"
#include "sdk/wire/Json.h"

namespace Velk {

VelkClient::GCMPush& VelkClient::GCMPush::Inst() {
  // The initialiser runs once, so each handler is added once. The handlers refer to a static
  // object and need no capture. Results raised before the first Inst do not reach this object.
  static GCMPush* instance = [] {
    static GCMPush made;
    GCM::InitCBEvent.Add(&made, [](const std::string& r) { made.initPushServiceCallback(r); });
    GCM::RegisterCBEvent.Add(&made, [](const std::string& r) { made.registerAndGetTokenCallback(r); });
    GCM::OnMessageCBEvent.Add(&made, [](const std::string& r) { made.OnMessageCallback(r); });
    return &made;
  }();
  return *instance;
}

void VelkClient::GCMPush::initPushService() { GCM::Inst().Init(_gcm_sender_id, _topics); }

void VelkClient::GCMPush::registerAndGetToken() { GCM::Inst().Register(); }

void VelkClient::GCMPush::unSubscribeTopic(const std::vector<std::string>& topics) {
  GCM::Inst().unsubscribe(_token, topics);
}

void VelkClient::GCMPush::registerAndGetTokenCallback(const std::string& message) {
  const std::optional<Json> result = Wire::ParseJson(message);
  // Starts empty and is stored whatever is found, so a result without a text token clears the
  // previous one.
  std::string token;
  if (result && result->is_object()) {
    const auto data = result->find("data");
    if (data != result->end() && data->is_object()) {
      const auto found = data->find("token");
      if (found != data->end() && found->is_string()) token = found->get<std::string>();
    }
  }
  _token = std::move(token);
}

VelkClient::Json VelkClient::GCMPush::getPushDeviceInfo() {
  Json info = Json::object();
  info["device_id"] = VelkUtility::DeviceId();
  info["push_type"] = "gcm";
  info["topic"] = _topics;
  info["token"] = _token;
  return info;
}

}  // namespace Velk
