#pragma once
// VelkClient::PemmoraPush: the push service of the maker's portal, an
// interface with no service behind it in this build: its operations do
// nothing, it never becomes initialised, and the handlers given to
// SetMessageCallbcak are kept but never called. Its device description is
// {"device_id", "push_type": "fcm", "topic", "token", "language": ""}.

#include <functional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "sdk/Push.h"

namespace Velk {

class VelkClient::PemmoraPush : public VelkClient::Push {
 public:
  using delegateFunc = std::function<void(const Json&)>;

  static PemmoraPush& Inst();

  void initPushService() override {}
  void registerAndGetToken() override {}
  void unSubscribeTopic(const std::vector<std::string>&) override {}
  void SubscribeTopic(const std::vector<std::string>&) {}
  void initPushServiceCallback(const std::string&) override {}
  void registerAndGetTokenCallback(const std::string&) override {}
  void OnMessageCallback(const std::string&) override {}
  Json getPushDeviceInfo() override;

  bool getInitStatus() const { return initStatus; }
  void SetMessageCallbcak(delegateFunc handler) { gameCallback.Add(nullptr, std::move(handler)); }
  std::size_t MessageHandlers() const { return gameCallback.Count(); }

 private:
  PemmoraPush() = default;
  bool initStatus = false;
  Engine::Event<const Json&> gameCallback;
};

}  // namespace Velk
