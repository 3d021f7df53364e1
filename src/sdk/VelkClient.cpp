#include "sdk/VelkClient.h"

namespace Velk {

void VelkClient::init(std::string_view autoId, std::string_view inviteCode, std::string_view velkToken,
                      std::string_view fromType, std::string_view fromId, std::string_view fromToken) {
  autoId_ = autoId;
  inviteCode_ = inviteCode;
  velkId_ = autoId;
  velkToken_ = velkToken;
  fromType_ = fromType;
  fromToken_ = fromToken.empty() ? inviteCode : fromToken;
  fromId_ = fromId.empty() ? autoId : fromId;
}

void VelkClient::SetGameUrl(std::string_view url) {
  gameUrl_ = url;
  if (gameUrl_.empty() || gameUrl_.back() != '/') gameUrl_ += '/';
}

int32_t VelkClient::NetworkStatus() const {
  int32_t missing = 0;
  if (velkKey_.empty()) missing |= kMissingKey;
  if (fromType_.empty()) missing |= kMissingFromType;
  if (fromId_.empty()) missing |= kMissingFromId;
  if (fromToken_.empty()) missing |= kMissingFromToken;
  if (autoId_.empty()) missing |= kMissingAutoId;
  if (inviteCode_.empty()) missing |= kMissingInviteCode;
  if (velkId_.empty()) missing |= kMissingVelkId;
  if (velkToken_.empty()) missing |= kMissingVelkToken;
  return missing;
}

}  // namespace Velk
