// VelkClient's partner logins and binds: QQ through the app's QQ plug-in,
// Tencent from the caller's identity, Facebook and WeChat through an
// installed provider (PartnerLoginProvider).
//
// Every entry makes its own request record (ThirdPartyLoginInputParam, the
// latest shown in lastThirdPartyLoginInputParameter), makes the partner's
// adapter record (the client's profile from then on), reads the partner's
// "login.cfg" section where it has one, and starts the flow as a routine on
// the SDK's routine host. A missing section raises VelkException ("Load QQ
// config fail!", ...) before any flow starts: the request and the profile are
// new by then, but nothing waits and no callback comes. A missing key logs
// "Load QQ config error: " (...) and leaves that value and the later ones
// empty.
//
// A flow ends exactly once: in the continuation (VelkLogin or VelkBind with
// the partner's source, id and token, then the platform's one callback) or
// in the partner failure (kind, ThirdPartyError or ThirdPartyCancel,
// nothing, "-104"). A flow started while another one waits ends the waiting
// one with ThirdPartyCancel under that one's kind, so each caller hears
// exactly one result, and the late answers of the ended flow are dropped.
//
// QQ: "doLogin" (the "QQ" App_ID and the scope: extraLocalData's
// "QQ_login_scope" text, else "all"), then "getUserInfo", each answered on
// the root object through QQLoginMonitor. A login answer that is not a JSON
// object, or one with a non-empty "Error" or "Cancel" (a cancel too: the
// plug-in gives no difference that holds), is ThirdPartyError. A profile
// answer that is not a JSON object logs the warning "Parsing QQ me Error: ",
// clears UserInfo and goes on with the open id and token it has. The
// plug-in's answers carry the QQ token: a parse failure is logged by its
// position, and an error by the plug-in's "Error" or "Cancel" text, never by
// the answer itself.
//
// Twitter hides the web view and runs VelkTwitterLogin with the "Twitter"
// section's consumer; its profile (tokens, verifier, the access-token answer,
// the user information) fills twitterParam before the continuation. The
// logout of a Twitter session is twitterLogout.
//
// Facebook and WeChat wait one frame and then ask the installed provider;
// without one they log the warning "... no ... provider is installed" and
// end with ThirdPartyError, so no caller waits for ever.

#include "engine/PlatformBridge.h"
#include "engine/Routine.h"
#include "sdk/LoginConfig.h"
#include "sdk/LoginSteps.h"
#include "sdk/PartnerLoginParams.h"
#include "sdk/PartnerLoginProvider.h"
#include "sdk/QQLoginMonitor.h"
#include "sdk/ThirdPartyLoginInputParam.h"
#include "sdk/VelkClient.h"
#include "sdk/VelkDebug.h"
#include "sdk/VelkException.h"
#include "sdk/VelkTwitterLogin.h"
#include "sdk/VelkUtility.h"
#include "sdk/VelkWebview.h"
#include "sdk/WeChatLoginMonitor.h"

namespace Velk {

namespace {

using Json = VelkClient::Json;
using ResultStatus = VelkClient::ResultStatus;
using Request = std::shared_ptr<VelkClient::ThirdPartyLoginInputParam>;
using Provider = VelkClient::PartnerLoginProvider;
using Life = LoginSteps::Life;

constexpr std::string_view kQQScopeKey = "QQ_login_scope";

constexpr auto& Lock = LoginSteps::Lock;

const LoginConfig::Section& RequireSection(std::string_view name, std::string_view failMessage) {
  const LoginConfig::Sections& sections = LoginConfig::Get();
  const auto found = sections.find(name);
  if (found == sections.end()) throw VelkException(failMessage);
  return found->second;
}

// Reads the keys in order into their targets; the first missing one logs
// the partner's error and leaves it and the rest empty.
struct Setting {
  std::string_view key;
  std::string* target;
};
bool ReadSettings(const LoginConfig::Section& section, std::initializer_list<Setting> settings,
                  std::string_view errorPrefix) {
  for (const Setting& setting : settings) {
    const auto found = section.find(setting.key);
    if (found == section.end()) {
      VelkDebug::LogError(std::string(errorPrefix) + "no key " + std::string(setting.key));
      return false;
    }
    *setting.target = found->second;
  }
  return true;
}

// The JSON object of a plug-in's answer, or the reason it is none: the
// parser's error and position only, since the answer may carry a token.
std::optional<Json> ParseAnswer(const std::string& text, std::string& reason) {
  try {
    Json parsed = Json::parse(text);
    if (parsed.is_object()) return parsed;
    reason = "the answer is not a JSON object";
  } catch (const nlohmann::json::parse_error& e) {
    reason = "parse error " + std::to_string(e.id) + " at byte " + std::to_string(e.byte);
  }
  return std::nullopt;
}

// The failure text of an answer: its "Error", else its "Cancel" member;
// empty when both are empty or absent.
std::string AnswerError(const Json& answer) {
  std::string error = Wire::MemberText(answer, "Error");
  return error.empty() ? Wire::MemberText(answer, "Cancel") : error;
}

Engine::Routine TencentRoutine(Request request, std::shared_ptr<VelkClient::TencentLoginParam> param) {
  request->Continue("tencent_" + param->Pf, param->OpenID, param->OpenKey);
  co_return;
}

Engine::Routine ProvidedRoutine(Life life, Request request, std::string partner, bool wechat,
                                LoginConfig::Section settings,
                                std::shared_ptr<VelkClient::ThirdPartyLoginResultParam> profile,
                                std::function<void(const Provider::Identity&)> keep) {
  co_await Engine::NextFrame{};
  if (!request->Waiting()) co_return;
  VelkClient* client = Lock(life);
  if (client == nullptr) {
    request->Fail(ResultStatus::ThirdPartyError);
    co_return;
  }
  const std::shared_ptr<Provider> provider = wechat ? client->wechatProvider : client->facebookProvider;
  const std::string title = wechat ? "WeChat" : "Facebook";
  if (!provider) {
    VelkDebug::LogWarning(title + "Login: no " + title + " provider is installed");
    request->Fail(ResultStatus::ThirdPartyError);
    co_return;
  }
  Provider::Report report = [request, partner, profile, keep](Provider::Outcome outcome,
                                                              const Provider::Identity& identity) {
    if (!request->Waiting()) return;
    switch (outcome) {
      case Provider::Outcome::Success:
        profile->UserId = identity.userId;
        profile->UserName = identity.userName;
        profile->ImageUrl = identity.imageUrl;
        keep(identity);
        request->Continue(identity.loginSource.empty() ? partner : identity.loginSource, identity.userId,
                          identity.token);
        return;
      case Provider::Outcome::Cancel:
        request->Fail(ResultStatus::ThirdPartyCancel);
        return;
      case Provider::Outcome::Failure:
        break;
    }
    request->Fail(ResultStatus::ThirdPartyError);
  };
  if (wechat) {
    if (VelkClient::WeChatLoginMonitor* monitor = VelkClient::WeChatLoginMonitor::Inst()) monitor->SetHandler(report);
  }
  try {
    provider->Obtain(partner, settings, report);
  } catch (const std::exception& e) {
    VelkDebug::LogError(title + "Login: the provider failed: " + e.what());
    request->Fail(ResultStatus::ThirdPartyError);
  }
}

}  // namespace

std::shared_ptr<VelkClient::ThirdPartyLoginInputParam> VelkClient::NewInputParam() {
  return std::make_shared<ThirdPartyLoginInputParam>();
}

VelkClient::VelkLoginOrBindScheme VelkClient::LoginScheme() {
  return [life = Life(self_)](VelkCallback callback, std::string_view gameUrl, std::string_view fromType,
                              std::string_view fromId, std::string_view fromToken, float timeout,
                              std::optional<Json> extraLocalData) {
    VelkClient* client = Lock(life);
    if (client == nullptr) throw VelkException("the client is gone");
    client->VelkLogin(std::move(callback), gameUrl, fromType, fromId, fromToken, timeout, std::move(extraLocalData));
  };
}

VelkClient::VelkLoginOrBindScheme VelkClient::BindScheme() {
  return [life = Life(self_)](VelkCallback callback, std::string_view gameUrl, std::string_view fromType,
                              std::string_view fromId, std::string_view fromToken, float timeout,
                              std::optional<Json> extraLocalData) {
    VelkClient* client = Lock(life);
    if (client == nullptr) throw VelkException("the client is gone");
    client->VelkBind(std::move(callback), gameUrl, fromType, fromId, fromToken, timeout, std::move(extraLocalData));
  };
}

std::shared_ptr<VelkClient::ThirdPartyLoginInputParam> VelkClient::MakeRequest(std::string velkType,
                                                                               VelkCallback callback,
                                                                               std::string_view gameUrl, float timeout,
                                                                               std::optional<Json> extraLocalData,
                                                                               VelkLoginOrBindScheme loginOrBind) {
  auto request = NewInputParam();
  request->callback = std::move(callback);
  request->gameUrl = gameUrl;
  request->timeout = timeout;
  request->extraLocalData = std::move(extraLocalData);
  request->loginOrBind = std::move(loginOrBind);
  request->velkType = std::move(velkType);
  lastThirdPartyLoginInputParameter = request;
  return request;
}

void VelkClient::BeginPartnerFlow(const std::shared_ptr<ThirdPartyLoginInputParam>& request) {
  const std::shared_ptr<ThirdPartyLoginInputParam> waiting = std::exchange(waitingPartnerFlow_, request);
  if (waiting && waiting != request) waiting->Fail(ResultStatus::ThirdPartyCancel);
  request->Start();
}

// ---- QQ ----

void VelkClient::QQLogin(VelkCallback callback, std::string_view gameUrl, float timeout,
                         std::optional<Json> extraLocalData) {
  const Request request =
      MakeRequest("QQ_login", std::move(callback), gameUrl, timeout, std::move(extraLocalData), LoginScheme());
  StartQQ(request);
}

void VelkClient::QQBind(VelkCallback callback, float timeout, std::optional<Json> extraLocalData) {
  const Request request =
      MakeRequest("QQ_login", std::move(callback), gameUrl_, timeout, std::move(extraLocalData), BindScheme());
  StartQQ(request);
}

void VelkClient::StartQQ(const std::shared_ptr<ThirdPartyLoginInputParam>& request) {
  QQParam = std::make_shared<QQLoginParam>();
  LoginResultParam = QQParam;
  ReadSettings(RequireSection("QQ", "Load QQ config fail!"), {{"App_ID", &QQParam->app_id}}, "Load QQ config error: ");
  std::string scope = "all";
  if (request->extraLocalData && request->extraLocalData->is_object()) {
    const auto found = request->extraLocalData->find(kQQScopeKey);
    if (found != request->extraLocalData->end() && found->is_string()) scope = found->get<std::string>();
  }
  BeginPartnerFlow(request);

  const std::shared_ptr<QQLoginParam> param = QQParam;
  const auto userInfo = [request, param](const std::string& text) {
    if (!request->Waiting()) return;
    std::string reason;
    const std::optional<Json> answer = ParseAnswer(text, reason);
    if (!answer) {
      VelkDebug::LogWarning("Parsing QQ me Error: " + reason);
      param->UserInfo = Json();
    } else if (const std::string error = AnswerError(*answer); !error.empty()) {
      VelkDebug::LogError("QQLogin  getMe error: " + error);
      request->Fail(ResultStatus::ThirdPartyError);
      return;
    } else {
      param->UserInfo = *answer;
      param->UserName = Wire::MemberText(*answer, "nickname");
      param->ImageUrl = Wire::MemberText(*answer, "figureurl_qq_2");
    }
    request->Continue("qq", param->UserId, param->AccessToken);
  };
  const auto login = [request, param](const std::string& text) {
    if (!request->Waiting()) return;
    std::string reason;
    const std::optional<Json> answer = ParseAnswer(text, reason);
    if (!answer) {
      VelkDebug::LogError("QQ parse login data error: " + reason);
      request->Fail(ResultStatus::ThirdPartyError);
      return;
    }
    if (const std::string error = AnswerError(*answer); !error.empty()) {
      VelkDebug::LogError("QQLogin  getMe error: " + error);
      request->Fail(ResultStatus::ThirdPartyError);
      return;
    }
    param->AccessToken = Wire::MemberText(*answer, "access_token");
    param->UserId = Wire::MemberText(*answer, "openid");
    try {
      Engine::PlatformBridge::Current().qqGetUserInfo();
    } catch (const Engine::PlatformCallError& e) {
      VelkDebug::LogError(std::string("QQLogin getUserInfo error: ") + e.what());
      request->Fail(ResultStatus::ThirdPartyError);
    }
  };

  struct Start {
    static Engine::Routine Run(Life life, Request flow, std::string appId, std::string scopeText,
                               QQLoginMonitor::Handler onLogin, QQLoginMonitor::Handler onUserInfo) {
      VelkClient* client = Lock(life);
      QQLoginMonitor* monitor = QQLoginMonitor::Inst();
      if (client == nullptr || monitor == nullptr) {
        flow->Fail(ResultStatus::ThirdPartyError);
        co_return;
      }
      monitor->SetHandlers(std::move(onLogin), std::move(onUserInfo));
      try {
        const uint64_t generation = Engine::PlatformBridge::Generation();
        if (!client->hasQQPlugin_ || client->qqPluginGeneration_ != generation) {
          Engine::PlatformBridge::Current().qqGetInst();
          client->hasQQPlugin_ = true;
          client->qqPluginGeneration_ = generation;
        }
        Engine::PlatformBridge::Current().qqDoLogin(appId, scopeText);
      } catch (const Engine::PlatformCallError& e) {
        VelkDebug::LogError(std::string("QQLogin doLogin error: ") + e.what());
        flow->Fail(ResultStatus::ThirdPartyError);
      }
    }
  };
  VelkUtility::StartAsync(Start::Run(self_, request, param->app_id, std::move(scope), login, userInfo));
}

void VelkClient::QQLogout() {
  try {
    const uint64_t generation = Engine::PlatformBridge::Generation();
    if (!hasQQPlugin_ || qqPluginGeneration_ != generation) {
      Engine::PlatformBridge::Current().qqGetInst();
      hasQQPlugin_ = true;
      qqPluginGeneration_ = generation;
    }
    Engine::PlatformBridge::Current().qqDoLogout();
  } catch (const Engine::PlatformCallError& e) {
    VelkDebug::LogError(std::string("QQLogout fail: ") + e.what());
  }
}

// ---- Tencent ----

void VelkClient::TencentLogin(VelkCallback callback, std::string_view gameUrl, const Json& tencentParams, float timeout,
                              std::optional<Json> extraLocalData) {
  const Request request =
      MakeRequest("tencent_login", std::move(callback), gameUrl, timeout, std::move(extraLocalData), LoginScheme());
  TencentParam = std::make_shared<TencentLoginParam>();
  LoginResultParam = TencentParam;
  ReadSettings(RequireSection("Tencent", "Load Tencent config fail!"), {{"App_ID", &TencentParam->AppId}},
               "Load Tencent config error: ");
  TencentParam->OpenID = Wire::MemberText(tencentParams, "OpenID");
  TencentParam->OpenKey = Wire::MemberText(tencentParams, "OpenKey");
  TencentParam->Pf = Wire::MemberText(tencentParams, "Pf");
  TencentParam->ProcPara = Wire::MemberText(tencentParams, "ProcPara");
  BeginPartnerFlow(request);
  VelkUtility::StartAsync(TencentRoutine(request, TencentParam));
}

// ---- Facebook and WeChat ----

void VelkClient::FacebookLogin(VelkCallback callback, std::string_view gameUrl, float timeout,
                               std::optional<Json> extraLocalData) {
  StartProvided(
      MakeRequest("facebook_login", std::move(callback), gameUrl, timeout, std::move(extraLocalData), LoginScheme()),
      false);
}

void VelkClient::FacebookBind(VelkCallback callback, float timeout, std::optional<Json> extraLocalData) {
  StartProvided(
      MakeRequest("facebook_login", std::move(callback), gameUrl_, timeout, std::move(extraLocalData), BindScheme()),
      false);
}

void VelkClient::WeChatLogin(VelkCallback callback, std::string_view gameUrl, float timeout,
                             std::optional<Json> extraLocalData, const LoginParams&) {
  StartProvided(
      MakeRequest("wechat_login", std::move(callback), gameUrl, timeout, std::move(extraLocalData), LoginScheme()),
      true);
}

void VelkClient::WeChatBind(VelkCallback callback, float timeout, std::optional<Json> extraLocalData) {
  StartProvided(
      MakeRequest("wechat_login", std::move(callback), gameUrl_, timeout, std::move(extraLocalData), BindScheme()),
      true);
}

void VelkClient::StartProvided(const std::shared_ptr<ThirdPartyLoginInputParam>& request, bool wechat) {
  LoginConfig::Section settings;
  std::shared_ptr<ThirdPartyLoginResultParam> profile;
  std::function<void(const PartnerLoginProvider::Identity&)> keep;
  if (wechat) {
    wechatParam = std::make_shared<WeChatLoginParam>();
    LoginResultParam = wechatParam;
    settings = RequireSection("WeChat", "Load WeChat config fail!");
    const bool complete =
        ReadSettings(settings, {{"App_ID", &wechatParam->app_id}, {"App_Secret", &wechatParam->app_secret}},
                     "Load WeChat config error: ");
    if (complete) {
      const LoginConfig::Sections& sections = LoginConfig::Get();
      const auto links = sections.find("Universal_Links");
      if (links == sections.end()) {
        VelkDebug::LogError("Load WeChat config error: no section Universal_Links");
      } else {
        ReadSettings(links->second, {{"UNIVERSAL_LINK", &wechatParam->universal_link}}, "Load WeChat config error: ");
      }
    }
    profile = wechatParam;
    keep = [param = wechatParam](const PartnerLoginProvider::Identity& identity) {
      param->UserInfo = identity.userInfo;
    };
  } else {
    facebookParam = std::make_shared<FacebookLoginParam>();
    LoginResultParam = facebookParam;
    profile = facebookParam;
    keep = [param = facebookParam](const PartnerLoginProvider::Identity& identity) {
      param->AccessToken = identity.token;
      param->UserInfo = identity.userInfo;
    };
  }
  BeginPartnerFlow(request);
  VelkUtility::StartAsync(ProvidedRoutine(self_, request, wechat ? "wechat" : "facebook", wechat, std::move(settings),
                                          std::move(profile), std::move(keep)));
}

// ---- Twitter ----

void VelkClient::TwitterLogin(VelkCallback callback, std::string_view gameUrl, float timeout,
                              std::optional<Json> extraLocalData) {
  StartTwitter(
      MakeRequest("twitter_login", std::move(callback), gameUrl, timeout, std::move(extraLocalData), LoginScheme()));
}

void VelkClient::TwitterBind(VelkCallback callback, float timeout, std::optional<Json> extraLocalData) {
  StartTwitter(
      MakeRequest("twitter_login", std::move(callback), gameUrl_, timeout, std::move(extraLocalData), BindScheme()));
}

void VelkClient::StartTwitter(const std::shared_ptr<ThirdPartyLoginInputParam>& request) {
  twitterParam = std::make_shared<TwitterLoginParam>();
  LoginResultParam = twitterParam;
  ReadSettings(RequireSection("Twitter", "Load twitter config fail!"),
               {{"ConsumerKey", &twitterParam->ConsumerKey}, {"ConsumerSecret", &twitterParam->ConsumerSecret}},
               "Load twitter config error: ");
  BeginPartnerFlow(request);
  VelkWebview::Inst().Hide(true);

  VelkTwitterLogin::Request flow;
  flow.consumer.consumerKey = twitterParam->ConsumerKey;
  flow.consumer.consumerSecret = twitterParam->ConsumerSecret;
  flow.waiting = [request] { return request->Waiting(); };
  flow.fail = [request](ResultStatus status) { request->Fail(status); };
  flow.complete = [request, param = twitterParam](const std::string& source, const std::string& userId,
                                                  const std::string& token, const VelkTwitterLogin::Profile& profile) {
    param->OAuthToken = profile.OAuthToken;
    param->OAuthVerifier = profile.OAuthVerifier;
    param->AccessToken = profile.AccessToken;
    param->AccessTokenSecret = profile.AccessTokenSecret;
    param->AccessTokenRes = profile.AccessTokenRes;
    param->UserInfo = profile.UserInfo;
    param->UserId = profile.UserId;
    param->UserName = profile.UserName;
    param->ImageUrl = profile.ImageUrl;
    request->Continue(source, userId, token);
  };
  VelkTwitterLogin::Start(std::move(flow), VelkTwitterLogin::ActivityPage());
}

void VelkClient::WeChatShareWebSite(std::string_view, std::string_view, std::string_view, std::string_view,
                                    std::string_view, int32_t) {
  VelkDebug::Log("WeChatShareWebSite: no WeChat provider is present");
}

// ---- The partner kinds of Login, Bind and Logout ----

bool VelkClient::PartnerLogin(VelkCallback& callback, std::string_view gameUrl, LoginType loginType,
                              const LoginParams& params, float timeout, std::optional<Json>& extraLocalData) {
  switch (loginType) {
    case LoginType::Facebook:
      FacebookLogin(std::move(callback), gameUrl, timeout, std::move(extraLocalData));
      return true;
    case LoginType::QQ:
      QQLogin(std::move(callback), gameUrl, timeout, std::move(extraLocalData));
      return true;
    case LoginType::Twitter:
      TwitterLogin(std::move(callback), gameUrl, timeout, std::move(extraLocalData));
      return true;
    case LoginType::WeChat:
      WeChatLogin(std::move(callback), gameUrl, timeout, std::move(extraLocalData), params);
      return true;
    case LoginType::Tencent: {
      const auto found = params.find(LoginParam::tencentParams);
      TencentLogin(std::move(callback), gameUrl, found != params.end() ? found->second : Json(), timeout,
                   std::move(extraLocalData));
      return true;
    }
    default:
      return false;
  }
}

bool VelkClient::PartnerBind(VelkCallback& callback, BindType bindType, float timeout,
                             std::optional<Json>& extraLocalData) {
  switch (bindType) {
    case BindType::Facebook:
      FacebookBind(std::move(callback), timeout, std::move(extraLocalData));
      return true;
    case BindType::QQ:
      QQBind(std::move(callback), timeout, std::move(extraLocalData));
      return true;
    case BindType::Twitter:
      TwitterBind(std::move(callback), timeout, std::move(extraLocalData));
      return true;
    case BindType::WeChat:
      WeChatBind(std::move(callback), timeout, std::move(extraLocalData));
      return true;
    default:
      return false;
  }
}

void VelkClient::PartnerLogout() {
  if (fromType_ == "twitter") twitterLogout();
  if (fromType_ == "qq") QQLogout();
}

}  // namespace Velk
