#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HttpClientFixture.h"
#include "engine/Preferences.h"
#include "platformserver/FakeOAuthProvider.h"
#include "sdk/VelkTwitterLogin.h"

namespace {

using PlatformServer::FakeOAuthProvider;
using Velk::TwitterOAuthClient;
using Velk::VelkTwitterLogin;
using ResultStatus = Velk::VelkClient::ResultStatus;

// The partner login against the local fake provider and the local platform
// server; the test plays the browser on the page the flow opens.
class VelkTwitterLoginTest : public SdkTest::HttpClientFixture {
 protected:
  struct Page {
    std::string address;
    std::string backAddress;
    VelkTwitterLogin::OnReturn onReturn;
  };

  void SetUp() override {
    HttpClientFixture::SetUp();
    partnerBase_ = "http://127.0.0.1:" + std::to_string(provider_.Start("127.0.0.1", 0));
  }
  void TearDown() override {
    ScanLogForPartnerSecrets();
    provider_.Stop();
    HttpClientFixture::TearDown();
  }

  void StartLogin(std::string consumerSecret = FakeOAuthProvider::Options{}.consumerSecret) {
    VelkTwitterLogin::Request request;
    request.consumer = {provider_.Settings().consumerKey, std::move(consumerSecret), "", ""};
    request.complete = [this](const std::string& source, const std::string& userId, const std::string& token,
                              const VelkTwitterLogin::Profile& profile) {
      profiles_.push_back(profile);
      client_.VelkLogin(Record(), url_, source, userId, token);
    };
    request.fail = [this](ResultStatus status) { results_.push_back({"twitter_login", status, std::nullopt, "-104", ""}); };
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
    ASSERT_TRUE(PumpUntil([&] { return !pages_.empty(); }));
    auto page = std::make_shared<Velk::VelkConnModule>(pages_.back().address);
    page->getModule();
    ASSERT_TRUE(PumpUntil([&] { return page->isDone(); }));
    const std::string location = page->responseHeaders().count("location") ? page->responseHeaders().at("location") : "";
    ASSERT_EQ(location.rfind(VelkTwitterLogin::kCallbackAddress, 0), 0u) << location;
    Return(location.substr(std::string(VelkTwitterLogin::kCallbackAddress).size()));
  }
  void Return(const std::string& text) {
    ASSERT_TRUE(PumpUntil([&] { return !pages_.empty(); }));
    pages_.back().onReturn(text);
  }
  // Frames until the one callback, then half a second more for a second one.
  void Finish() {
    ASSERT_TRUE(PumpUntil([&] { return !results_.empty(); }));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    ASSERT_TRUE(PumpUntil([&] { return std::chrono::steady_clock::now() > end; }));
  }

  std::vector<Json> LoginRequests() const {
    std::vector<Json> found;
    for (const auto& r : server_->ReceivedRequests()) {
      if (r.path == "/login" && r.request) found.push_back(*r.request);
    }
    return found;
  }

  void ScanLogForPartnerSecrets() {
    std::vector<std::string> secrets = {provider_.Settings().consumerSecret};
    for (const std::string& issued : provider_.IssuedAccessTokens()) {
      secrets.push_back(issued);
      secrets.push_back(issued.substr(0, issued.find(',')));
      secrets.push_back(issued.substr(issued.find(',') + 1));
    }
    for (const auto& profile : profiles_) secrets.push_back(profile.OAuthVerifier);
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
  EXPECT_EQ(pages_[0].backAddress, "velk://TwitterLogin/?denied=true");
  EXPECT_EQ(Engine::Preferences::GetInt("VelkTwitterLoggedIn", 0), 1);
}

TEST_F(VelkTwitterLoginTest, ForceLoginFollowsTheLoggedInPreference) {
  LogIn();
  StartLogin();
  Browse();
  Finish();
  results_.clear();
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

struct FailureCase {
  const char* name;
  enum class Step { WrongSecret, Deny, BackKey, OtherToken, Malformed } step;
  ResultStatus status;
  const char* errorLine;  // nullptr: none expected
};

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
    provider_.SetChoice(c.step == FailureCase::Step::Deny ? FakeOAuthProvider::Choice::Deny
                                                          : FakeOAuthProvider::Choice::Authorize);
    StartLogin(c.step == FailureCase::Step::WrongSecret ? "not-the-consumer-secret"
                                                        : provider_.Settings().consumerSecret);
    switch (c.step) {
      case FailureCase::Step::WrongSecret: break;
      case FailureCase::Step::Deny: Browse(); break;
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
  EXPECT_TRUE(LoginRequests().empty());
  EXPECT_TRUE(provider_.IssuedAccessTokens().empty());
}

}  // namespace
