/*
 * Drives a Twitter sign-in end to end against a fake OAuth provider and a platform server on the
 * local machine, while the test plays the browser. The first fixture calls VelkTwitterLogin::Start
 * with its own page opener and callbacks; the second derives from it and enters through the
 * client's Login and Bind, with the page held by the desktop web view. A test starts a login,
 * answers the opened page with Browse, Return or the back key, then calls Finish, and outcomes
 * collect in results_. The waits pass at once on leftovers, so results_ and pages_ must be cleared
 * between logins in one test. Teardown searches the log for the secrets used.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HttpClientFixture.h"
#include "engine/Application.h"
#include "engine/DesktopPlatformBridge.h"
#include "engine/Preferences.h"
#include "platformserver/FakeOAuthProvider.h"
#include "sdk/LoginConfig.h"
#include "sdk/PartnerLoginParams.h"
#include "sdk/ThirdPartyLoginInputParam.h"
#include "sdk/VelkTwitterLogin.h"
#include "sdk/VelkWebview.h"

namespace {

using PlatformServer::FakeOAuthProvider;
using Velk::TwitterOAuthClient;
using Velk::VelkTwitterLogin;
using ResultStatus = Velk::VelkClient::ResultStatus;

// The partner login against the local fake provider and the local platform
// server; the test plays the browser on the page the flow opens.
class VelkTwitterLoginTest : public SdkTest::HttpClientFixture {
 protected:
  // A page the flow asked to open, kept so the test can answer it later through onReturn.
  struct Page {
    std::string address;
    std::string backAddress;
    VelkTwitterLogin::OnReturn onReturn;
  };

  void SetUp() override {
    HttpClientFixture::SetUp();
    // Port 0 lets the system pick a free port, and the port Start returns completes the base
    // address.
    partnerBase_ = "http://127.0.0.1:" + std::to_string(provider_.Start("127.0.0.1", 0));
  }
  void TearDown() override {
    // Runs before the provider stops and the base fixture is torn down, because it reads the
    // issued tokens and the log from them.
    ScanLogForPartnerSecrets();
    provider_.Stop();
    HttpClientFixture::TearDown();
  }

  // Passing another secret than the provider's makes it refuse the signature. Success and failure
  // both land in results_, success only after a further round trip to the platform.
  void StartLogin(std::string consumerSecret = FakeOAuthProvider::Options{}.consumerSecret) {
    VelkTwitterLogin::Request request;
    request.consumer = {provider_.Settings().consumerKey, std::move(consumerSecret), "", ""};
    request.complete = [this](const std::string& source, const std::string& userId, const std::string& token,
                              const VelkTwitterLogin::Profile& profile) {
      // Kept for the profile checks, and because its verifier is one of the secrets the log scan
      // looks for.
      profiles_.push_back(profile);
      client_.VelkLogin(Record(), url_, source, userId, token);
    };
    // The flow supplies just the status; the kind and "-104" are filled in here. A result of kind
    // "twitter_login" therefore means the platform login was not reached.
    request.fail = [this](ResultStatus status) { results_.push_back({"twitter_login", status, std::nullopt, "-104", ""}); };
    // The opener only queues the page, so the flow stays suspended until the test calls onReturn.
    // The lambdas capture this, so the flow must not outlive the fixture.
    VelkTwitterLogin::Start(std::move(request),
                            [this](const std::string& address, const std::string& back,
                                   VelkTwitterLogin::OnReturn onReturn) {
                              pages_.push_back({address, back, std::move(onReturn)});
                            },
                            TwitterOAuthClient(TwitterOAuthClient::Addresses::ForBase(partnerBase_)));
  }

  // The browser on the opened page: the address the provider sends it to,
  // handed back as the web view's dispatch would (the text after
  // "TwitterLogin/").
  void Browse() {
    // An ASSERT_ that fails here leaves this helper alone; the calling test runs on to its own
    // checks.
    ASSERT_TRUE(PumpUntil([&] { return !pages_.empty(); }));
    auto page = std::make_shared<Velk::VelkConnModule>(pages_.back().address);
    page->getModule();
    ASSERT_TRUE(PumpUntil([&] { return page->isDone(); }));
    // The provider's answer is read from the redirect header; a missing header gives an empty
    // string, which the next check rejects.
    const std::string location = page->responseHeaders().count("location") ? page->responseHeaders().at("location") : "";
    // rfind with position 0 can match only at the start, so this is a prefix test. It also guards
    // the substr below, which needs the prefix to be there.
    ASSERT_EQ(location.rfind(VelkTwitterLogin::kCallbackAddress, 0), 0u) << location;
    Return(location.substr(std::string(VelkTwitterLogin::kCallbackAddress).size()));
  }
  void Return(const std::string& text) {
    ASSERT_TRUE(PumpUntil([&] { return !pages_.empty(); }));
    // Answers the newest page, so a page left from an earlier login would be answered if no new
    // one had arrived.
    pages_.back().onReturn(text);
  }
  // Frames until the one callback, then half a second more for a second one.
  void Finish() {
    // Returns at once if results_ still holds an earlier outcome, hence the clearing between
    // logins. Callers check the size afterwards, which is how a second callback is caught.
    ASSERT_TRUE(PumpUntil([&] { return !results_.empty(); }));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    ASSERT_TRUE(PumpUntil([&] { return std::chrono::steady_clock::now() > end; }));
  }

  std::vector<Json> LoginRequests() const {
    std::vector<Json> found;
    for (const auto& r : server_->ReceivedRequests()) {
      // Requests without a decoded body are skipped, which also keeps the dereference valid.
      if (r.path == "/login" && r.request) found.push_back(*r.request);
    }
    return found;
  }

  // Collects the plain secrets, adds the Base64 form of each, and searches the log messages for
  // them all.
  void ScanLogForPartnerSecrets() {
    std::vector<std::string> secrets = {provider_.Settings().consumerSecret};
    // An issued entry is the token and its secret joined by a comma: "abc,xyz" adds "abc,xyz",
    // "abc" and "xyz". Without a comma, npos + 1 wraps to 0 and the whole string is added three
    // times.
    for (const std::string& issued : provider_.IssuedAccessTokens()) {
      secrets.push_back(issued);
      secrets.push_back(issued.substr(0, issued.find(',')));
      secrets.push_back(issued.substr(issued.find(',') + 1));
    }
    // An empty string is found in any text, so a profile stored with an empty verifier would fail
    // the scan on the first log line.
    for (const auto& profile : profiles_) secrets.push_back(profile.OAuthVerifier);
    // The count is fixed before the loop because the loop grows the vector; testing against size()
    // would encode the encodings without end. One login gives 1 + 3 + 1 = 5 plain strings, 10
    // after this loop.
    for (std::size_t i = 0, n = secrets.size(); i < n; ++i) secrets.push_back(Velk::Wire::Base64Encode(secrets[i]));
    for (const auto& entry : log_.Entries()) {
      for (const std::string& secret : secrets) {
        EXPECT_EQ(entry.message.find(secret), std::string::npos) << "a log line carries a secret: " << entry.message;
      }
    }
  }

  FakeOAuthProvider provider_;
  std::string partnerBase_;
  std::vector<Page> pages_;
  std::vector<VelkTwitterLogin::Profile> profiles_;
};

TEST_F(VelkTwitterLoginTest, ALoginEndsAtThePlatformWithTheAccessTokenAndItsSecret) {
  LogIn();
  StartLogin();
  Browse();
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  // "auth" comes from the platform login; the fixture's own failure callback would have written
  // "twitter_login".
  EXPECT_EQ(results_[0].velkType, "auth");
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  const auto logins = LoginRequests();
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0]["from_type"], "twitter");
  EXPECT_EQ(logins[0]["from_id"], "1001");
  ASSERT_EQ(provider_.IssuedAccessTokens().size(), 1u);
  EXPECT_EQ(logins[0]["from_token"], provider_.IssuedAccessTokens()[0]);
  ASSERT_EQ(profiles_.size(), 1u);
  EXPECT_EQ(profiles_[0].UserName, "local_player");
  EXPECT_EQ(profiles_[0].ImageUrl, "http://127.0.0.1/profile_images/1001.png");
  EXPECT_EQ(profiles_[0].UserInfo["id_str"], "1001");
  // The back key is expressed as a return address carrying a denial, so it comes back to the flow
  // the same way as the player's refusal.
  EXPECT_EQ(pages_[0].backAddress, "velk://TwitterLogin/?denied=true");
  // The default is the opposite of the expected value, so a preference that was never written
  // fails the check.
  EXPECT_EQ(Engine::Preferences::GetInt("VelkTwitterLoggedIn", 0), 1);
}

// Three logins in a row: with no preference stored the provider is asked to force the sign-in,
// after a success it is not, and after the logout it is again.
TEST_F(VelkTwitterLoginTest, ForceLoginFollowsTheLoggedInPreference) {
  LogIn();
  StartLogin();
  Browse();
  Finish();
  results_.clear();
  // Without this, Browse would find the old page and could answer it before the new one opens.
  pages_.clear();
  StartLogin();
  Browse();
  Finish();
  results_.clear();
  pages_.clear();
  client_.twitterLogout();
  EXPECT_EQ(Engine::Preferences::GetInt("VelkTwitterLoggedIn", 1), 0);
  StartLogin();
  Browse();
  Finish();
  EXPECT_EQ(provider_.ForceLogins(), (std::vector<std::string>{"True", "False", "True"}));
}

// One way for a login to fail: step selects both the setup and what the browser does, the rest is
// the expected outcome.
struct FailureCase {
  const char* name;
  enum class Step { WrongSecret, Deny, BackKey, OtherToken, Malformed } step;
  ResultStatus status;
  // The log is not cleared between rows, so each line must differ from those of earlier rows to
  // prove anything.
  const char* errorLine;  // nullptr: none expected
};

// The two cancel rows are the player's own choice; the others are errors. "?oauth_token=x" lacks
// the verifier and fails in parsing, while the row before it has both fields but a foreign token.
const FailureCase kFailures[] = {
    {"a refused signature", FailureCase::Step::WrongSecret, ResultStatus::ThirdPartyError,
     "twitter get RequestToken failed"},
    {"the player denies", FailureCase::Step::Deny, ResultStatus::ThirdPartyCancel, nullptr},
    {"the back key", FailureCase::Step::BackKey, ResultStatus::ThirdPartyCancel, nullptr},
    {"a token that is not the request token", FailureCase::Step::OtherToken, ResultStatus::ThirdPartyError, nullptr},
    {"a return without verifier", FailureCase::Step::Malformed, ResultStatus::ThirdPartyError,
     "Parse twitter access token error: "},
};

TEST_F(VelkTwitterLoginTest, DenialsAndFailuresEachEndInOneCallback) {
  LogIn();
  for (const FailureCase& c : kFailures) {
    results_.clear();
    pages_.clear();
    // Set again for each row, because the provider is shared and a denial would otherwise carry
    // over to the rows after it.
    provider_.SetChoice(c.step == FailureCase::Step::Deny ? FakeOAuthProvider::Choice::Deny
                                                          : FakeOAuthProvider::Choice::Authorize);
    StartLogin(c.step == FailureCase::Step::WrongSecret ? "not-the-consumer-secret"
                                                        : provider_.Settings().consumerSecret);
    switch (c.step) {
      // The flow fails while fetching the request token, before a page is opened, so waiting for
      // one here would fail.
      case FailureCase::Step::WrongSecret: break;
      case FailureCase::Step::Deny: Browse(); break;
      // Return still waits for the page but hands back a made-up answer without visiting the
      // provider.
      case FailureCase::Step::BackKey: Return("?denied=true"); break;
      case FailureCase::Step::OtherToken: Return("?oauth_token=someone-elses&oauth_verifier=theirs"); break;
      case FailureCase::Step::Malformed: Return("?oauth_token=x"); break;
    }
    Finish();
    ASSERT_EQ(results_.size(), 1u) << c.name;
    EXPECT_EQ(results_[0].velkType, "twitter_login") << c.name;
    EXPECT_EQ(results_[0].status, c.status) << c.name;
    EXPECT_EQ(results_[0].sn, "-104") << c.name;
    if (c.errorLine != nullptr) {
      EXPECT_TRUE(log_.Contains(c.errorLine)) << c.name;
    }
    if (c.step == FailureCase::Step::WrongSecret) {
      EXPECT_TRUE(pages_.empty()) << c.name;
    }
  }
  // Checked after the loop, so this covers all five rows: none reached the platform or obtained an
  // access token.
  EXPECT_TRUE(LoginRequests().empty());
  EXPECT_TRUE(provider_.IssuedAccessTokens().empty());
}

// ---- the client's Twitter login and bind ----

// Login and Bind of the Twitter kind: the consumer from "login.cfg", the page
// in the desktop's stand-in web-view activity, and its return through the
// web view's velk:// dispatch; the test plays the browser there.
class VelkTwitterPartnerTest : public VelkTwitterLoginTest {
 protected:
  using View = Engine::DesktopWebview::View;

  // Points process-wide settings at this test: the provider addresses, the assets path and the
  // platform bridge. The old values are saved for TearDown. The base runs first because
  // partnerBase_ and dataHome_ are needed here.
  void SetUp() override {
    VelkTwitterLoginTest::SetUp();
    previousAddresses_ = TwitterOAuthClient::Settings();
    TwitterOAuthClient::Settings() = TwitterOAuthClient::Addresses::ForBase(partnerBase_);
    previousAssets_ = Engine::Application::AssetsPath();
    const std::filesystem::path assets = dataHome_.Path() / "assets";
    std::filesystem::create_directories(assets);
    const FakeOAuthProvider::Options& consumer = provider_.Settings();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything reads it.
    std::ofstream(assets / "login.cfg", std::ios::binary)
        << "[Twitter]\nConsumerKey=" << consumer.consumerKey << "\nConsumerSecret=" << consumer.consumerSecret << "\n";
    Engine::Application::SetAssetsPath(assets);
    // Comes after the new path is set, so the next read of the configuration finds the file just
    // written.
    Velk::LoginConfig::Reset();
    bridge_ = std::make_shared<Engine::DesktopPlatformBridge>();
    previousBridge_ = Engine::PlatformBridge::Install(bridge_);
  }
  void TearDown() override {
    // The web view is a singleton that outlives the fixture; a handler left by a login that
    // stopped halfway would still be there for the next test.
    Velk::VelkWebview::Inst().RemoveUrlCallback(VelkTwitterLogin::kHandlerName);
    Engine::PlatformBridge::Install(previousBridge_);
    Velk::LoginConfig::Reset();
    Engine::Application::SetAssetsPath(previousAssets_);
    TwitterOAuthClient::Settings() = previousAddresses_;
    // Last, so the log scan covers the whole test and the provider is still running while the
    // settings are restored.
    VelkTwitterLoginTest::TearDown();
  }

  Engine::DesktopWebview& Fake() { return bridge_->Webview(); }

  // The activity's page, opened for the flow that waits now.
  void AwaitPage() {
    // Compares opening counts rather than asking whether a page is there, so an old page is not
    // mistaken for a new one. With opened_ at 1, the wait ends when opens reaches 2.
    ASSERT_TRUE(PumpUntil([&] { return Fake().Activity().opens > opened_; }));
    opened_ = Fake().Activity().opens;
  }
  // The browser: the provider's answer to the page, followed by the page.
  void Browse() {
    // This Browse hides the base version, which is not virtual, and answers the activity's page
    // instead of pages_.
    AwaitPage();
    auto page = std::make_shared<Velk::VelkConnModule>(Fake().Activity().page);
    page->getModule();
    ASSERT_TRUE(PumpUntil([&] { return page->isDone(); }));
    const auto& headers = page->responseHeaders();
    const std::string location = headers.count("location") ? headers.at("location") : "";
    ASSERT_EQ(location.rfind(VelkTwitterLogin::kCallbackAddress, 0), 0u) << location;
    // The verifier, for the log scan.
    if (const std::size_t at = location.find("oauth_verifier="); at != std::string::npos) {
      VelkTwitterLogin::Profile seen;
      // 15 is the length of "oauth_verifier=". With the match at 20 and the next '&' at 38, the
      // value starts at 35 and is 3 long. Without an '&' the count is huge and substr stops at the
      // end of the string.
      seen.OAuthVerifier = location.substr(at + 15, location.find('&', at) - (at + 15));
      profiles_.push_back(seen);
    }
    // Sends the redirect through the web view's own dispatch, so the registered handler is
    // exercised too.
    Fake().NavigateFromPage(location, View::Activity);
  }
  void LogInWithTwitter() {
    client_.Login(Record(), url_, Velk::VelkClient::LoginType::Twitter, 10.0f);
    Browse();
    Finish();
  }

  std::shared_ptr<Engine::DesktopPlatformBridge> bridge_;
  std::shared_ptr<Engine::PlatformBridge> previousBridge_;
  std::filesystem::path previousAssets_;
  TwitterOAuthClient::Addresses previousAddresses_;
  // The number of page openings already answered; AwaitPage moves it forward.
  int opened_ = 0;
};

TEST_F(VelkTwitterPartnerTest, ATwitterLoginThroughLoginReachesThePlatformOnceAndKeepsTheProfile) {
  // Shown first, so that the check for a hidden web view below can fail.
  Velk::VelkWebview::Inst().Show();
  client_.Login(Record(), url_, Velk::VelkClient::LoginType::Twitter, 10.0f);
  EXPECT_FALSE(Fake().Embedded().visible) << "the flow hides the web view";
  AwaitPage();
  EXPECT_EQ(Fake().Activity().page.rfind(partnerBase_ + "/oauth/authenticate?force_login=True&oauth_token=", 0), 0u);
  EXPECT_EQ(Fake().Activity().backPressedUrl, "velk://TwitterLogin/?denied=true");
  EXPECT_EQ(client_.lastThirdPartyLoginInputParameter->velkType, "twitter_login");
  // AwaitPage has already counted this page. Resetting the counter lets Browse take the same page;
  // otherwise it would wait for a second opening.
  opened_ = 0;
  Browse();
  Finish();

  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "auth");
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  const auto logins = LoginRequests();
  ASSERT_EQ(logins.size(), 1u);
  ASSERT_EQ(provider_.IssuedAccessTokens().size(), 1u);
  EXPECT_EQ(logins[0]["from_type"], "twitter");
  EXPECT_EQ(logins[0]["from_id"], "1001");
  EXPECT_EQ(logins[0]["from_token"], provider_.IssuedAccessTokens()[0]);
  EXPECT_EQ(client_.fromType(), "twitter");

  const auto& param = client_.twitterParam;
  ASSERT_TRUE(param);
  // Both members must refer to the same parameter object.
  EXPECT_EQ(client_.LoginResultParam, param);
  EXPECT_EQ(param->ConsumerKey, provider_.Settings().consumerKey);
  EXPECT_EQ(param->ConsumerSecret, provider_.Settings().consumerSecret);
  // Ties the two separate fields to the comma-joined form that the platform receives as
  // from_token.
  EXPECT_EQ(param->AccessToken + "," + param->AccessTokenSecret, provider_.IssuedAccessTokens()[0]);
  EXPECT_FALSE(param->OAuthVerifier.empty());
  EXPECT_NE(param->AccessTokenRes.find("user_id=1001"), std::string::npos);
  EXPECT_EQ(param->UserInfo["id_str"], "1001");
  EXPECT_EQ(Engine::Preferences::GetString("VelkThirdPartyUserId"), "1001");
  EXPECT_EQ(Engine::Preferences::GetString("VelkThirdPartyUserName"), "local_player");
  EXPECT_EQ(Engine::Preferences::GetString("VelkThirdPartyImageUrl"), "http://127.0.0.1/profile_images/1001.png");
  EXPECT_EQ(Velk::VelkWebview::Inst().VelkUrlCallbacks.count(VelkTwitterLogin::kHandlerName), 0u)
      << "the handler removes itself when the page returns";
}

TEST_F(VelkTwitterPartnerTest, TheLogoutOfATwitterSessionForcesTheNextSignIn) {
  LogInWithTwitter();
  ASSERT_EQ(results_.size(), 1u);
  ASSERT_EQ(results_[0].status, ResultStatus::Ok);
  // The pages opened after the login and after the logout; the back key
  // leaves each.
  const auto openAndLeave = [&] {
    // Needed before each login, or Finish would return on the previous outcome.
    results_.clear();
    client_.Login(Record(), url_, Velk::VelkClient::LoginType::Twitter, 10.0f);
    AwaitPage();
    // Copied before the back key, which ends the flow and may change the activity's state.
    const std::string page = Fake().Activity().page;
    Fake().PressBack();
    Finish();
    // EXPECT_ rather than ASSERT_, since ASSERT_ cannot be used in a function that returns a
    // value.
    EXPECT_EQ(results_.size(), 1u);
    // Cuts off the request token, which belongs to this one login, and leaves the part that can be
    // compared.
    return page.substr(0, page.find("&oauth_token="));
  };
  const std::string authenticate = partnerBase_ + "/oauth/authenticate?force_login=";
  EXPECT_EQ(openAndLeave(), authenticate + "False");
  // The client's general logout, not twitterLogout, must clear the preference as well.
  client_.Logout();
  EXPECT_EQ(Engine::Preferences::GetInt("VelkTwitterLoggedIn", 1), 0);
  EXPECT_EQ(openAndLeave(), authenticate + "True");
}

TEST_F(VelkTwitterPartnerTest, ATwitterBindThroughBindBindsTheTwitterUserToTheSession) {
  // A bind adds an identity to an existing session, so a guest session is set up first.
  client_.GuestLogin(Record(), url_, 10.0f);
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  ASSERT_EQ(results_[0].status, ResultStatus::Ok);
  results_.clear();
  client_.Bind(Record(), Velk::VelkClient::BindType::Twitter, 10.0f);
  Browse();
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "bind");
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  std::vector<Json> binds;
  for (const auto& r : server_->ReceivedRequests()) {
    if (r.path == "/bind" && r.request) binds.push_back(*r.request);
  }
  ASSERT_EQ(binds.size(), 1u);
  EXPECT_EQ(binds[0]["from_type"], "twitter");
  EXPECT_EQ(binds[0]["from_id"], "1001");
  ASSERT_EQ(provider_.IssuedAccessTokens().size(), 1u);
  EXPECT_EQ(binds[0]["from_token"], provider_.IssuedAccessTokens()[0]);
  EXPECT_EQ(client_.fromType(), "twitter");
  // The guest identity stays and the Twitter one follows it; the vectors are compared in order.
  EXPECT_EQ(accounts_->IdentitiesOf(client_.autoId()),
            (std::vector<std::string>{"guest/" + client_.autoId(), "twitter/1001"}));
}

struct ActivityEndCase {
  // Also becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  enum class Page { Deny, BackKey, ReturnFromAnotherOrigin } page;
};

const ActivityEndCase kActivityEnds[] = {
    {"ThePlayerDenies", ActivityEndCase::Page::Deny},
    {"TheBackKey", ActivityEndCase::Page::BackKey},
    // A velk:// return from a page the activity did not open is not
    // dispatched; the player then leaves with the back key.
    {"AReturnFromAnotherOriginIsNotTaken", ActivityEndCase::Page::ReturnFromAnotherOrigin},
};

// Each row runs as its own test with a fresh SetUp and TearDown, so nothing needs clearing between
// rows.
class VelkTwitterActivityEndTest : public VelkTwitterPartnerTest,
                                   public ::testing::WithParamInterface<ActivityEndCase> {};

TEST_P(VelkTwitterActivityEndTest, EndsInOneThirdPartyCancelWithoutThePlatform) {
  client_.Login(Record(), url_, Velk::VelkClient::LoginType::Twitter, 10.0f);
  switch (GetParam().page) {
    case ActivityEndCase::Page::Deny:
      // Early enough after Login, because the provider is asked for the player's answer when
      // Browse loads the page.
      provider_.SetChoice(FakeOAuthProvider::Choice::Deny);
      Browse();
      break;
    case ActivityEndCase::Page::BackKey:
      AwaitPage();
      Fake().PressBack();
      break;
    case ActivityEndCase::Page::ReturnFromAnotherOrigin:
      AwaitPage();
      Fake().NavigateFromPage("https://pages.elsewhere.example/crafted", View::Activity);
      Fake().NavigateFromPage("velk://TwitterLogin/?oauth_token=someone-elses&oauth_verifier=theirs", View::Activity);
      // Gives a wrongly accepted return time to show up. The empty results_ then proves the login
      // is still waiting, and the back key ends it.
      PumpFrames(10);
      EXPECT_TRUE(results_.empty());
      EXPECT_TRUE(log_.Contains("from a page of the origin https://pages.elsewhere.example"));
      Fake().PressBack();
      break;
  }
  Finish();
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "twitter_login");
  EXPECT_EQ(results_[0].status, ResultStatus::ThirdPartyCancel);
  EXPECT_EQ(results_[0].sn, "-104");
  EXPECT_FALSE(results_[0].data.has_value());
  EXPECT_TRUE(LoginRequests().empty());
  EXPECT_TRUE(provider_.IssuedAccessTokens().empty());
}

INSTANTIATE_TEST_SUITE_P(Pages, VelkTwitterActivityEndTest, ::testing::ValuesIn(kActivityEnds),
                         [](const ::testing::TestParamInfo<ActivityEndCase>& p) { return std::string(p.param.name); });

TEST_F(VelkTwitterPartnerTest, ASecondTwitterLoginEndsTheFirstAndThePagesReturnReachesTheSecond) {
  // Collects the first login's callbacks apart from results_, so the two logins cannot be
  // confused.
  std::vector<std::string> first;
  client_.Login(
      [&first](const std::string& kind, ResultStatus status, const std::optional<Json>&, const std::string& sn,
               const std::shared_ptr<Velk::VelkConnModule>&,
               const std::optional<Json>&) { first.push_back(kind + " " + std::to_string(static_cast<int>(status)) + " " + sn); },
      url_, Velk::VelkClient::LoginType::Twitter, 10.0f);
  // Makes sure the first login has its page open, and counts that page so Browse below waits for
  // the second one.
  AwaitPage();
  client_.Login(Record(), url_, Velk::VelkClient::LoginType::Twitter, 10.0f);
  // No frames run in between, so the first login must end inside the second Login call. The status
  // is written as its enum number.
  EXPECT_EQ(first, std::vector<std::string>{"twitter_login 4 -104"});
  Browse();
  Finish();
  // More frames for a late second callback to the first login; its count must stay at one.
  PumpFrames(30);
  EXPECT_EQ(first.size(), 1u);
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].velkType, "auth");
  EXPECT_EQ(results_[0].status, ResultStatus::Ok);
  EXPECT_EQ(LoginRequests().size(), 1u);
  // A single token shows that the page's return was exchanged for one login only.
  EXPECT_EQ(provider_.IssuedAccessTokens().size(), 1u);
  EXPECT_EQ(Velk::VelkWebview::Inst().VelkUrlCallbacks.count(VelkTwitterLogin::kHandlerName), 0u);
}

}  // namespace
