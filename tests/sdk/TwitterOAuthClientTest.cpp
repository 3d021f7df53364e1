#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <variant>

#include "engine/RuntimeFixture.h"
#include "platformserver/FakeOAuthProvider.h"
#include "sdk/TwitterOAuthClient.h"
#include "sdk/oauth/OAuthAnswers.h"
#include "sdk/wire/Base64.h"

namespace {

using PlatformServer::FakeOAuthProvider;
using Velk::TwitterOAuthClient;
using Velk::OAuth::Credentials;
using Velk::OAuth::Refusal;
using Velk::OAuth::TokenAnswer;

// Polls an exchange to its end, as a frame loop would.
void Wait(const std::shared_ptr<Velk::VelkConnModule>& exchange) {
  // A fatal assertion leaves only the function it stands in, and that function must return void;
  // the caller goes on with the failure recorded.
  ASSERT_TRUE(exchange);
  // The limit runs on the steady clock, so a change of the wall clock cannot move it, and an
  // exchange that never ends fails instead of hanging the run.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!exchange->isDone() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The loop also ends when the time is up, so the state is asked once more to tell the two exits
  // apart.
  ASSERT_TRUE(exchange->isDone());
}

class TwitterOAuthClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system pick a free port. The number is known only from Start's result, so
    // the base address has to be built after it.
    port_ = provider_.Start("127.0.0.1", 0);
    base_ = "http://127.0.0.1:" + std::to_string(port_);
  }
  void TearDown() override { provider_.Stop(); }

  TwitterOAuthClient Client() const { return TwitterOAuthClient(TwitterOAuthClient::Addresses::ForBase(base_)); }
  // The last two members are the token pair. It is empty here because the request token step has
  // no token yet; the later steps fill it in themselves.
  Credentials Consumer() const {
    return {provider_.Settings().consumerKey, provider_.Settings().consumerSecret, "", ""};
  }

  // What the player's browser does on the authenticate page: opens it and
  // reads where it is sent.
  std::string Browse(const std::string& address) {
    auto page = std::make_shared<Velk::VelkConnModule>(address);
    page->getModule();
    Wait(page);
    // The redirect itself has to be seen: its target is a velk: address that HTTP cannot fetch, so
    // the test reads the header instead of following it. A missing header gives the empty string,
    // which the callers' comparisons then reject.
    EXPECT_EQ(page->statusCode(), 302);
    const auto it = page->responseHeaders().find("location");
    return it == page->responseHeaders().end() ? std::string() : it->second;
  }

  TokenAnswer RequestToken(const TwitterOAuthClient& client) {
    const auto exchange = client.StartRequestToken(Consumer(), "velk://TwitterLogin/");
    Wait(exchange);
    const auto answer = TwitterOAuthClient::RequestTokenResult(*exchange);
    EXPECT_TRUE(std::holds_alternative<TokenAnswer>(answer));
    // std::get throws on the wrong alternative, so a Refusal becomes an empty TokenAnswer here.
    // Callers that depend on the token check that it is not empty.
    return std::holds_alternative<TokenAnswer>(answer) ? std::get<TokenAnswer>(answer) : TokenAnswer{};
  }

  // Declared first, so the capture is in place before the provider is built and is destroyed after
  // it.
  EngineTest::LogCapture log_;
  FakeOAuthProvider provider_;
  uint16_t port_ = 0;
  std::string base_;
};

TEST_F(TwitterOAuthClientTest, AWholeAuthorisationGivesTheUserAndTheirInformation) {
  const TwitterOAuthClient client = Client();
  const TokenAnswer requestToken = RequestToken(client);
  ASSERT_FALSE(requestToken.token.empty());

  const std::string page = client.AuthenticatePage(requestToken.token, true);
  EXPECT_EQ(page, base_ + "/oauth/authenticate?force_login=True&oauth_token=" + requestToken.token);
  const std::string back = Browse(page);
  // rfind with position 0 can match only at the start, so this is a prefix check.
  ASSERT_EQ(back.rfind("velk://TwitterLogin/?", 0), 0u) << back;
  // The cut is made after the 20 characters of the prefix, so the text handed on still begins with
  // "?".
  const auto query = Velk::OAuth::ReadReturnQuery(back.substr(std::string("velk://TwitterLogin/").size()));
  ASSERT_EQ(query.kind, Velk::OAuth::ReturnQuery::Kind::Authorized);
  EXPECT_EQ(query.token, requestToken.token);

  // The request token's pair is used only for this call; the user information call further down
  // uses the access token's pair.
  const auto accessExchange = client.StartAccessToken(
      {Consumer().consumerKey, Consumer().consumerSecret, requestToken.token, requestToken.tokenSecret},
      query.verifier);
  Wait(accessExchange);
  const auto access = TwitterOAuthClient::AccessTokenResult(*accessExchange);
  ASSERT_TRUE(std::holds_alternative<TokenAnswer>(access));
  const TokenAnswer& accessToken = std::get<TokenAnswer>(access);
  EXPECT_EQ(accessToken.userId, "1001");
  EXPECT_EQ(accessToken.screenName, "local_player");
  EXPECT_EQ(provider_.IssuedAccessTokens(),
            std::vector<std::string>{accessToken.token + "," + accessToken.tokenSecret});

  const auto infoExchange = client.StartUserInfo(
      {Consumer().consumerKey, Consumer().consumerSecret, accessToken.token, accessToken.tokenSecret},
      accessToken.userId);
  Wait(infoExchange);
  const auto info = TwitterOAuthClient::UserInfoResult(*infoExchange);
  ASSERT_TRUE(std::holds_alternative<Velk::Wire::Json>(info));
  EXPECT_EQ(std::get<Velk::Wire::Json>(info)["id_str"], "1001");
  EXPECT_EQ(std::get<Velk::Wire::Json>(info)["profile_image_url"], "http://127.0.0.1/profile_images/1001.png");
  EXPECT_TRUE(provider_.Refusals().empty());

  // No secret of the exchange reached the log, as text or in Base64.
  std::vector<std::string> secrets = {Consumer().consumerSecret, requestToken.tokenSecret, query.verifier,
                                      accessToken.token, accessToken.tokenSecret};
  // The loop appends to the vector it reads, so the count is fixed beforehand: five secrets become
  // ten entries, and the Base64 forms are not encoded again. An index stays valid when push_back
  // moves the storage, where an iterator would not.
  for (std::size_t i = 0, n = secrets.size(); i < n; ++i) secrets.push_back(Velk::Wire::Base64Encode(secrets[i]));
  for (const auto& entry : log_.Entries()) {
    for (const std::string& secret : secrets) EXPECT_EQ(entry.message.find(secret), std::string::npos) << entry.message;
  }
}

TEST_F(TwitterOAuthClientTest, TheAuthenticatePageNamesForceLoginAsTheFlowSays) {
  const TwitterOAuthClient client = Client();
  EXPECT_EQ(client.AuthenticatePage("rt", false), base_ + "/oauth/authenticate?force_login=False&oauth_token=rt");
  // A client built without addresses names the public service. Only the text of the address is
  // compared here.
  EXPECT_EQ(TwitterOAuthClient().AuthenticatePage("rt", true),
            "https://api.twitter.com/oauth/authenticate?force_login=True&oauth_token=rt");
}

TEST_F(TwitterOAuthClientTest, ADeniedPageReturnsDenied) {
  // The choice must be set before the page is opened, since the provider's redirect depends on it.
  provider_.SetChoice(FakeOAuthProvider::Choice::Deny);
  const TwitterOAuthClient client = Client();
  const TokenAnswer requestToken = RequestToken(client);
  const std::string back = Browse(client.AuthenticatePage(requestToken.token, false));
  EXPECT_EQ(back, "velk://TwitterLogin/?denied=" + requestToken.token);
  EXPECT_EQ(provider_.ForceLogins(), std::vector<std::string>{"False"});
}

struct FailureCase {
  const char* name;
  bool wrongSecret;  // else: nobody listens
  // Only the start of the reason is compared. For "no server" the text after the colon is left
  // open.
  const char* reason;
};

const FailureCase kFailures[] = {
    {"a refused signature", true, "the request failed: HTTP status 401"},
    {"no server", false, "the request failed: "},
};

TEST_F(TwitterOAuthClientTest, AFailedRequestTokenGivesAReasonWithoutTheAnswer) {
  for (const FailureCase& c : kFailures) {
    Credentials consumer = Consumer();
    std::string base = base_;
    if (c.wrongSecret) {
      consumer.consumerSecret = "not-the-secret";
    } else {
      // Starting and stopping a second provider yields a port that was free a moment ago and now
      // has no listener.
      FakeOAuthProvider stopped;
      base = "http://127.0.0.1:" + std::to_string(stopped.Start("127.0.0.1", 0));
      stopped.Stop();
    }
    const TwitterOAuthClient client(TwitterOAuthClient::Addresses::ForBase(base));
    const auto exchange = client.StartRequestToken(consumer, "velk://TwitterLogin/");
    Wait(exchange);
    const auto answer = TwitterOAuthClient::RequestTokenResult(*exchange);
    ASSERT_TRUE(std::holds_alternative<Refusal>(answer)) << c.name;
    EXPECT_EQ(std::get<Refusal>(answer).reason.rfind(c.reason, 0), 0u) << c.name << ": " << std::get<Refusal>(answer).reason;
  }
  // Only the wrong secret reached provider_; the other case went to the stopped one, so the loop's
  // two failures leave one refusal here.
  ASSERT_EQ(provider_.Refusals().size(), 1u);
  EXPECT_EQ(provider_.Refusals()[0].reason, "signature does not match");
}

TEST_F(TwitterOAuthClientTest, AnAddressThatCannotBeSignedStartsNothing) {
  TwitterOAuthClient::Addresses addresses = TwitterOAuthClient::Addresses::ForBase(base_);
  // The empty pointer is the whole report: there is no exchange to wait for and no Refusal to
  // read, so a caller must test the pointer first.
  addresses.requestToken = "velk://TwitterLogin/";
  EXPECT_FALSE(TwitterOAuthClient(addresses).StartRequestToken(Consumer(), "velk://TwitterLogin/"));
}

}  // namespace
