#pragma once
// VelkClient::QQLoginMonitor: the component on the root object that takes
// the QQ plug-in's answers by name ("LoginCallback" with the login result,
// "UserInfoCallback" with the profile) and passes each text to the handler
// of the QQ flow in progress. The handlers stay after a flow ends; the next
// QQ flow replaces them. An answer with no handler is dropped.

#include <functional>
#include <string>
#include <string_view>

#include "engine/PlatformMessageReceiver.h"
#include "sdk/VelkClient.h"
#include "sdk/VelkSingletonBehavior.h"

namespace Velk {

class VelkClient::QQLoginMonitor : public VelkSingletonBehavior<VelkClient::QQLoginMonitor>,
                                   public Engine::PlatformMessageReceiver {
 public:
  using Handler = std::function<void(const std::string& result)>;

  void SetHandlers(Handler login, Handler userInfo) {
    loginHandler_ = std::move(login);
    userInfoHandler_ = std::move(userInfo);
  }

  void LoginCallback(const std::string& result) {
    if (loginHandler_) loginHandler_(result);
  }
  void UserInfoCallback(const std::string& result) {
    if (userInfoHandler_) userInfoHandler_(result);
  }

  bool OnPlatformMessage(std::string_view method, const std::string& argument) override {
    if (method == "LoginCallback") {
      LoginCallback(argument);
    } else if (method == "UserInfoCallback") {
      UserInfoCallback(argument);
    } else {
      return false;
    }
    return true;
  }

 private:
  Handler loginHandler_;
  Handler userInfoHandler_;
};

}  // namespace Velk
