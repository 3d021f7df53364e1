#pragma once
// VelkClient::ThirdPartyLoginResultParam: the partner profile of a partner
// login (picture address, display name, user id), all empty at first.
//
// Made with loading on, it reads the three values from the preferences
// "VelkThirdPartyImageUrl", "VelkThirdPartyUserName" and
// "VelkThirdPartyUserId"; Save writes them there and saves the preferences.
// The client keeps the profile of its latest partner login in
// LoginResultParam; a successful login saves it, a resume reloads it. The
// partner logins' own records derive from it. Main thread only.

#include <string>
#include <string_view>

#include "sdk/VelkClient.h"

namespace Velk {

class VelkClient::ThirdPartyLoginResultParam {
 public:
  static constexpr std::string_view kImageUrlKey = "VelkThirdPartyImageUrl";
  static constexpr std::string_view kUserNameKey = "VelkThirdPartyUserName";
  static constexpr std::string_view kUserIdKey = "VelkThirdPartyUserId";

  explicit ThirdPartyLoginResultParam(bool loadFromDevice = false);
  virtual ~ThirdPartyLoginResultParam() = default;

  void Save() const;

  std::string ImageUrl;
  std::string UserName;
  std::string UserId;
};

}  // namespace Velk
