// VelkClient's logins, binding and device identity.
//
// The login routine is three watched steps, each with its own serial number
// and the whole time-out: the key GET ("getKey"), "login" {from_type,
// from_id, from_token, velk_sn, extra_data?} giving auto_id and invite_code,
// and "auth" {auto_id, invite_code, velk_sn, extra_data?} giving velk_id and
// velk_token. Reply members are read as texts (a number gives its decimal
// text, an absent member the empty text). A failed step calls back its kind
// with NetworkError and nothing; a reply that is not Base64 counts as failed
// (after its one error line). The account layer from "login" stays even
// when "auth" fails. Only an "auth" reply with both a platform id and token
// completes the login: the source layer is set (a guest's id and token
// become its account number and code), the identity is stored, the partner
// profile saved, the analytics user id set, and ("auth", Ok, the reply)
// called back; any other "auth" reply is ("auth", NetworkError, the reply)
// with nothing stored, since commands could not be sent with it.
//
// A key GET that answers an empty key ends the routine as a failed key
// step: nothing could be signed with it.
//
// Extra local data: its "login" and "auth" objects, when not empty, travel
// as "extra_data" of their step with "OpenID" (the source id) added; an
// absent one is added as an empty object, and "login" is then set to null
// in the data handed back to the callbacks.
//
// The device login by UUID (UUIDLogin) ends in exactly one callback: the
// login's, or ("getKey", NetworkError or Timeout) when the key step fails,
// ("drtcmd", NetworkError) when the UUID step fails (after the line
// "guestLoginCallback callback: ..." with the exchange's error text) or
// answers an empty UUID (after an error line), ("drtcmd", Timeout) when it
// times out. The UUID step's reply text is Base64 of a JSON string: the UUID
// is its decoded text without the quotes.
//
// The routines reach the client through a weak reference: when the client
// is gone at the end of a step, the step's kind is called back with
// NetworkError and the routine ends.

#include <algorithm>
#include <filesystem>

#include "engine/Log.h"
#include "engine/PlatformBridge.h"
#include "engine/Preferences.h"
#include "sdk/DeviceIdentityFile.h"
#include "sdk/LoginSteps.h"
#include "sdk/ThirdPartyLoginResultParam.h"
#include "sdk/VelkClient.h"
#include "sdk/VelkDebug.h"
#include "sdk/VelkException.h"
#include "sdk/VelkLogApi.h"
#include "sdk/VelkUtility.h"
#include "sdk/WatchedCompletion.h"
#include "sdk/WatchedExchange.h"
#include "sdk/wire/Base64.h"

namespace Velk {

namespace {

using Json = VelkClient::Json;
using ResultStatus = VelkClient::ResultStatus;
using VelkCallback = VelkClient::VelkCallback;
using Watched::Exchange;
using Life = LoginSteps::Life;
constexpr auto& Step = LoginSteps::Step;
constexpr auto& StepExtra = LoginSteps::StepExtra;

constexpr std::string_view kFromTypeKey = "VelkFromType";
constexpr std::string_view kFromIdKey = "VelkFromId";
constexpr std::string_view kFromTokenKey = "VelkFromToken";
constexpr std::string_view kAutoIdKey = "VelkAutoId";
constexpr std::string_view kInviteCodeKey = "VelkInviteCode";
constexpr std::string_view kUuidKey = "UUID";
constexpr std::string_view kAndroidDirKey = "androidDir";
constexpr std::string_view kAndroidFileNameKey = "androidFileName";
constexpr std::string_view kEncryptKeyKey = "encryptKey";
constexpr std::string_view kFolderName = "Velk";
constexpr std::string_view kFileName = "VelkData.dat";

// What the login routine carries from its start to its one callback.
struct LoginArgs {
  VelkCallback callback;
  std::string fromType;
  std::string fromId;
  std::string fromToken;
  float timeout = -1.0f;
  std::optional<Json> extraLocalData;
  std::optional<Json> loginExtra;
  std::optional<Json> authExtra;
};

}  // namespace

// The routines, with the client's private fields at hand.
struct LoginFlows : LoginSteps {
  static Engine::Routine LoginRoutine(Life life, Exchange key, LoginArgs args) {
    if (!co_await Watched::Completion(key) || !TakeKey(life, key)) co_return;
    Exchange login;
    {
      VelkClient& client = *Lock(life);
      std::string sn = client.serialNum.GetNext();
      Json request = Json::object();
      request["from_type"] = args.fromType;
      request["from_id"] = args.fromId;
      request["from_token"] = args.fromToken;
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
      VelkClient& client = *Lock(life);
      client.autoId_ = Wire::MemberText(*reply, "auto_id");
      client.inviteCode_ = Wire::MemberText(*reply, "invite_code");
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
    client.fromId_ = args.fromId;
    client.fromToken_ = args.fromToken;
    if (args.fromType == "guest") {
      client.fromId_ = client.autoId_;
      client.fromToken_ = client.inviteCode_;
    }
    client.SavePlayerData();
    if (client.LoginResultParam) client.LoginResultParam->Save();
    VelkLog::API::Inst().SetUserId(client.velkId_);
    Watched::Call(auth, ResultStatus::Ok, reply);
  }

  static Engine::Routine ResumeRoutine(Life life, Exchange key, float timeout) {
    if (!co_await Watched::Completion(key) || !TakeKey(life, key)) co_return;
    Exchange auth;
    {
      VelkClient& client = *Lock(life);
      const VelkClient::PlayerLoginData stored = client.LoadPlayerData();
      client.autoId_ = stored.AutoId;
      client.inviteCode_ = stored.InviteCode;
      client.fromType_ = stored.FromType;
      client.fromId_ = stored.FromId;
      client.fromToken_ = stored.FromToken;
      std::string sn = client.serialNum.GetNext();
      Json request = Json::object();
      request["auto_id"] = client.autoId_;
      request["invite_code"] = client.inviteCode_;
      request["velk_sn"] = sn;
      auth = Step(Post(client, "auth", request), "auth", std::move(sn), timeout, key.callback, key.extraLocalData);
    }
    if (!co_await Watched::Completion(auth)) co_return;
    const std::optional<Json> reply = TakeReply(life, auth);
    if (!reply) co_return;
    VelkClient& client = *Lock(life);
    if (!TakeAuth(client, auth, *reply)) co_return;
    client.LoginResultParam = std::make_shared<VelkClient::ThirdPartyLoginResultParam>(true);
    Watched::Call(auth, ResultStatus::Ok, reply);
  }

  static Engine::Routine BindRoutine(Life life, Exchange bind, std::string fromType, std::string fromId,
                                     std::string fromToken) {
    if (!co_await Watched::Completion(bind)) co_return;
    const std::optional<Json> reply = TakeReply(life, bind);
    if (!reply) co_return;
    VelkClient& client = *Lock(life);
    std::string autoId = Wire::MemberText(*reply, "auto_id");
    std::string inviteCode = Wire::MemberText(*reply, "invite_code");
    if (!autoId.empty() && !inviteCode.empty()) {
      client.autoId_ = std::move(autoId);
      client.inviteCode_ = std::move(inviteCode);
      client.fromType_ = std::move(fromType);
      client.fromId_ = std::move(fromId);
      client.fromToken_ = std::move(fromToken);
      client.SavePlayerData();
    }
    Watched::Call(bind, ResultStatus::Ok, reply);
  }

  // The key step (when the client has no key) and the UUID step of a device
  // login by UUID, then the login itself.
  static Engine::Routine UuidRoutine(Life life, Json info, VelkCallback callback, float timeout,
                                     std::optional<Json> extraLocalData, std::optional<Json> extraDataForUUID) {
    VelkClient* client = Lock(life);
    if (client->velkKey().empty()) {
      // The key step's result reaches the caller only when no key came.
      const VelkCallback keyCallback = [life, callback](const std::string&, ResultStatus status,
                                                        const std::optional<Json>&, const std::string& sn,
                                                        const std::shared_ptr<VelkConnModule>& conn,
                                                        const std::optional<Json>& extra) {
        const VelkClient* owner = Lock(life);
        if (owner != nullptr && !owner->velkKey().empty()) return;
        callback("getKey", status == ResultStatus::Ok ? ResultStatus::NetworkError : status, std::nullopt, sn, conn,
                 extra);
      };
      Exchange key = Step(std::make_shared<VelkConnModule>(client->gameUrl_), "getKey", client->serialNum.GetNext(),
                          timeout, keyCallback, extraLocalData);
      if (!co_await Watched::Completion(key)) co_return;
      client = Lock(life);
      if (key.conn->error().empty() && client != nullptr) client->shared_->velkKey = key.conn->text();
      Watched::Call(key, key.conn->error().empty() ? ResultStatus::Ok : ResultStatus::NetworkError, std::nullopt);
      if (client == nullptr || client->velkKey().empty()) co_return;
    }

    Exchange uuid;
    {
      std::string sn = client->serialNum.GetNext();
      Json request = Json::object();
      request["cmd_id"] = "uuid";
      request["cmd_name"] = "getid";
      request["cmd_data"] = std::move(info);
      request["cmd_sn"] = sn;
      if (extraDataForUUID) request["extra"] = std::move(*extraDataForUUID);
      // The monitor's Timeout carries no data: the request holds the device's
      // information.
      uuid = Step(Post(*client, "drtcmd", request), "drtcmd", std::move(sn), timeout, callback, extraLocalData);
    }
    Watched::StartRecording();
    {
      const bool goesOn = co_await Watched::Completion(uuid);
      Watched::EndRecording();
      if (!goesOn) co_return;
    }
    const bool failed = !uuid.conn->error().empty() ||
                        VelkClient::CommandReply(uuid.conn->text(), true).status != ResultStatus::Ok;
    if (failed) {
      VelkDebug::LogError("guestLoginCallback callback: velkType=drtcmd velkStatus=NetworkError error=" +
                          uuid.conn->error());
      Watched::Call(uuid, ResultStatus::NetworkError, std::nullopt);
      co_return;
    }
    std::string text = VelkUtility::StringToUTF8(Wire::TryBase64Decode(uuid.conn->text()).value_or(""));
    text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    client = Lock(life);
    if (text.empty() || client == nullptr) {
      VelkDebug::LogError("UUIDLogin fail: the platform gave no UUID");
      Watched::Call(uuid, ResultStatus::NetworkError, std::nullopt);
      co_return;
    }
    client->fromId_ = text;
    client->fromToken_ = text;
    Engine::Preferences::SetString(kUuidKey, text);
    Engine::Preferences::Save();
    try {
      client->VelkUUIDLogin(callback, timeout, std::move(extraLocalData));
    } catch (const VelkException& e) {
      Engine::Log::Error(e.what());
      Watched::Call(uuid, ResultStatus::NetworkError, std::nullopt);
    }
  }
};

std::string VelkClient::LoginTypeName(LoginType type) {
  switch (type) {
    case LoginType::Unknown: return "Unknown";
    case LoginType::Facebook: return "Facebook";
    case LoginType::Twitter: return "Twitter";
    case LoginType::GooglePlus: return "GooglePlus";
    case LoginType::QQ: return "QQ";
    case LoginType::WeChat: return "WeChat";
    case LoginType::Dovra: return "Dovra";
    case LoginType::Tencent: return "Tencent";
    case LoginType::Guest: return "Guest";
    case LoginType::Device: return "Device";
  }
  return std::to_string(static_cast<int32_t>(type));
}

std::string VelkClient::BindTypeName(BindType type) {
  switch (type) {
    case BindType::Device: return "Device";
    case BindType::Facebook: return "Facebook";
    case BindType::Twitter: return "Twitter";
    case BindType::QQ: return "QQ";
    case BindType::Dovra: return "Dovra";
    case BindType::Tencent: return "Tencent";
    case BindType::WeChat: return "WeChat";
  }
  return std::to_string(static_cast<int32_t>(type));
}

std::string& VelkClient::DefaultEncryptKey() {
  static std::string key = "m3kq8vzt";
  return key;
}

std::string& VelkClient::bytes() {
  static std::string key = DefaultEncryptKey();
  return key;
}

std::string VelkClient::getAndroidRootPath() {
  try {
    return Engine::PlatformBridge::Current().getAndroidRootPath();
  } catch (const Engine::PlatformCallError&) {
    return {};
  }
}

void VelkClient::VelkLogin(VelkCallback callback, std::string_view gameUrl, std::string_view fromType,
                           std::string_view fromId, std::string_view fromToken, float timeout,
                           std::optional<Json> extraLocalData) {
  if (!callback) throw VelkException("VelkLogin fail: callback is null");
  if (gameUrl.empty()) throw VelkException("VelkLogin fail: gameUrl is null or empty");
  if (fromType.empty()) throw VelkException("VelkLogin fail: fromType is null or empty");
  if (fromId.empty()) throw VelkException("VelkLogin fail: fromId is null or empty");
  if (fromToken.empty() && fromType != "guest" && fromId != "guest") {
    throw VelkException("VelkLogin fail: fromToken is null or empty");
  }
  if (timeout < 0.0f) timeout = DefaultTimeout;

  LoginArgs args;
  args.callback = std::move(callback);
  args.fromType = fromType;
  args.fromId = fromId;
  args.fromToken = fromToken;
  args.timeout = timeout;
  if (extraLocalData && extraLocalData->is_object()) {
    Json& x = *extraLocalData;
    if (!x.contains("login")) x["login"] = Json::object();
    if (!x.contains("auth")) x["auth"] = Json::object();
    args.loginExtra = StepExtra(x["login"], fromId);
    args.authExtra = StepExtra(x["auth"], fromId);
    x["login"] = nullptr;
  }
  args.extraLocalData = std::move(extraLocalData);

  std::string sn = serialNum.GetNext();
  SetGameUrl(gameUrl);
  Exchange key = Step(std::make_shared<VelkConnModule>(gameUrl_), "getKey", std::move(sn), timeout, args.callback,
                      args.extraLocalData);
  VelkUtility::StartAsync(LoginFlows::LoginRoutine(self_, std::move(key), std::move(args)));
}

void VelkClient::Login(VelkCallback callback, std::string_view gameUrl, LoginType loginType, float timeout,
                       std::optional<Json> extraLocalData, std::string_view dovraAccount,
                       std::string_view dovraPassword, std::string_view deviceID, std::optional<Json> tencentParams,
                       LoginParams kargs) {
  kargs[LoginParam::dovraAccount] = std::string(dovraAccount);
  kargs[LoginParam::dovraPassword] = std::string(dovraPassword);
  kargs[LoginParam::deviceID] = std::string(deviceID);
  kargs[LoginParam::tencentParams] = tencentParams ? std::move(*tencentParams) : Json();
  Login(std::move(callback), gameUrl, loginType, kargs, timeout, std::move(extraLocalData));
}

void VelkClient::Login(VelkCallback callback, std::string_view gameUrl, LoginType loginType,
                       const LoginParams& params, float timeout, std::optional<Json> extraLocalData) {
  const auto text = [&params](LoginParam key) {
    const auto found = params.find(key);
    return found != params.end() && found->second.is_string() ? found->second.get<std::string>() : std::string();
  };
  switch (loginType) {
    case LoginType::Guest:
      GuestLogin(std::move(callback), gameUrl, timeout, std::move(extraLocalData));
      return;
    case LoginType::Device:
      DeviceLogin(std::move(callback), gameUrl, timeout, std::move(extraLocalData), text(LoginParam::deviceID));
      return;
    // Portal accounts: an absent password stays absent for DovraLogin's check.
    case LoginType::Dovra: {
      const auto password = params.find(LoginParam::dovraPassword);
      DovraLogin(std::move(callback), gameUrl, text(LoginParam::dovraAccount),
                 password != params.end() && password->second.is_string()
                     ? std::optional<std::string>(password->second.get<std::string>())
                     : std::nullopt,
                 timeout, std::move(extraLocalData));
      return;
    }
    default:
      if (PartnerLogin(callback, gameUrl, loginType, params, timeout, extraLocalData)) return;
      VelkDebug::LogError("Unknown loginType: " + LoginTypeName(loginType));
  }
}

// The partner kinds (PartnerLogin, PartnerBind, PartnerLogout) live in
// VelkPartnerLogin.cpp.

void VelkClient::GuestLogin(VelkCallback callback, std::string_view gameUrl, float timeout,
                            std::optional<Json> extraLocalData) {
  const PlayerLoginData stored = LoadPlayerData();
  if (stored.FromType == "guest" && !stored.FromId.empty() && !stored.FromToken.empty()) {
    VelkLogin(std::move(callback), gameUrl, "guest", stored.FromId, stored.FromToken, timeout,
              std::move(extraLocalData));
  } else {
    VelkLogin(std::move(callback), gameUrl, "guest", "guest", "guest", timeout, std::move(extraLocalData));
  }
}

void VelkClient::DeviceLogin(VelkCallback callback, std::string_view gameUrl, float timeout,
                             std::optional<Json> extraLocalData, std::string_view deviceId) {
  const std::string id = deviceId.empty() ? VelkUtility::MacIDFV() : std::string(deviceId);
  VelkLogin(std::move(callback), gameUrl, "android", id, id, timeout, std::move(extraLocalData));
}

void VelkClient::UUIDLogin(Json infoForUUID, VelkCallback callback, std::string_view gameUrl, float timeout,
                           std::optional<Json> extraLocalData, std::optional<Json> extraDataForUUID,
                           std::string_view uuid) {
  // The login's own checks, before any request, so that the routine cannot
  // end in them later.
  if (!callback) throw VelkException("VelkLogin fail: callback is null");
  if (gameUrl.empty()) throw VelkException("VelkLogin fail: gameUrl is null or empty");

  fromType_.clear();
  fromToken_.clear();
  fromId_.clear();
  androidDir = Engine::Preferences::GetString(kAndroidDirKey);
  if (androidDir.empty()) {
    const std::string root = getAndroidRootPath();
    if (!root.empty()) androidDir = (std::filesystem::path(root) / kFolderName).string();
  }
  androidFileName = Engine::Preferences::GetString(kAndroidFileNameKey);
  if (androidFileName.empty()) androidFileName = kFileName;
  // Without an absolute folder there is no file: a relative path would
  // depend on the working directory.
  const bool hasFolder = !androidDir.empty() && std::filesystem::path(androidDir).is_absolute();
  androidFullPath = hasFolder ? (std::filesystem::path(androidDir) / androidFileName).string() : std::string();
  encryptKey = Engine::Preferences::GetString(kEncryptKeyKey);
  if (encryptKey.empty()) encryptKey = DefaultEncryptKey();
  bytes() = encryptKey;

  if (hasFolder) {
    std::error_code ec;
    std::filesystem::create_directories(androidDir, ec);
  }
  SetGameUrl(gameUrl);
  if (uuid.empty()) {
    SaveToFile = true;
    LoadUUID();
  } else {
    SaveToFile = false;
    fromId_ = uuid;
    fromToken_ = uuid;
  }
  fromType_ = "android";
  if (!fromId_.empty()) {
    VelkUUIDLogin(std::move(callback), timeout, std::move(extraLocalData));
    return;
  }
  VelkUtility::StartAsync(LoginFlows::UuidRoutine(self_, std::move(infoForUUID), std::move(callback), timeout,
                                                  std::move(extraLocalData), std::move(extraDataForUUID)));
}

void VelkClient::LoadUUID() {
  if (!androidFullPath.empty()) {
    const std::optional<std::string> uuid = DeviceIdentityFile::Read(androidFullPath, bytes());
    if (uuid) {
      fromId_ = *uuid;
      fromToken_ = *uuid;
      SaveToFile = false;
      return;
    }
  }
  LoadUUIDFromPlayerPref();
}

void VelkClient::LoadUUIDFromPlayerPref() {
  const PlayerLoginData stored = LoadPlayerData();
  const bool deviceSource = std::any_of(DEVICE_TYPES.begin(), DEVICE_TYPES.end(), [&](std::string_view type) {
    return type.find(stored.FromType) != std::string_view::npos;
  });
  if (deviceSource) {
    fromType_ = stored.FromType;
    fromId_ = stored.FromId;
    fromToken_ = stored.FromToken;
  }
  if (fromId_.empty()) {
    fromId_ = Engine::Preferences::GetString(kUuidKey);
    fromToken_ = fromId_;
  }
}

void VelkClient::SaveUUID() {
  if (androidFullPath.empty()) return;
  DeviceIdentityFile::Write(androidFullPath, fromId_, bytes());
}

void VelkClient::VelkUUIDLogin(VelkCallback callback, float timeout, std::optional<Json> extraLocalData) {
  if (SaveToFile) SaveUUID();
  const std::string url = gameUrl_;
  VelkLogin(std::move(callback), url, fromType_, fromId_, fromToken_, timeout, std::move(extraLocalData));
}

void VelkClient::OldPlayerLogin(VelkCallback callback, std::string_view gameUrl, float timeout,
                                std::optional<Json> extraLocalData) {
  if (!callback) throw VelkException("OldPlayerLogin fail: callback is null");
  if (gameUrl.empty()) throw VelkException("OldPlayerLogin fail: gameUrl is null or empty");
  if (IsNewPlayer()) throw VelkException("OldPlayerLogin fail: not old player");
  if (timeout < 0.0f) timeout = DefaultTimeout;
  SetGameUrl(gameUrl);
  Exchange key = Step(std::make_shared<VelkConnModule>(gameUrl_), "getKey", serialNum.GetNext(), timeout,
                      std::move(callback), std::move(extraLocalData));
  VelkUtility::StartAsync(LoginFlows::ResumeRoutine(self_, std::move(key), timeout));
}

bool VelkClient::IsNewPlayer() const {
  const PlayerLoginData stored = LoadPlayerData();
  return stored.FromType.empty() || stored.FromId.empty() || stored.FromToken.empty() || stored.AutoId.empty() ||
         stored.InviteCode.empty();
}

VelkClient::PlayerLoginData VelkClient::LoadPlayerData() const {
  using Engine::Preferences;
  return {Preferences::GetString(kFromTypeKey), Preferences::GetString(kFromIdKey),
          Preferences::GetString(kFromTokenKey), Preferences::GetString(kAutoIdKey),
          Preferences::GetString(kInviteCodeKey)};
}

void VelkClient::SavePlayerData() const {
  using Engine::Preferences;
  Preferences::SetString(kFromTypeKey, fromType_);
  Preferences::SetString(kFromIdKey, fromId_);
  Preferences::SetString(kFromTokenKey, fromToken_);
  Preferences::SetString(kAutoIdKey, autoId_);
  Preferences::SetString(kInviteCodeKey, inviteCode_);
  Preferences::Save();
}

void VelkClient::VelkBind(VelkCallback callback, std::string_view, std::string_view newFromType,
                          std::string_view newFromId, std::string_view newFromToken, float timeout,
                          std::optional<Json> extraLocalData) {
  if (newFromType == "guest") throw VelkException("Bind fail: fromType cannot be guest");
  if (!callback) throw VelkException("Bind fail: callback is null");
  if (newFromType.empty()) throw VelkException("Bind fail: newFromType is null or empty");
  if (newFromId.empty()) throw VelkException("Bind fail: newFromId is null or empty");
  if (newFromToken.empty() && newFromType != "guest" && newFromId != "guest") {
    throw VelkException("Bind fail: fromToken is null or empty");
  }
  if (autoId_.empty()) throw VelkException("Bind fail: autoId is null or empty");
  if (inviteCode_.empty()) throw VelkException("Bind fail: inviteCode is null or empty");
  if (timeout < 0.0f) timeout = DefaultTimeout;

  std::string sn = serialNum.GetNext();
  Json request = Json::object();
  request["auto_id"] = autoId_;
  request["invite_code"] = inviteCode_;
  request["from_type"] = std::string(newFromType);
  request["from_id"] = std::string(newFromId);
  request["from_token"] = std::string(newFromToken);
  request["velk_sn"] = sn;
  Exchange bind = Step(LoginFlows::Post(*this, "bind", request), "bind", std::move(sn), timeout, std::move(callback),
                       std::move(extraLocalData));
  VelkUtility::StartAsync(LoginFlows::BindRoutine(self_, std::move(bind), std::string(newFromType),
                                                  std::string(newFromId), std::string(newFromToken)));
}

void VelkClient::DeviceBind(VelkCallback callback, float timeout, std::optional<Json> extraLocalData) {
  const std::string id = VelkUtility::MacIDFV();
  VelkBind(std::move(callback), gameUrl_, "android", id, id, timeout, std::move(extraLocalData));
}

void VelkClient::Bind(VelkCallback callback, BindType bindType, float timeout, std::optional<Json> extraLocalData,
                      std::string_view account, std::string_view password) {
  if (bindType == BindType::Device) {
    DeviceBind(std::move(callback), timeout, std::move(extraLocalData));
    return;
  }
  // Portal accounts
  if (bindType == BindType::Dovra) {
    DovraBind(std::move(callback), account, std::string(password), timeout, std::move(extraLocalData));
    return;
  }
  if (bindType != BindType::Tencent && PartnerBind(callback, bindType, timeout, extraLocalData)) return;
  VelkDebug::LogError("Unknown bindType: " + BindTypeName(bindType));
}

void VelkClient::Logout() {
  if (fromType_ == "twitter" || fromType_ == "qq") PartnerLogout();
  VelkLogout();
}

void VelkClient::VelkLogout() {
  fromId_.clear();
  fromType_.clear();
  fromToken_.clear();
  autoId_.clear();
  inviteCode_.clear();
  // Portal accounts: in memory only; the stored portal identity stays.
  pemmoraId_.clear();
  pemmoraToken_.clear();
  pemmoraLoginType_.clear();
  SavePlayerData();
}

}  // namespace Velk
