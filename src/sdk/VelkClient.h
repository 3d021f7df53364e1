#pragma once
// VelkClient: the platform client's session identity.
//
// A new client has an empty identity (every text empty) and makes no
// request. The identity is the login source and the identity's id and token
// within it, the account number and code the platform assigns, the platform
// id and token that authorise commands and the socket, the signing key, and
// the platform's base URL. Nothing here survives the process.
//
// NetworkStatus is a bit mask of the fields still missing, 0 when commands
// can be sent: 1 signing key, 2 login source, 4 login id, 8 login token,
// 16 account number, 32 account code, 64 platform id, 128 platform token (a
// bit is set while its field is empty), so a new client reads 255.

#include <cstdint>
#include <string>
#include <string_view>

namespace Velk {

class VelkClient {
 public:
  static constexpr int32_t kMissingKey = 1;
  static constexpr int32_t kMissingFromType = 2;
  static constexpr int32_t kMissingFromId = 4;
  static constexpr int32_t kMissingFromToken = 8;
  static constexpr int32_t kMissingAutoId = 16;
  static constexpr int32_t kMissingInviteCode = 32;
  static constexpr int32_t kMissingVelkId = 64;
  static constexpr int32_t kMissingVelkToken = 128;

  VelkClient() = default;

  // Sets the session directly: the account number and code, the platform id
  // (= the account number) and token, the login source, the login token (the
  // account code when none is given) and the login id (the account number
  // when none is given).
  void init(std::string_view autoId, std::string_view inviteCode, std::string_view velkToken,
            std::string_view fromType = {}, std::string_view fromId = {}, std::string_view fromToken = {});

  const std::string& fromType() const { return fromType_; }
  const std::string& fromId() const { return fromId_; }
  const std::string& fromToken() const { return fromToken_; }
  const std::string& autoId() const { return autoId_; }
  const std::string& inviteCode() const { return inviteCode_; }
  const std::string& velkId() const { return velkId_; }
  const std::string& velkToken() const { return velkToken_; }
  const std::string& velkKey() const { return velkKey_; }

  // The platform's base URL. The setter appends "/" when the value does not
  // already end with one (an empty value included).
  const std::string& GameUrl() const { return gameUrl_; }
  void SetGameUrl(std::string_view url);

  int32_t NetworkStatus() const;

 private:
  std::string fromType_;
  std::string fromId_;
  std::string fromToken_;
  std::string autoId_;
  std::string inviteCode_;
  std::string velkId_;
  std::string velkToken_;
  std::string velkKey_;
  std::string gameUrl_;
};

}  // namespace Velk
