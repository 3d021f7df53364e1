#pragma once
// VelkClient: the platform client: its session identity, the signing key,
// and the signed requests to the platform's HTTP server.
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
//
// Requests. getKey fetches the signing key (a GET of the base URL; the whole
// reply is the key). SendCmd posts a "command" (it needs the whole session),
// SendDrtCmd a "drtcmd" (it needs the key only). Every body is the signed
// envelope of Wire::EncodeEnvelope; every reply is Base64 of a JSON object.
// A wrong call raises VelkException at once; otherwise the request runs as a
// routine on VelkUtility and ends in exactly one call of its callback:
//   - Timeout, from the time-out monitor, when a positive time-out passed
//     first (the late outcome is then dropped);
//   - NetworkError for a transport failure or an HTTP error status, and for
//     a reply that is not Base64 (after one error line that gives the reply's
//     length, never its text);
//   - for "command": InvalidToken for an empty reply, else Ok with the
//     reply's "cmd_data" (an empty object when absent, nothing when it is not
//     an object); the request object is the data of NetworkError and
//     InvalidToken;
//   - for "drtcmd": Ok with nothing for an empty reply, else Ok with the
//     whole reply.
// Each routine takes its own record off the monitor (never another request's
// of the same serial number). No log line carries the key, a token or a body.
//
// The routines keep what they need: the client may be destroyed while its
// requests run (a key that arrives then is dropped, the callback still runs).
// Main thread only.
//
// Logins, binding and the device identity (VelkLogin.cpp) fill the identity:
// the login source layer (fromType, fromId, fromToken) and the account layer
// (autoId and inviteCode from "login", velkId and velkToken from "auth").
// Every login routine is a key GET, "login" and "auth", each a watched
// exchange with the whole time-out, and ends in exactly one callback: the
// failing step's kind with NetworkError (or Timeout from the monitor), or
// ("auth", Ok, the reply) once the identity is complete and stored in the
// preferences ("VelkFromType", "VelkFromId", "VelkFromToken", "VelkAutoId",
// "VelkInviteCode"). An "auth" reply without a platform id and token is a
// failure, ("auth", NetworkError, the reply), and stores nothing. A resume
// (OldPlayerLogin) is the key GET and "auth" with the stored identity. The
// device login by UUID takes the device's identity from, in this order: the
// UUID argument, the device-identity file (DeviceIdentityFile, at
// androidFullPath), the stored identity when its source is a device type,
// the "UUID" preference, and the platform's ("uuid", "getid") answer; the
// file is written whenever the identity came from neither the argument nor
// the file. Without an external storage root no file is read or written.
// No log line carries a token, an invite code or a device UUID.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "sdk/PemmoraPlayerLoginData.h"
#include "sdk/SerialNumber.h"
#include "sdk/VelkConnModule.h"
#include "sdk/wire/Json.h"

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

  enum class ResultStatus : int32_t {
    Ok = 0,
    InvalidToken = 1,
    Timeout = 2,
    NetworkError = 3,
    ThirdPartyCancel = 4,
    ThirdPartyError = 5,
    PemmoraDataError = 6,
  };

  using Json = Wire::Json;
  // (velk type, status, data or nothing, serial number, the exchange, the
  // caller's extra local data or nothing)
  using VelkCallback = std::function<void(const std::string& velkType, ResultStatus status,
                                          const std::optional<Json>& velkData, const std::string& sn,
                                          const std::shared_ptr<VelkConnModule>& connModule,
                                          const std::optional<Json>& extraLocalData)>;

  class RequestMonitor;
  class ConnectionQuality;
  class VersionControl;
  // Push registration (GCM.h, GCMMonitor.h, Push.h, GCMPush.h, PemmoraPush.h).
  class GCM;
  class Push;
  class GCMPush;
  class PemmoraPush;
  class ThirdPartyLoginResultParam;

  // The kinds of Login and Bind, and the keys of Login's parameter table.
  enum class LoginType : int32_t {
    Unknown = 0,
    Facebook = 1,
    Twitter = 2,
    GooglePlus = 3,
    QQ = 4,
    WeChat = 5,
    Dovra = 6,
    Tencent = 7,
    Guest = 101,
    Device = 102,
  };
  enum class BindType : int32_t { Device = 1, Facebook = 2, Twitter = 3, QQ = 4, Dovra = 5, Tencent = 6, WeChat = 7 };
  enum class LoginParam : int32_t { dovraAccount = 0, dovraPassword = 1, deviceID = 2, tencentParams = 3, wechatIdType = 4 };
  using LoginParams = std::map<LoginParam, Json>;
  static std::string LoginTypeName(LoginType type);
  static std::string BindTypeName(BindType type);

  // The stored login identity as read back (the empty text when absent).
  struct PlayerLoginData {
    std::string FromType;
    std::string FromId;
    std::string FromToken;
    std::string AutoId;
    std::string InviteCode;
  };

  // The sources that name a device identity.
  static constexpr std::array<std::string_view, 10> DEVICE_TYPES = {
      "android", "ios", "linux", "win", "webgl", "webplayer", "osx", "iphone", "ps3", "ps4"};

  // Portal accounts: the settings of the password hash (VelkPortal.cpp).
  static std::string& passwordString();
  static std::string& passwordHashKey();

  VelkClient();
  VelkClient(const VelkClient&) = delete;
  VelkClient& operator=(const VelkClient&) = delete;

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
  const std::string& velkKey() const { return shared_->velkKey; }

  // The platform's base URL. The setter appends "/" when the value does not
  // already end with one (an empty value included).
  const std::string& GameUrl() const { return gameUrl_; }
  void SetGameUrl(std::string_view url);

  int32_t NetworkStatus() const;

  // Seconds; -1: none. A negative time-out given to a request means this.
  float DefaultTimeout = -1.0f;
  // The headers of every POST, in this order.
  VelkConnModule::HeaderTable jsonHeader{{"Content-type", "multipart/form-data"}, {"Accept", "text/plain"}};
  SerialNumber serialNum;

  void SetDefaultCmdCallback(std::string_view cmdId, std::string_view cmdName, VelkCallback callback);

  void getKey(VelkCallback callback, std::string_view gameUrl, std::string sn = {}, float timeout = -1.0f,
              std::optional<Json> extraLocalData = std::nullopt);
  void SendCmd(std::string_view cmdId, std::string_view cmdName, Json cmdData, VelkCallback callback = {},
               std::string sn = {}, float timeout = -1.0f, std::optional<Json> extraLocalData = std::nullopt,
               std::optional<Json> extraData = std::nullopt);
  void SendDrtCmd(std::string_view cmdId, std::string_view cmdName, Json cmdData, VelkCallback callback = {},
                  std::string sn = {}, float timeout = -1.0f, std::optional<Json> extraLocalData = std::nullopt,
                  std::optional<Json> extraData = std::nullopt);

  // The envelope body text of the request object; VelkException
  // "buildVelkSign fail: no velkKey" without a key.
  std::string encodeRequest(const Json& request) const;
  std::string buildVelkSign(std::string_view data) const;
  // The JSON object of a reply text; a Base64 text that is not a JSON object
  // gives an empty object; a text that is not Base64 raises VelkException
  // with the reason and the reply's length.
  static Json decodeRequest(std::string_view reply);

  // The result of a finished exchange's reply text for "command" (drt
  // false) or "drtcmd": the status and the data passed, the request object
  // standing in for the data where the request object is passed (usesRequest).
  // A reply that does not decode writes its one error line here.
  struct ReplyResult {
    ResultStatus status = ResultStatus::Ok;
    std::optional<Json> data;
    bool usesRequest = false;
    bool decoded = false;
  };
  static ReplyResult CommandReply(std::string_view reply, bool drt);

  // ---- Logins, binding and the device identity (VelkLogin.cpp) ----

  // The device-identity file: whether the next device login writes it, its
  // folder, name and path, and its cipher key (8 ASCII characters).
  bool SaveToFile = false;
  std::string androidDir;
  std::string androidFileName;
  std::string androidFullPath;
  std::string encryptKey;
  // The cipher key of the file when no "encryptKey" preference names one: a
  // setting, "m3kq8vzt" unless changed before use; files already written
  // need it.
  static std::string& DefaultEncryptKey();
  // The ASCII bytes of the cipher key in use, shared by all clients: the
  // default key at first use, then the key of the latest UUIDLogin.
  static std::string& bytes();
  // The external storage root through the platform bridge; the empty text
  // when it has none or the call fails.
  static std::string getAndroidRootPath();

  // The partner profile of the last partner login; none until one fills it.
  std::shared_ptr<ThirdPartyLoginResultParam> LoginResultParam;

  // Checks (VelkException "VelkLogin fail: ..." for no callback, an empty
  // base URL, source or id, an empty token unless the source or the id is
  // "guest"), then starts the login routine.
  void VelkLogin(VelkCallback callback, std::string_view gameUrl, std::string_view fromType, std::string_view fromId,
                 std::string_view fromToken, float timeout = -1.0f, std::optional<Json> extraLocalData = std::nullopt);
  // Puts the loose values into the table under dovraAccount, dovraPassword,
  // deviceID and tencentParams, then dispatches by kind (the table form).
  void Login(VelkCallback callback, std::string_view gameUrl, LoginType loginType, float timeout = -1.0f,
             std::optional<Json> extraLocalData = std::nullopt, std::string_view dovraAccount = {},
             std::string_view dovraPassword = {}, std::string_view deviceID = {},
             std::optional<Json> tencentParams = std::nullopt, LoginParams kargs = {});
  void Login(VelkCallback callback, std::string_view gameUrl, LoginType loginType, const LoginParams& params,
             float timeout, std::optional<Json> extraLocalData);
  void GuestLogin(VelkCallback callback, std::string_view gameUrl, float timeout = -1.0f,
                  std::optional<Json> extraLocalData = std::nullopt);
  // Source "android" with the device id (VelkUtility::MacIDFV when empty) as
  // both id and token.
  void DeviceLogin(VelkCallback callback, std::string_view gameUrl, float timeout = -1.0f,
                   std::optional<Json> extraLocalData = std::nullopt, std::string_view deviceId = {});
  // The device login by UUID; ends in exactly one callback.
  void UUIDLogin(Json infoForUUID, VelkCallback callback, std::string_view gameUrl, float timeout = -1.0f,
                 std::optional<Json> extraLocalData = std::nullopt, std::optional<Json> extraDataForUUID = std::nullopt,
                 std::string_view uuid = {});
  // The resume from the stored identity: a key GET and "auth".
  void OldPlayerLogin(VelkCallback callback, std::string_view gameUrl, float timeout = -1.0f,
                      std::optional<Json> extraLocalData = std::nullopt);
  bool IsNewPlayer() const;
  PlayerLoginData LoadPlayerData() const;
  void SavePlayerData() const;
  // Binds a further identity to the account of the session ("bind").
  void VelkBind(VelkCallback callback, std::string_view noUseGameUrl, std::string_view newFromType,
                std::string_view newFromId, std::string_view newFromToken, float timeout = -1.0f,
                std::optional<Json> extraLocalData = std::nullopt);
  void DeviceBind(VelkCallback callback, float timeout = -1.0f, std::optional<Json> extraLocalData = std::nullopt);
  void Bind(VelkCallback callback, BindType bindType, float timeout = -1.0f,
            std::optional<Json> extraLocalData = std::nullopt, std::string_view account = {},
            std::string_view password = {});
  void Logout();
  // Clears the login source layer, autoId and inviteCode (and the portal
  // identity in memory) and stores the empty identity; the key and the
  // platform id and token stay in memory.
  void VelkLogout();
  // Twitter login
  // Sets "VelkTwitterLoggedIn" to 0: the next authorisation page forces the
  // partner's sign-in.
  void twitterLogout();

  // ---- Portal accounts (VelkPortal.cpp) ----
  // The "dovra" account (a name and a password, sent as its hash only) and
  // the portal identity (id, token and login type from the portal's login
  // page, kept in the preferences "PemmoraId", "PemmoraToken",
  // "PemmoraLoginType").
  using PemmoraPlayerLoginData = Velk::PemmoraPlayerLoginData;
  const std::string& pemmoraId() const { return pemmoraId_; }
  const std::string& pemmoraToken() const { return pemmoraToken_; }
  const std::string& pemmoraLoginType() const { return pemmoraLoginType_; }
  // The lowercase hexadecimal HMAC-SHA1 of the data under the key.
  static std::string buildSHA1(std::string_view data, std::string_view key);
  // The password as sent: buildSHA1(password + passwordString,
  // passwordHashKey); an absent password hashes as the empty one.
  static std::string PasswordHash(const std::optional<std::string>& password);
  void DovraLogin(VelkCallback callback, std::string_view gameUrl, std::string_view account,
                  const std::optional<std::string>& password, float timeout = -1.0f,
                  std::optional<Json> extraLocalData = std::nullopt);
  void DovraRegister(VelkCallback callback, std::string_view gameUrl, std::string_view account,
                     const std::optional<std::string>& password, float timeout = -1.0f,
                     std::optional<Json> extraLocalData = std::nullopt);
  void DovraChangePassword(VelkCallback callback, const std::optional<std::string>& oldPassword,
                           const std::optional<std::string>& newPassword, std::string sn = {}, float timeout = -1.0f,
                           std::optional<Json> extraLocalData = std::nullopt);
  void DovraBind(VelkCallback callback, std::string_view account, const std::optional<std::string>& password,
                 float timeout = -1.0f, std::optional<Json> extraLocalData = std::nullopt);
  void settingPemmoraLoginInfo(std::string_view pemmoraId, std::string_view pemmoraToken,
                               std::string_view pemmoraLoginType);
  void PemmoraLogin(VelkCallback callback, std::string_view gameUrl, float timeout = -1.0f,
                    std::optional<Json> extraLocalData = std::nullopt);
  void PemmoraLoginCallback(VelkCallback callback, std::string_view gameUrl, std::string_view fromType,
                            std::string_view fromId, std::string_view fromToken, float timeout = -1.0f,
                            std::optional<Json> extraLocalData = std::nullopt);
  // The serial number, time-out and extra local data are not used: the
  // bind is a command with a new serial number and the default time-out.
  void BindPemmoraInfo(VelkCallback callback, Json data, std::string sn = {}, float timeout = -1.0f,
                       std::optional<Json> extraLocalData = std::nullopt);
  void AutoBindPemmoraInfo(VelkCallback callback, std::string_view webviewUrl, const Json& thirdInfo);
  // The portal page's result: parsed data (a Base64 message) is not its
  // result; the raw text is, once per AutoBindPemmoraInfo.
  void PemmoraLoginwebviewCallback(const std::optional<Json>& parsed, const std::string& raw);
  static PemmoraPlayerLoginData LoadPemmoraPlayerData();
  void SavePemmoraPlayerData() const;

  // Partner logins (VelkPartnerLogin.cpp; the records in PartnerLoginParams.h).
  class ThirdPartyLoginInputParam;
  class FacebookLoginParam;
  class TwitterLoginParam;
  class QQLoginParam;
  class TencentLoginParam;
  class WeChatLoginParam;
  class QQLoginMonitor;
  class WeChatLoginMonitor;
  class PartnerLoginProvider;
  // The continuation of a partner flow once its identity is complete:
  // (callback, base URL, login source, partner id, partner token, time-out,
  // extra local data); VelkLogin or VelkBind.
  using VelkLoginOrBindScheme =
      std::function<void(VelkCallback callback, std::string_view gameUrl, std::string_view fromType,
                         std::string_view fromId, std::string_view fromToken, float timeout,
                         std::optional<Json> extraLocalData)>;
  VelkLoginOrBindScheme LoginScheme();
  VelkLoginOrBindScheme BindScheme();
  // The request of the latest partner flow (an ended one at first).
  std::shared_ptr<ThirdPartyLoginInputParam> lastThirdPartyLoginInputParameter = NewInputParam();
  std::shared_ptr<FacebookLoginParam> facebookParam;
  std::shared_ptr<TwitterLoginParam> twitterParam;
  std::shared_ptr<QQLoginParam> QQParam;
  std::shared_ptr<TencentLoginParam> TencentParam;
  std::shared_ptr<WeChatLoginParam> wechatParam;
  // The providers of the partners that have no plug-in here; none at first.
  std::shared_ptr<PartnerLoginProvider> facebookProvider;
  std::shared_ptr<PartnerLoginProvider> wechatProvider;
  void QQLogin(VelkCallback callback, std::string_view gameUrl, float timeout = -1.0f,
               std::optional<Json> extraLocalData = std::nullopt);
  void QQBind(VelkCallback callback, float timeout = -1.0f, std::optional<Json> extraLocalData = std::nullopt);
  void TencentLogin(VelkCallback callback, std::string_view gameUrl, const Json& tencentParams,
                    float timeout = -1.0f, std::optional<Json> extraLocalData = std::nullopt);
  void WeChatLogin(VelkCallback callback, std::string_view gameUrl, float timeout = -1.0f,
                   std::optional<Json> extraLocalData = std::nullopt, const LoginParams& kargs = {});
  void WeChatBind(VelkCallback callback, float timeout = -1.0f, std::optional<Json> extraLocalData = std::nullopt);
  void FacebookLogin(VelkCallback callback, std::string_view gameUrl, float timeout = -1.0f,
                     std::optional<Json> extraLocalData = std::nullopt);
  void FacebookBind(VelkCallback callback, float timeout = -1.0f, std::optional<Json> extraLocalData = std::nullopt);
  // Twitter login: the OAuth flow of VelkTwitterLogin on the app's web-view
  // activity, the consumer from "login.cfg".
  void TwitterLogin(VelkCallback callback, std::string_view gameUrl, float timeout = -1.0f,
                    std::optional<Json> extraLocalData = std::nullopt);
  void TwitterBind(VelkCallback callback, float timeout = -1.0f, std::optional<Json> extraLocalData = std::nullopt);
  void QQLogout();
  void WeChatShareWebSite(std::string_view appID, std::string_view url, std::string_view title,
                          std::string_view desc, std::string_view iconName, int32_t type);
  // Makes the request the latest one and ends the flow still waiting, whose
  // caller hears ThirdPartyCancel; the new flow then waits.
  void BeginPartnerFlow(const std::shared_ptr<ThirdPartyLoginInputParam>& request);

 private:
  friend struct LoginSteps;
  friend struct LoginFlows;
  // The partner kinds of Login, Bind and Logout: false for a kind with no
  // partner login here, which is then reported as unknown.
  bool PartnerLogin(VelkCallback& callback, std::string_view gameUrl, LoginType loginType, const LoginParams& params,
                    float timeout, std::optional<Json>& extraLocalData);
  bool PartnerBind(VelkCallback& callback, BindType bindType, float timeout, std::optional<Json>& extraLocalData);
  void PartnerLogout();
  void LoadUUID();
  void LoadUUIDFromPlayerPref();
  void SaveUUID();
  void VelkUUIDLogin(VelkCallback callback, float timeout, std::optional<Json> extraLocalData);
  // Portal accounts: the routines, and the answer of a missing or unusable
  // portal identity (the kind "pemmora", empty data and serial number, an
  // exchange that is never sent).
  friend struct PortalFlows;
  void CallWithoutPortalIdentity(const VelkCallback& callback, ResultStatus status, std::string_view url) const;
  // Partner logins
  static std::shared_ptr<ThirdPartyLoginInputParam> NewInputParam();
  std::shared_ptr<ThirdPartyLoginInputParam> MakeRequest(std::string velkType, VelkCallback callback,
                                                         std::string_view gameUrl, float timeout,
                                                         std::optional<Json> extraLocalData,
                                                         VelkLoginOrBindScheme loginOrBind);
  void StartQQ(const std::shared_ptr<ThirdPartyLoginInputParam>& request);
  void StartProvided(const std::shared_ptr<ThirdPartyLoginInputParam>& request, bool wechat);
  // Twitter login
  void StartTwitter(const std::shared_ptr<ThirdPartyLoginInputParam>& request);
  std::shared_ptr<ThirdPartyLoginInputParam> waitingPartnerFlow_;
  bool hasQQPlugin_ = false;
  uint64_t qqPluginGeneration_ = 0;

  // What outlives the client for its running routines.
  struct Shared {
    std::string velkKey;
  };
  enum class Path { Command, Drtcmd };
  void Send(Path path, std::string_view cmdId, std::string_view cmdName, Json cmdData, VelkCallback callback,
            std::string sn, float timeout, std::optional<Json> extraLocalData, std::optional<Json> extraData);

  std::string fromType_;
  std::string fromId_;
  std::string fromToken_;
  std::string autoId_;
  std::string inviteCode_;
  std::string velkId_;
  std::string velkToken_;
  std::string gameUrl_;
  std::shared_ptr<Shared> shared_;
  // The login routines' way to the client: it expires with the client.
  std::shared_ptr<VelkClient*> self_ = std::make_shared<VelkClient*>(this);
  std::map<std::pair<std::string, std::string>, VelkCallback> defaultCmdCallbacks_;
  // Portal accounts: the portal identity, and what the auto-bind keeps
  // until the page's result (the callback is taken with the result).
  std::string pemmoraId_;
  std::string pemmoraToken_;
  std::string pemmoraLoginType_;
  VelkCallback autopemmorabindCallback;
  Json pemmoraThirdInfo;
};

}  // namespace Velk
