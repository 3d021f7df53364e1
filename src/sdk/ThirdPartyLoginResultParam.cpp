/*
 * Moves a partner profile between three text fields and the engine's preferences, the constructor
 * reading the same keys that Save writes.
 */
#include "sdk/ThirdPartyLoginResultParam.h"

#include "engine/Preferences.h"

namespace Velk {

VelkClient::ThirdPartyLoginResultParam::ThirdPartyLoginResultParam(bool loadFromDevice) {
  // Without loading, the fields stay empty and the preferences are not read.
  if (!loadFromDevice) return;
  ImageUrl = Engine::Preferences::GetString(kImageUrlKey);
  UserName = Engine::Preferences::GetString(kUserNameKey);
  UserId = Engine::Preferences::GetString(kUserIdKey);
}

void VelkClient::ThirdPartyLoginResultParam::Save() const {
  Engine::Preferences::SetString(kImageUrlKey, ImageUrl);
  Engine::Preferences::SetString(kUserNameKey, UserName);
  Engine::Preferences::SetString(kUserIdKey, UserId);
  Engine::Preferences::Save();
}

}  // namespace Velk
