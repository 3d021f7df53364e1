// VelkClient's portal accounts: the "dovra" account and the portal identity.
//
// The password never travels: every "dovra" request carries its hash,
// HMAC-SHA1 (lowercase hexadecimal) of the password followed by the 40-digit
// passwordString, under the 14-character passwordHashKey. Both are settings
// of the platform's hash, set before first use; an absent password hashes as
// the empty one.
//
// Registration is a key GET with the serial number "-100" and a "register"
// POST with "-104", the same fixed numbers for every registration: each
// step is a watched exchange that takes only its own record off the time-out
// monitor, so two registrations at once each end in one callback.
//
// A portal login of the Facebook kind first runs the partner login's
// Facebook flow, which continues with the portal login of the Facebook
// identity (the source "pemmora_facebook", the Facebook id and token as
// "thirdId" and "thirdToken").
//
// The portal login is the login routine with the portal "login" object
// (the compound source, the portal id and token, the partner's "thirdId" and
// "thirdToken"). A login reply with "status" 1 is a refusal: its
// "from_type" with ThirdPartyCancel, and no auth step. Its "auth" reply is
// checked as every login's: without a platform id and token it is
// ("auth", NetworkError, the reply) and nothing is stored. After the auth
// step the source is the compound one; the id and token stay those of the
// session (but for a guest, whose become the account number and code).
//
// The portal auto-bind shows the portal's login page (PemmoraLoginPage) and
// takes its first plain-JSON result, once: a result that is not a whole
// portal identity (PemmoraPlayerLoginData) replaces nothing stored and ends
// the auto-bind with ("pemmora", PemmoraDataError, an empty object). A
// stored login type that is neither "pemmora" nor "facebook" cannot log in:
// after an error line naming the type, the login answers as for a missing
// portal identity ("pemmora", ThirdPartyCancel).
//
// No log line carries a password, its hash or a portal token.

#include "engine/Preferences.h"
#include "sdk/LoginSteps.h"
#include "sdk/PemmoraLoginPage.h"
#include "sdk/ThirdPartyLoginResultParam.h"
#include "sdk/VelkClient.h"
#include "sdk/VelkDebug.h"
#include "sdk/VelkException.h"
#include "sdk/VelkLogApi.h"
#include "sdk/VelkUtility.h"
#include "sdk/WatchedCompletion.h"
#include "sdk/WatchedExchange.h"
#include "sdk/wire/HmacSha1.h"

namespace Velk {

namespace {

using Json = VelkClient::Json;
using ResultStatus = VelkClient::ResultStatus;
using VelkCallback = VelkClient::VelkCallback;
using Watched::Exchange;
using Life = LoginSteps::Life;
constexpr auto& Lock = LoginSteps::Lock;
constexpr auto& Step = LoginSteps::Step;
constexpr auto& StepExtra = LoginSteps::StepExtra;

constexpr std::string_view kPemmoraIdKey = "PemmoraId";
constexpr std::string_view kPemmoraTokenKey = "PemmoraToken";
constexpr std::string_view kPemmoraLoginTypeKey = "PemmoraLoginType";
constexpr const char* kKeySn = "-100";
constexpr const char* kRegisterSn = "-104";

// The portal login's source for a portal login type.
std::string CompoundSource(std::string_view loginType) {
  if (loginType == "pemmora" || loginType == "facebook" || loginType == "twitter") {
    return "pemmora_" + std::string(loginType);
  }
  return std::string(loginType);
}

struct PortalArgs {
  VelkCallback callback;
  std::string fromType;  // the compound source
  std::string pemmoraId;
  std::string pemmoraToken;
  std::string thirdId;
  std::string thirdToken;
  float timeout = -1.0f;
  std::optional<Json> extraLocalData;
  std::optional<Json> loginExtra;
  std::optional<Json> authExtra;
};

}  // namespace

struct PortalFlows : LoginSteps {
  static Engine::Routine RegisterRoutine(Life life, Exchange key, Json request) {
    if (!co_await Watched::Completion(key) || !TakeKey(life, key)) co_return;
    Exchange reg;
    {
      VelkClient& client = *Lock(life);
      reg = Step(Post(client, "register", request), "register", kRegisterSn, key.timeout, key.callback,
                 key.extraLocalData);
    }
    if (!co_await Watched::Completion(reg)) co_return;
    const std::optional<Json> reply = TakeReply(life, reg);
    if (reply) Watched::Call(reg, ResultStatus::Ok, reply);
  }

  static Engine::Routine PortalLoginRoutine(Life life, Exchange key, PortalArgs args) {
    if (!co_await Watched::Completion(key) || !TakeKey(life, key)) co_return;
    Exchange login;
    {
      VelkClient& client = *Lock(life);
      std::string sn = client.serialNum.GetNext();
      Json request = Json::object();
      request["from_type"] = args.fromType;
      request["from_id"] = args.pemmoraId;
      request["from_token"] = args.pemmoraToken;
      request["thirdId"] = args.thirdId;
      request["thirdToken"] = args.thirdToken;
      request["velk_sn"] = sn;
      if (args.loginExtra) request["extra_data"] = *args.loginExtra;
      login = Step(Post(client, "login", request), "login", std::move(sn), args.timeout, args.callback,
                   args.extraLocalData);
    }
    if (!co_await Watched::Completion(login)) co_return;
    Exchange auth;
    {
      const std::optional<Json> reply = TakeReply(life, login);
      if (!reply) co_return;
      if (Wire::MemberText(*reply, "status") == "1") {
        Exchange refused = login;
        refused.velkType = Wire::MemberText(*reply, "from_type");
        Watched::Call(refused, ResultStatus::ThirdPartyCancel, std::nullopt);
        co_return;
      }
      VelkClient& client = *Lock(life);
      client.autoId_ = Wire::MemberText(*reply, "auto_id");
      client.inviteCode_ = Wire::MemberText(*reply, "invite_code");
      // A reply that names no portal identity keeps the one the login used.
      if (std::string id = Wire::MemberText(*reply, "pemmora_id"); !id.empty()) client.pemmoraId_ = std::move(id);
      if (std::string token = Wire::MemberText(*reply, "pemmora_user_token"); !token.empty()) {
        client.pemmoraToken_ = std::move(token);
      }
      std::string sn = client.serialNum.GetNext();
      Json request = Json::object();
      request["auto_id"] = client.autoId_;
      request["invite_code"] = client.inviteCode_;
      request["velk_sn"] = sn;
      if (args.authExtra) request["extra_data"] = *args.authExtra;
      auth = Step(Post(client, "auth", request), "auth", std::move(sn), args.timeout, args.callback,
                  args.extraLocalData);
    }
    if (!co_await Watched::Completion(auth)) co_return;
    const std::optional<Json> reply = TakeReply(life, auth);
    if (!reply) co_return;
    VelkClient& client = *Lock(life);
    if (!TakeAuth(client, auth, *reply)) co_return;
    client.fromType_ = args.fromType;
    if (args.fromType == "guest") {
      client.fromId_ = client.autoId_;
      client.fromToken_ = client.inviteCode_;
    }
    client.SavePlayerData();
    if (client.LoginResultParam) client.LoginResultParam->Save();
    VelkLog::API::Inst().SetUserId(client.velkId_);
    Watched::Call(auth, ResultStatus::Ok, reply);
  }
};

std::string& VelkClient::passwordString() {
  static std::string value = "b5c02e9f7a13d84c6f0b2e91a7d35c48f6e0b19d";
  return value;
}

std::string& VelkClient::passwordHashKey() {
  static std::string value = "Wb4.quillon7Rz";
  return value;
}

std::string VelkClient::buildSHA1(std::string_view data, std::string_view key) { return Wire::HmacSha1Hex(key, data); }

std::string VelkClient::PasswordHash(const std::optional<std::string>& password) {
  return buildSHA1(password.value_or(std::string()) + passwordString(), passwordHashKey());
}

void VelkClient::DovraLogin(VelkCallback callback, std::string_view gameUrl, std::string_view account,
                            const std::optional<std::string>& password, float timeout,
                            std::optional<Json> extraLocalData) {
  if (account.empty()) throw VelkException("DovraLogin fail: account is null or empty");
  if (!password) throw VelkException("DovraLogin fail: password is null");
  VelkLogin(std::move(callback), gameUrl, "dovra", account, PasswordHash(password), timeout,
            std::move(extraLocalData));
}

void VelkClient::DovraRegister(VelkCallback callback, std::string_view gameUrl, std::string_view account,
                               const std::optional<std::string>& password, float timeout,
                               std::optional<Json> extraLocalData) {
  if (timeout < 0.0f) timeout = DefaultTimeout;
  SetGameUrl(gameUrl);
  Json request = Json::object();
  request["from_type"] = "dovra";
  request["account"] = VelkUtility::StringToUTF8(account);
  request["password"] = PasswordHash(password);
  request["extra_data"] = extraLocalData ? *extraLocalData : Json();
  request["sn"] = kRegisterSn;
  Exchange key = Step(std::make_shared<VelkConnModule>(gameUrl_), "getKey", kKeySn, timeout, callback,
                      extraLocalData);
  VelkUtility::StartAsync(PortalFlows::RegisterRoutine(self_, std::move(key), std::move(request)));
}

void VelkClient::DovraChangePassword(VelkCallback callback, const std::optional<std::string>& oldPassword,
                                     const std::optional<std::string>& newPassword, std::string sn, float timeout,
                                     std::optional<Json> extraLocalData) {
  Json data = Json::object();
  data["opass"] = PasswordHash(oldPassword);
  data["npass"] = PasswordHash(newPassword);
  SendCmd("dovra", "change", std::move(data), std::move(callback), std::move(sn), timeout,
          std::move(extraLocalData));
}

void VelkClient::DovraBind(VelkCallback callback, std::string_view account,
                           const std::optional<std::string>& password, float timeout,
                           std::optional<Json> extraLocalData) {
  const std::string url = gameUrl_;
  VelkBind(std::move(callback), url, "dovra", account, PasswordHash(password), timeout, std::move(extraLocalData));
}

void VelkClient::settingPemmoraLoginInfo(std::string_view pemmoraId, std::string_view pemmoraToken,
                                         std::string_view pemmoraLoginType) {
  pemmoraId_ = pemmoraId;
  pemmoraToken_ = pemmoraToken;
  pemmoraLoginType_ = pemmoraLoginType;
  SavePemmoraPlayerData();
}

VelkClient::PemmoraPlayerLoginData VelkClient::LoadPemmoraPlayerData() {
  using Engine::Preferences;
  return {Preferences::GetString(kPemmoraIdKey), Preferences::GetString(kPemmoraTokenKey),
          Preferences::GetString(kPemmoraLoginTypeKey)};
}

void VelkClient::SavePemmoraPlayerData() const {
  using Engine::Preferences;
  Preferences::SetString(kPemmoraIdKey, pemmoraId_);
  Preferences::SetString(kPemmoraTokenKey, pemmoraToken_);
  Preferences::SetString(kPemmoraLoginTypeKey, pemmoraLoginType_);
  Preferences::Save();
}

void VelkClient::CallWithoutPortalIdentity(const VelkCallback& callback, ResultStatus status,
                                           std::string_view url) const {
  if (!callback) return;
  const Json empty = Json::object();
  callback("pemmora", status, empty, std::string(), std::make_shared<VelkConnModule>(std::string(url)), empty);
}

void VelkClient::PemmoraLogin(VelkCallback callback, std::string_view gameUrl, float timeout,
                              std::optional<Json> extraLocalData) {
  if (!callback) throw VelkException("PemmoraLogin fail: callback is null");
  if (gameUrl.empty()) throw VelkException("PemmoraLogin fail: gameUrl is null or empty");
  if (timeout < 0.0f) timeout = DefaultTimeout;
  SetGameUrl(gameUrl);
  if (pemmoraId_.empty() || pemmoraToken_.empty() || pemmoraLoginType_.empty()) {
    CallWithoutPortalIdentity(callback, ResultStatus::ThirdPartyCancel, gameUrl);
    return;
  }
  if (pemmoraLoginType_ == "pemmora") {
    const std::string id = pemmoraId_;
    const std::string token = pemmoraToken_;
    PemmoraLoginCallback(std::move(callback), gameUrl, "pemmora", id, token, -1.0f, std::nullopt);
    return;
  }
  if (pemmoraLoginType_ == "facebook") {
    // The Facebook step: the partner login's Facebook flow, through its
    // provider, continues with PemmoraLoginCallback with the source
    // "facebook" (the portal's kind of account, whatever source the provider
    // would choose for a plain login), the Facebook id and token, this
    // time-out and extra local data. Its failures are the partner login's
    // ("facebook_login", "-104"; without a provider ThirdPartyError after a
    // frame).
    const Life life = self_;
    VelkLoginOrBindScheme portal = [life](VelkCallback c, std::string_view url, std::string_view,
                                          std::string_view fromId, std::string_view fromToken, float t,
                                          std::optional<Json> x) {
      VelkClient* client = Lock(life);
      if (client == nullptr) throw VelkException("the client is gone");
      client->PemmoraLoginCallback(std::move(c), url, "facebook", fromId, fromToken, t, std::move(x));
    };
    StartProvided(MakeRequest("facebook_login", std::move(callback), gameUrl, timeout, std::move(extraLocalData),
                              std::move(portal)),
                  false);
    return;
  }
  VelkDebug::LogError("PemmoraLogin fail: unknown portal login type \"" + pemmoraLoginType_ + "\"");
  CallWithoutPortalIdentity(callback, ResultStatus::ThirdPartyCancel, gameUrl);
}

void VelkClient::PemmoraLoginCallback(VelkCallback callback, std::string_view gameUrl, std::string_view fromType,
                                      std::string_view fromId, std::string_view fromToken, float timeout,
                                      std::optional<Json> extraLocalData) {
  if (fromType.empty()) throw VelkException("PemmoraLoginCallback fail: fromType is null or empty");
  if (fromId.empty()) throw VelkException("PemmoraLoginCallback fail: fromId is null or empty");
  if (timeout < 0.0f) timeout = DefaultTimeout;

  PortalArgs args;
  args.callback = std::move(callback);
  args.fromType = CompoundSource(fromType);
  args.pemmoraId = pemmoraId_;
  args.pemmoraToken = pemmoraToken_;
  args.thirdId = fromId;
  args.thirdToken = fromToken;
  args.timeout = timeout;
  fromType_ = args.fromType;
  if (extraLocalData && extraLocalData->is_object()) {
    Json& x = *extraLocalData;
    if (!x.contains("login")) x["login"] = Json::object();
    if (!x.contains("auth")) x["auth"] = Json::object();
    args.loginExtra = StepExtra(x["login"], fromId_);
    args.authExtra = StepExtra(x["auth"], fromId_);
    x["login"] = nullptr;
  }
  args.extraLocalData = std::move(extraLocalData);

  std::string sn = serialNum.GetNext();
  SetGameUrl(gameUrl.empty() ? std::string_view(gameUrl_) : gameUrl);
  Exchange key = Step(std::make_shared<VelkConnModule>(gameUrl_), "getKey", std::move(sn), timeout, args.callback,
                      args.extraLocalData);
  VelkUtility::StartAsync(PortalFlows::PortalLoginRoutine(self_, std::move(key), std::move(args)));
}

void VelkClient::BindPemmoraInfo(VelkCallback callback, Json data, std::string, float, std::optional<Json>) {
  if (pemmoraId_.empty() || pemmoraToken_.empty() || pemmoraLoginType_.empty()) {
    CallWithoutPortalIdentity(callback, ResultStatus::PemmoraDataError, gameUrl_);
    return;
  }
  if (!data.is_object()) data = Json::object();
  data["pemmora_user_id"] = pemmoraId_;
  data["pemmora_user_token"] = pemmoraToken_;
  data["logintype"] = pemmoraLoginType_;
  SendCmd("pemlomember", "bindpemmorainfo", std::move(data), std::move(callback), std::string(), DefaultTimeout,
          std::nullopt);
}

void VelkClient::AutoBindPemmoraInfo(VelkCallback callback, std::string_view webviewUrl, const Json& thirdInfo) {
  if (!callback) throw VelkException("AutoBindPemmoraInfo fail: callback is null");
  if (webviewUrl.empty()) throw VelkException("AutoBindPemmoraInfo fail: webviewUrl is null or empty");
  for (const char* member : {"third_uid", "third_token", "third_type"}) {
    if (Wire::MemberText(thirdInfo, member).empty()) {
      throw VelkException(std::string("AutoBindPemmoraInfo fail: ") + member + " is null or empty");
    }
  }
  PemmoraLoginPage::Host* page = PemmoraLoginPage::Current();
  if (page == nullptr) {
    // Without a page nothing would ever answer the caller.
    VelkDebug::LogWarning("AutoBindPemmoraInfo: no web view shows the portal login page");
    CallWithoutPortalIdentity(callback, ResultStatus::PemmoraDataError, gameUrl_);
    return;
  }
  autopemmorabindCallback = std::move(callback);
  pemmoraThirdInfo = thirdInfo;
  const Life life = self_;
  page->Show(std::string(webviewUrl), [life](const std::optional<Json>& parsed, const std::string& raw) {
    if (VelkClient* client = Lock(life)) client->PemmoraLoginwebviewCallback(parsed, raw);
  });
}

void VelkClient::PemmoraLoginwebviewCallback(const std::optional<Json>& parsed, const std::string& raw) {
  if (parsed) return;
  if (!autopemmorabindCallback) {
    VelkDebug::LogWarning("AutoBindPemmoraInfo: a portal page result came with no auto-bind waiting");
    return;
  }
  // Taken once: a later result of the same page finds no callback.
  const VelkCallback callback = std::exchange(autopemmorabindCallback, VelkCallback());
  if (PemmoraLoginPage::Host* page = PemmoraLoginPage::Current()) page->Hide();
  const std::optional<PemmoraPlayerLoginData> result = ParsePemmoraPageResult(raw);
  if (!result) {
    VelkDebug::LogError("AutoBindPemmoraInfo fail: the portal page's result is not a portal identity");
    CallWithoutPortalIdentity(callback, ResultStatus::PemmoraDataError, gameUrl_);
    return;
  }
  pemmoraId_ = result->PemmoraId;
  pemmoraToken_ = result->PemmoraToken;
  pemmoraLoginType_ = result->PemmoraLoginType;
  SavePemmoraPlayerData();
  Json data = Json::object();
  data["third_id"] = Wire::MemberText(pemmoraThirdInfo, "third_uid");
  data["third_token"] = Wire::MemberText(pemmoraThirdInfo, "third_token");
  data["third_type"] = Wire::MemberText(pemmoraThirdInfo, "third_type");
  try {
    BindPemmoraInfo(callback, std::move(data));
  } catch (const VelkException& e) {
    // A session that cannot send commands: the caller still hears once.
    VelkDebug::LogError(std::string_view(e.what()).substr(VelkDebug::prefixStr.size() + VelkDebug::errorStr.size()));
    CallWithoutPortalIdentity(callback, ResultStatus::NetworkError, gameUrl_);
  }
}

}  // namespace Velk
