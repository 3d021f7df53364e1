// The partner logins and binds against the local platform HTTP server: the
// QQ plug-in (scripted), Tencent, and Facebook and WeChat through fake
// providers; the one callback of every outcome, the login source and
// identity the server receives, and a log that never carries a partner
// token or secret.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FakePartnerProvider.h"
#include "HttpClientFixture.h"
#include "engine/Application.h"
#include "engine/DesktopPlatformBridge.h"
#include "engine/PlatformBridge.h"
#include "engine/Preferences.h"
#include "sdk/LoginConfig.h"
#include "sdk/PartnerLoginParams.h"
#include "sdk/PartnerLoginProvider.h"
#include "sdk/ThirdPartyLoginInputParam.h"
#include "sdk/VelkException.h"
#include "support/ScriptedPlatformBridge.h"

namespace {

using Velk::VelkClient;
using Json = Velk::Wire::Json;
using ResultStatus = VelkClient::ResultStatus;
using Provider = VelkClient::PartnerLoginProvider;

// Facebook has no section, and its logins are still expected to succeed. The text opens with a //
// comment line, while the link's value also contains //, which must survive: a test expects the
// whole link back.
constexpr const char* kConfig =
    "// partner settings of the tests\n"
    "[QQ]\nApp_ID=qq-app-7\n"
    "[Tencent]\nApp_ID=tencent-app-3\n"
    "[WeChat]\nApp_ID=wx-app-5\nApp_Secret=wx-app-secret-9\n"
    "[Universal_Links]\nUNIVERSAL_LINK=https://links.example.test/\n";

// The same token is written inside kQQLogin below. The two must stay equal, since tests compare
// the server's from_token with this constant and the log scan searches for it.
constexpr const char* kQQToken = "qq-access-token-51";
constexpr const char* kQQLogin = R"({"openid":"qq-open-1","access_token":"qq-access-token-51","ret":0})";
// The nickname ends up as the stored user name and figureurl_qq_2 as the stored image address.
constexpr const char* kQQProfile = R"({"nickname":"Lan","figureurl_qq_2":"http://pic.example.test/q.png"})";

using FakeProvider = SdkTest::FakePartnerProvider;

// Surrounds the HTTP client fixture with a login config file and a scripted platform bridge. Tests
// start a flow with Record() as callback, pump frames with Finish(), then compare results_, the
// server's requests and the bridge's calls.
class VelkPartnerLoginTest : public SdkTest::HttpClientFixture {
 protected:
  void SetUp() override {
    HttpClientFixture::SetUp();
    // Must be read before WriteConfig, which points the assets path at the test's own folder.
    previousAssets_ = Engine::Application::AssetsPath();
    WriteConfig(kConfig);
    bridge_ = std::make_shared<TestSupport::ScriptedPlatformBridge>();
    // These default answers let a QQ login succeed. A test that needs another outcome replaces a
    // single answer before it starts the flow.
    bridge_->Answer("QQLoginPlugin.getInst", "");
    bridge_->Answer("QQLoginPlugin.doLogin", kQQLogin);
    bridge_->Answer("QQLoginPlugin.getUserInfo", kQQProfile);
    bridge_->Answer("QQLoginPlugin.doLogout", "");
    previousBridge_ = Engine::PlatformBridge::Install(bridge_);
  }
  void TearDown() override {
    // The scan comes first, while the log of the test is still there. The base teardown comes
    // last, mirroring SetUp.
    ScanLogForPartnerSecrets();
    Engine::PlatformBridge::Install(previousBridge_);
    Velk::LoginConfig::Reset();
    Engine::Application::SetAssetsPath(previousAssets_);
    HttpClientFixture::TearDown();
  }

  void WriteConfig(const std::string& text) {
    const std::filesystem::path assets = dataHome_.Path() / "assets";
    std::filesystem::create_directories(assets);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the config can be read from it.
    std::ofstream(assets / "login.cfg", std::ios::binary) << text;
    Engine::Application::SetAssetsPath(assets);
    // Drops what was loaded earlier, so that a test can rewrite the file halfway and have the next
    // login see the new text.
    Velk::LoginConfig::Reset();
  }

  // Frames until a callback came, then half a second more for a second one.
  void Finish() {
    // results_ must be empty on entry, or this wait ends at once; hence the clear() calls between
    // two flows. A failed ASSERT leaves just this helper, not the test, so callers check the
    // number of results themselves.
    ASSERT_TRUE(PumpUntil([&] { return !results_.empty(); }));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    // Pumping instead of sleeping keeps the client running, so a wrongly repeated callback would
    // have the chance to arrive and be counted.
    ASSERT_TRUE(PumpUntil([&] { return std::chrono::steady_clock::now() > end; }));
  }

  std::vector<Json> Requests(const std::string& path) const {
    std::vector<Json> found;
    for (const auto& r : server_->ReceivedRequests()) {
      // Entries without a request body object are skipped. The order of arrival is kept, so index
      // 0 is the earliest request to that path.
      if (r.path == path && r.request) found.push_back(*r.request);
    }
    return found;
  }

  static Provider::Identity Identity(std::string source, std::string id, std::string token) {
    Provider::Identity identity;
    // An empty source is a valid choice: the client then sends the partner's own name as
    // from_type.
    identity.loginSource = std::move(source);
    identity.userId = std::move(id);
    identity.token = std::move(token);
    identity.userName = "Partner Name";
    identity.imageUrl = "http://pic.example.test/p.png";
    identity.userInfo = Json{{"name", "Partner Name"}};
    return identity;
  }

  void ExpectPartnerFailure(const Result& result, const std::string& kind, ResultStatus status) {
    // A partner failure carries the flow's own kind, such as "QQ_login", where an answer of the
    // platform carries "auth" or "bind". It has no data and the fixed serial "-104".
    EXPECT_EQ(result.velkType, kind);
    EXPECT_EQ(result.status, status);
    EXPECT_FALSE(result.data.has_value());
    EXPECT_EQ(result.sn, "-104");
  }

  // The partner tokens and secrets of these tests, as text and in Base64.
  void ScanLogForPartnerSecrets() {
    std::vector<std::string> secrets = {kQQToken, "wx-app-secret-9", "fb-token-secret-3", "wx-token-secret-4",
                                        "tencent-open-key-8"};
    // The count is taken before the loop because the loop appends to the same vector. Five plain
    // texts become ten entries; testing against size() would encode the encoded ones again and not
    // end.
    const std::size_t plain = secrets.size();
    for (std::size_t i = 0; i < plain; ++i) secrets.push_back(Velk::Wire::Base64Encode(secrets[i]));
    for (const auto& entry : log_.Entries()) {
      for (const std::string& secret : secrets) {
        EXPECT_EQ(entry.message.find(secret), std::string::npos) << "a log line carries a secret: " << entry.message;
      }
    }
  }

  // Shared with the installed bridge, so a test can change answers and read the recorded calls
  // while the client uses it.
  std::shared_ptr<TestSupport::ScriptedPlatformBridge> bridge_;
  // What Install returned in SetUp; TearDown puts it back, even when a test has installed yet
  // another bridge.
  std::shared_ptr<Engine::PlatformBridge> previousBridge_;
  std::filesystem::path previousAssets_;
};

TEST_F(VelkPartnerLoginTest, AQQLoginLogsInWithTheOpenIdAndTokenAndKeepsTheProfile) {
  // The scope given here must reach the plug-in as the second argument of doLogin; without it the
  // plug-in is asked for "all".
  client_.Login(Record(), url_, VelkClient::LoginType::QQ, 10.0f, Json{{"QQ_login_scope", "get_user_info"}});
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "auth");
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  const auto login = Requests("/login");
  ASSERT_EQ(login.size(), 1u);
  EXPECT_EQ(login[0]["from_type"], "qq");
  EXPECT_EQ(login[0]["from_id"], "qq-open-1");
  EXPECT_EQ(login[0]["from_token"], kQQToken);
  // The whole record is compared, so order and number both count: fetch the plug-in, log in with
  // the configured app id, then ask for the profile.
  EXPECT_EQ(bridge_->Record(),
            (std::vector<std::string>{"QQLoginPlugin.getInst()", "QQLoginPlugin.doLogin(qq-app-7, get_user_info)",
                                      "QQLoginPlugin.getUserInfo()"}));
  ASSERT_TRUE(client_.QQParam);
  EXPECT_EQ(client_.QQParam->app_id, "qq-app-7");
  EXPECT_EQ(client_.QQParam->UserInfo, Velk::Wire::ParseJson(kQQProfile));
  // Compares the pointers: the general result and the QQ result are the same object, not two equal
  // ones.
  EXPECT_EQ(client_.LoginResultParam, client_.QQParam);
  EXPECT_EQ(Engine::Preferences::GetString("VelkThirdPartyUserName"), "Lan");
  EXPECT_EQ(Engine::Preferences::GetString("VelkThirdPartyUserId"), "qq-open-1");
  EXPECT_EQ(Engine::Preferences::GetString("VelkThirdPartyImageUrl"), "http://pic.example.test/q.png");
  // Identities are listed as source/id, which shows that the server tied the account to the QQ
  // user.
  EXPECT_EQ(accounts_->IdentitiesOf(client_.autoId()), std::vector<std::string>{"qq/qq-open-1"});

  // The next QQ login uses the plug-in it holds, with the default scope;
  // the logout of a QQ session logs the QQ user out.
  results_.clear();
  client_.QQLogin(Record(), url_);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(bridge_->Calls("QQLoginPlugin.getInst"), 1);
  // The first login left calls 0 to 2. As the plug-in is not fetched again, the second doLogin is
  // call 3.
  EXPECT_EQ(bridge_->Record().at(3), "QQLoginPlugin.doLogin(qq-app-7, all)");
  client_.Logout();
  EXPECT_EQ(bridge_->Calls("QQLoginPlugin.doLogout"), 1);
}

struct QQFailureCase {
  const char* name;
  const char* loginAnswer;    // nullptr: the plug-in lacks "doLogin"
  const char* profileAnswer;  // the answer to "getUserInfo"
  // Text the log must contain. Some cases give just the beginning, because a parser or bridge
  // message follows it.
  const char* logLine;
};

// A case spoils either the login answer or the profile answer and leaves the other good, so the
// failure has one possible source. In ProfileCancel the Error text is empty and the Cancel text is
// the one reported, so an empty Error does not count as an error.
const QQFailureCase kQQFailures[] = {
    {"CancelIsReportedAsAnError", R"({"Cancel":"the user went back"})", kQQProfile,
     "QQLogin  getMe error: the user went back"},
    {"LoginError", R"({"Error":"-6 network"})", kQQProfile, "QQLogin  getMe error: -6 network"},
    {"LoginAnswerNotJson", "openid=qq-open-1&access_token=qq-access-token-51", kQQProfile,
     "QQ parse login data error: "},
    {"LoginAnswerNotAnObject", "[1,2]", kQQProfile, "QQ parse login data error: the answer is not a JSON object"},
    {"ProfileError", kQQLogin, R"({"Error":"-3 expired"})", "QQLogin  getMe error: -3 expired"},
    {"ProfileCancel", kQQLogin, R"({"Error":"","Cancel":"closed"})", "QQLogin  getMe error: closed"},
    {"PluginLacksDoLogin", nullptr, kQQProfile, "QQLogin doLogin error: "},
};

class VelkQQFailureTest : public VelkPartnerLoginTest, public ::testing::WithParamInterface<QQFailureCase> {};

TEST_P(VelkQQFailureTest, EndsInOneThirdPartyErrorWithoutThePlatform) {
  if (GetParam().loginAnswer == nullptr) {
    // Makes the call itself fail, as opposed to an answer that reports an error.
    bridge_->Lack("QQLoginPlugin.doLogin");
  } else {
    bridge_->Answer("QQLoginPlugin.doLogin", GetParam().loginAnswer);
  }
  bridge_->Answer("QQLoginPlugin.getUserInfo", GetParam().profileAnswer);
  client_.QQLogin(Record(), url_);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  ExpectPartnerFailure(results_[0], "QQ_login", ResultStatus::ThirdPartyError);
  EXPECT_TRUE(log_.Contains(GetParam().logLine));
  // A failed partner step must stop the flow before the platform hears of it.
  EXPECT_TRUE(server_->ReceivedRequests().empty());
}

// The case name becomes the end of the test's name. GoogleTest wants these unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Answers, VelkQQFailureTest, ::testing::ValuesIn(kQQFailures),
                         [](const ::testing::TestParamInfo<QQFailureCase>& p) { return std::string(p.param.name); });

TEST_F(VelkPartnerLoginTest, AnUnparsableQQProfileIsWarnedAboutClearedAndTheLoginGoesOn) {
  // Text that is not JSON differs from a profile answer with an Error or Cancel entry: those end
  // the login, this one costs just the profile.
  bridge_->Answer("QQLoginPlugin.getUserInfo", "<html>busy</html>");
  client_.QQLogin(Record(), url_);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  EXPECT_TRUE(log_.Contains("Parsing QQ me Error: parse error"));
  // The profile fields are left empty, while the id and token from the login answer still go to
  // the server.
  EXPECT_TRUE(client_.QQParam->UserInfo.is_null());
  EXPECT_EQ(client_.QQParam->UserName, "");
  ASSERT_EQ(Requests("/login").size(), 1u);
  EXPECT_EQ(Requests("/login")[0]["from_id"], "qq-open-1");
  EXPECT_EQ(Requests("/login")[0]["from_token"], kQQToken);
}

TEST_F(VelkPartnerLoginTest, AQQLoginWithoutATokenIsAnErrorNotASilentEnd) {
  // The answer is valid JSON with no Error or Cancel, so nothing but the absent access_token can
  // end this flow.
  bridge_->Answer("QQLoginPlugin.doLogin", R"({"openid":"qq-open-1"})");
  client_.QQLogin(Record(), url_);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  ExpectPartnerFailure(results_[0], "QQ_login", ResultStatus::ThirdPartyError);
  EXPECT_TRUE(server_->ReceivedRequests().empty());
}

TEST_F(VelkPartnerLoginTest, AQQBindBindsTheOpenIdToTheSessionsAccount) {
  // A bind attaches an identity to the account of the current session, so a guest session has to
  // exist first.
  client_.GuestLogin(Record(), url_);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  // Without this, Finish() would see the guest login's result and not wait for the bind.
  results_.clear();
  client_.Bind(Record(), VelkClient::BindType::QQ);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "bind");
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  ASSERT_EQ(Requests("/bind").size(), 1u);
  EXPECT_EQ(Requests("/bind")[0]["from_type"], "qq");
  EXPECT_EQ(client_.fromType(), "qq");
  // The bind adds to the account: the guest identity, whose id is the account's autoId, stays
  // beside the new QQ one.
  EXPECT_EQ(accounts_->IdentitiesOf(client_.autoId()),
            (std::vector<std::string>{"guest/" + client_.autoId(), "qq/qq-open-1"}));
}

struct TencentCase {
  const char* name;
  const char* pf;
  // The from_type the server must receive: "tencent_" followed by pf. "qzone_m" gives
  // "tencent_qzone_m", and an empty pf leaves "tencent_" with its underscore.
  const char* source;
};

const TencentCase kTencentCases[] = {
    {"PfFollowsThePrefix", "qzone_m", "tencent_qzone_m"},
    {"EmptyPfLeavesThePrefix", "", "tencent_"},
};

class VelkTencentTest : public VelkPartnerLoginTest, public ::testing::WithParamInterface<TencentCase> {};

TEST_P(VelkTencentTest, LogsInWithTheCallersOpenIdAndKey) {
  const Json params{
      {"OpenID", "tencent-open-2"}, {"OpenKey", "tencent-open-key-8"}, {"Pf", GetParam().pf}, {"ProcPara", "p"}};
  // The arguments between the timeout and params are left empty; Tencent reads its values from the
  // last one.
  client_.Login(Record(), url_, VelkClient::LoginType::Tencent, 10.0f, std::nullopt, {}, {}, {}, params);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  const auto login = Requests("/login");
  ASSERT_EQ(login.size(), 1u);
  EXPECT_EQ(login[0]["from_type"], GetParam().source);
  EXPECT_EQ(login[0]["from_id"], "tencent-open-2");
  EXPECT_EQ(login[0]["from_token"], "tencent-open-key-8");
  // The app id comes from the config file, the rest from the caller. No profile is fetched, so the
  // user name stays empty.
  EXPECT_EQ(client_.TencentParam->AppId, "tencent-app-3");
  EXPECT_EQ(client_.TencentParam->ProcPara, "p");
  EXPECT_EQ(client_.TencentParam->UserName, "");
}

INSTANTIATE_TEST_SUITE_P(Pf, VelkTencentTest, ::testing::ValuesIn(kTencentCases),
                         [](const ::testing::TestParamInfo<TencentCase>& p) { return std::string(p.param.name); });

struct ProvidedCase {
  const char* name;
  bool wechat;
  bool bind;
  const char* source;    // the provider's choice; empty: the partner's name
  const char* expected;  // the source the server receives
  const char* token;
};

// Login and bind are covered for both partners. Three cases leave the source empty and expect the
// partner's name; the third sets "wechat_union" and expects it unchanged.
const ProvidedCase kProvidedCases[] = {
    {"FacebookLoginTakesThePartnersNameAsSource", false, false, "", "facebook", "fb-token-secret-3"},
    {"FacebookBind", false, true, "", "facebook", "fb-token-secret-3"},
    {"WeChatLoginTakesTheProvidersSource", true, false, "wechat_union", "wechat_union", "wx-token-secret-4"},
    {"WeChatBind", true, true, "", "wechat", "wx-token-secret-4"},
};

class VelkProvidedTest : public VelkPartnerLoginTest, public ::testing::WithParamInterface<ProvidedCase> {
 protected:
  void Start(VelkClient::VelkCallback callback) {
    const ProvidedCase& c = GetParam();
    if (c.bind) {
      // Bind takes no address, since it works on the session that LogInFirstForABind opened.
      client_.Bind(std::move(callback), c.wechat ? VelkClient::BindType::WeChat : VelkClient::BindType::Facebook);
    } else {
      client_.Login(std::move(callback), url_,
                    c.wechat ? VelkClient::LoginType::WeChat : VelkClient::LoginType::Facebook);
    }
  }
  void LogInFirstForABind() {
    // A login case needs no session, so it returns here and baseline_ stays 0.
    if (!GetParam().bind) return;
    client_.GuestLogin(Record(), url_);
    Finish();
    results_.clear();
    // Counts the requests of the guest login, so a later check for an equal count means that the
    // partner flow sent nothing.
    baseline_ = server_->ReceivedRequests().size();
  }
  std::size_t baseline_ = 0;
  const char* Kind() const { return GetParam().wechat ? "wechat_login" : "facebook_login"; }
};

TEST_P(VelkProvidedTest, TheProvidersIdentityReachesThePlatform) {
  LogInFirstForABind();
  auto provider = std::make_shared<FakeProvider>();
  provider->identity = Identity(GetParam().source, "partner-user-6", GetParam().token);
  (GetParam().wechat ? client_.wechatProvider : client_.facebookProvider) = provider;
  Start(Record());
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  const auto sent = Requests(GetParam().bind ? "/bind" : "/login");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["from_type"], GetParam().expected);
  EXPECT_EQ(sent[0]["from_id"], "partner-user-6");
  EXPECT_EQ(sent[0]["from_token"], GetParam().token);
  // The provider must have been asked once, under the partner's lower-case name.
  EXPECT_EQ(provider->partners, std::vector<std::string>{GetParam().wechat ? "wechat" : "facebook"});
  if (GetParam().wechat) {
    // The partner's config section is handed to the provider as key and value pairs.
    EXPECT_EQ(provider->lastSettings.at("App_ID"), "wx-app-5");
    EXPECT_EQ(client_.wechatParam->app_secret, "wx-app-secret-9");
    EXPECT_EQ(client_.wechatParam->universal_link, "https://links.example.test/");
    EXPECT_EQ(client_.LoginResultParam, client_.wechatParam);
  } else {
    EXPECT_EQ(client_.facebookParam->AccessToken, GetParam().token);
    EXPECT_EQ(client_.LoginResultParam, client_.facebookParam);
  }
  EXPECT_EQ(client_.LoginResultParam->UserName, "Partner Name");
}

TEST_P(VelkProvidedTest, TheProvidersCancelAndFailureAreReportedUnderTheKind) {
  LogInFirstForABind();
  auto provider = std::make_shared<FakeProvider>();
  (GetParam().wechat ? client_.wechatProvider : client_.facebookProvider) = provider;
  provider->outcome = Provider::Outcome::Cancel;
  Start(Record());
  Finish();
  // results_ still holds the cancel, so the first wait in Finish() passes at once and the second
  // result arrives during its extra half second. Both are then checked together, in order.
  provider->outcome = Provider::Outcome::Failure;
  Start(Record());
  Finish();
  ASSERT_EQ(results_.size(), 2u);
  ExpectPartnerFailure(results_[0], Kind(), ResultStatus::ThirdPartyCancel);
  ExpectPartnerFailure(results_[1], Kind(), ResultStatus::ThirdPartyError);
  // Neither outcome may cause a request beyond those of the guest login.
  EXPECT_EQ(server_->ReceivedRequests().size(), baseline_);
}

TEST_P(VelkProvidedTest, WithoutAProviderOneThirdPartyErrorComesAfterAFrameWithAWarning) {
  LogInFirstForABind();
  Start(Record());
  // The error must not be delivered from inside the call that started the flow; it comes while
  // frames are pumped.
  EXPECT_TRUE(results_.empty());
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  ExpectPartnerFailure(results_[0], Kind(), ResultStatus::ThirdPartyError);
  const std::string title = GetParam().wechat ? "WeChat" : "Facebook";
  EXPECT_EQ(log_.Count("[VelkDebug.Warning] " + title + "Login: no " + title + " provider is installed"), 1)
      << "the warning is logged once";
  EXPECT_EQ(server_->ReceivedRequests().size(), baseline_);
}

INSTANTIATE_TEST_SUITE_P(Partners, VelkProvidedTest, ::testing::ValuesIn(kProvidedCases),
                         [](const ::testing::TestParamInfo<ProvidedCase>& p) { return std::string(p.param.name); });

// Two callers, each recorded apart.
struct TwoCallers {
  std::vector<std::string> first;
  std::vector<std::string> second;
  static VelkClient::VelkCallback Into(std::vector<std::string>& seen) {
    // The list is captured by reference, so it must outlive the callback made here.
    return [&seen](const std::string& kind, ResultStatus status, const std::optional<Json>&, const std::string& sn,
                   const std::shared_ptr<Velk::VelkConnModule>&, const std::optional<Json>&) {
      // One line per call, for example "QQ_login 4 -104": kind, status as a number, serial.
      seen.push_back(kind + " " + std::to_string(static_cast<int>(status)) + " " + sn);
    };
  }
};

TEST_F(VelkPartnerLoginTest, ANewPartnerFlowEndsTheWaitingOneAndEachCallerHearsOnce) {
  TwoCallers callers;
  bridge_->AnswerNothing("QQLoginPlugin.doLogin");  // the QQ answer comes late
  client_.QQLogin(TwoCallers::Into(callers.first), url_);
  // Lets the QQ flow get as far as waiting for its answer before the next flow starts.
  PumpFrames(3);
  auto provider = std::make_shared<FakeProvider>();
  provider->identity = Identity("", "partner-user-6", "fb-token-secret-3");
  client_.facebookProvider = provider;
  client_.FacebookLogin(TwoCallers::Into(callers.second), url_);
  // No frame has run since FacebookLogin, so the first caller was told during that call, before
  // the second flow finished.
  EXPECT_EQ(callers.first, std::vector<std::string>{"QQ_login 4 -104"});
  EXPECT_EQ(client_.lastThirdPartyLoginInputParameter->velkType, "facebook_login");

  // The ended flow's late answers are dropped.
  Engine::PlatformBridge::SendMessage("VelkObject", "LoginCallback", kQQLogin);
  ASSERT_TRUE(PumpUntil([&] { return !callers.second.empty(); }));
  PumpFrames(30);
  EXPECT_EQ(callers.first.size(), 1u);
  ASSERT_EQ(callers.second.size(), 1u);
  // Just the kind and the Ok status are compared, because the serial of a platform answer is not
  // fixed by the test.
  EXPECT_EQ(callers.second[0].substr(0, 6), "auth 0");
  // Had the late login answer been accepted, the QQ flow would have gone on to ask for the
  // profile.
  EXPECT_EQ(bridge_->Calls("QQLoginPlugin.getUserInfo"), 0);
  ASSERT_EQ(Requests("/login").size(), 1u);
  EXPECT_EQ(Requests("/login")[0]["from_type"], "facebook");
}

TEST_F(VelkPartnerLoginTest, AProviderThatAnswersAfterItsFlowEndedIsDropped) {
  TwoCallers callers;
  auto provider = std::make_shared<FakeProvider>();
  // The fake keeps the report function in held instead of calling it, which lets the test choose
  // the moment of the answer.
  provider->hold = true;
  provider->identity = Identity("", "partner-user-6", "wx-token-secret-4");
  client_.wechatProvider = provider;
  client_.WeChatLogin(TwoCallers::Into(callers.first), url_);
  ASSERT_TRUE(PumpUntil([&] { return static_cast<bool>(provider->held); }));
  // A copy, so that the test can still call the first flow's report after the Tencent login has
  // replaced that flow.
  const Provider::Report first = provider->held;
  client_.TencentLogin(TwoCallers::Into(callers.second), url_,
                       Json{{"OpenID", "tencent-open-2"}, {"OpenKey", "tencent-open-key-8"}, {"Pf", "x"}});
  // Success comes first because it could do the most harm: if accepted, it would send a second
  // login. The failure after it must not reach the first caller either.
  first(Provider::Outcome::Success, provider->identity);
  first(Provider::Outcome::Failure, provider->identity);
  ASSERT_TRUE(PumpUntil([&] { return !callers.second.empty(); }));
  PumpFrames(30);
  EXPECT_EQ(callers.first, std::vector<std::string>{"wechat_login 4 -104"});
  ASSERT_EQ(callers.second.size(), 1u);
  EXPECT_EQ(callers.second[0].substr(0, 6), "auth 0");
  ASSERT_EQ(Requests("/login").size(), 1u);
  EXPECT_EQ(Requests("/login")[0]["from_type"], "tencent_x");
}

struct MissingSectionCase {
  const char* name;
  const char* config;
  // Starts the flow under test; the cases differ in the login method they call.
  std::function<void(VelkClient&, VelkClient::VelkCallback, const std::string&)> start;
  const char* message;
};

// The first four configs hold some other partner's section, so the file loads and just the wanted
// section is absent. The last case has no file.
const MissingSectionCase kMissingSections[] = {
    {"QQ", "[Tencent]\nApp_ID=t\n", [](VelkClient& c, auto cb, const std::string& url) { c.QQLogin(cb, url); },
     "Load QQ config fail!"},
    {"Tencent", "[QQ]\nApp_ID=q\n",
     [](VelkClient& c, auto cb, const std::string& url) { c.TencentLogin(cb, url, Json::object()); },
     "Load Tencent config fail!"},
    {"WeChat", "[QQ]\nApp_ID=q\n", [](VelkClient& c, auto cb, const std::string& url) { c.WeChatLogin(cb, url); },
     "Load WeChat config fail!"},
    {"Twitter", "[QQ]\nApp_ID=q\n", [](VelkClient& c, auto cb, const std::string& url) { c.TwitterLogin(cb, url); },
     "Load twitter config fail!"},
    {"NoFileAtAll", nullptr, [](VelkClient& c, auto cb, const std::string& url) { c.QQLogin(cb, url); },
     "Load QQ config fail!"},
};

class VelkMissingSectionTest : public VelkPartnerLoginTest, public ::testing::WithParamInterface<MissingSectionCase> {};

TEST_P(VelkMissingSectionTest, RaisesWithTheNewRequestAndProfileInPlaceAndNoFlow) {
  if (GetParam().config == nullptr) {
    // SetUp wrote this file. Reset must follow, or settings loaded from it could still be used.
    std::filesystem::remove(dataHome_.Path() / "assets" / "login.cfg");
    Velk::LoginConfig::Reset();
  } else {
    WriteConfig(GetParam().config);
  }
  const auto before = client_.LoginResultParam;
  try {
    // The exception must leave the login call itself. FAIL() is reached when nothing was thrown;
    // it records a failure and returns from the test.
    GetParam().start(client_, Record(), url_);
    FAIL();
  } catch (const Velk::VelkException& e) {
    EXPECT_EQ(std::string(e.what()), std::string("[VelkDebug.Error] ") + GetParam().message);
  }
  // The request, with its callback, is stored before the config is read, yet it is not waiting, so
  // a later flow has nothing to end here.
  EXPECT_TRUE(client_.lastThirdPartyLoginInputParameter->callback);
  EXPECT_FALSE(client_.lastThirdPartyLoginInputParameter->Waiting());
  // The earlier profile has already been replaced by an empty one when the exception is raised.
  EXPECT_NE(client_.LoginResultParam, before);
  EXPECT_EQ(client_.LoginResultParam->UserId, "");
  PumpFrames(5);
  // The exception is the sole report: no callback follows in later frames, and the QQ plug-in was
  // not even fetched.
  EXPECT_TRUE(results_.empty());
  EXPECT_TRUE(bridge_->Record().empty());
}

INSTANTIATE_TEST_SUITE_P(Sections, VelkMissingSectionTest, ::testing::ValuesIn(kMissingSections),
                         [](const ::testing::TestParamInfo<MissingSectionCase>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(VelkPartnerLoginTest, AMissingKeyIsLoggedAndTheFlowGoesOnWithAnEmptyValue) {
  // Both partner sections exist but lack keys. An absent section raises an exception, whereas an
  // absent key is logged and read as empty text.
  WriteConfig("[QQ]\nother=1\n[WeChat]\nApp_ID=wx-app-5\n");
  client_.QQLogin(Record(), url_);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  EXPECT_TRUE(log_.Contains("Load QQ config error: no key App_ID"));
  // Call 0 fetches the plug-in, so call 1 is the login, with nothing in the place of the app id.
  EXPECT_EQ(bridge_->Record().at(1), "QQLoginPlugin.doLogin(, all)");

  results_.clear();
  client_.WeChatLogin(Record(), url_);
  Finish();
  EXPECT_TRUE(log_.Contains("Load WeChat config error: no key App_Secret"));
  EXPECT_EQ(client_.wechatParam->app_id, "wx-app-5");
  // The section for the link is absent altogether here, and that too gives an empty value without
  // an exception.
  EXPECT_EQ(client_.wechatParam->universal_link, "");
}

TEST_F(VelkPartnerLoginTest, TheDesktopQQStandInRefusesUntilAnswersAreChosen) {
  auto desktop = std::make_shared<Engine::DesktopPlatformBridge>();
  // Replaces the scripted bridge for this test. The returned one need not be kept, as TearDown
  // restores the bridge from before SetUp.
  Engine::PlatformBridge::Install(desktop);
  client_.QQLogin(Record(), url_);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  ExpectPartnerFailure(results_[0], "QQ_login", ResultStatus::ThirdPartyError);
  EXPECT_TRUE(log_.Contains("QQLogin  getMe error: no QQ client on this machine"));

  desktop->SetQQAnswers(kQQLogin, kQQProfile);
  results_.clear();
  client_.QQLogin(Record(), url_);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  // The refused attempt sent no login, so the first login request belongs to the second attempt.
  EXPECT_EQ(Requests("/login").at(0)["from_id"], "qq-open-1");
}

TEST_F(VelkPartnerLoginTest, AKindWithoutAPartnerLoginIsReportedUnknown) {
  client_.Login(Record(), url_, VelkClient::LoginType::GooglePlus);
  // Finish() would fail here, as it waits for a callback and this kind gives none. A few frames
  // are pumped instead to show that it stays silent.
  PumpFrames(3);
  EXPECT_TRUE(log_.Contains("Unknown loginType: GooglePlus"));
  EXPECT_TRUE(results_.empty());
}

}  // namespace
