#pragma once
// VelkClient::PartnerLoginProvider: the seam through which a build obtains
// a partner identity that no plug-in of this app provides (Facebook,
// WeChat). The client asks the installed provider once per flow (Obtain);
// the provider answers, at once or on a later frame but on the main thread,
// by calling the report it was given once: Success with the partner's id,
// token and profile and the login source it chooses (the partner's name,
// "facebook" or "wechat", when it leaves it empty), Failure, or Cancel.
// Reports after the first, or after the flow ended, are dropped. Without a
// provider the flow reports ThirdPartyError.

#include <functional>
#include <string>

#include "sdk/LoginConfig.h"
#include "sdk/VelkClient.h"

namespace Velk {

class VelkClient::PartnerLoginProvider {
 public:
  enum class Outcome { Success, Failure, Cancel };
  struct Identity {
    std::string loginSource;
    std::string userId;
    std::string token;
    std::string userName;
    std::string imageUrl;
    Json userInfo;
  };
  using Report = std::function<void(Outcome outcome, const Identity& identity)>;

  virtual ~PartnerLoginProvider() = default;
  // partner: "facebook" or "wechat"; settings: the partner's "login.cfg"
  // section (empty for Facebook).
  virtual void Obtain(const std::string& partner, const LoginConfig::Section& settings, Report report) = 0;
};

}  // namespace Velk
