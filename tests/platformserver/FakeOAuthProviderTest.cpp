/*
 * Runs the local OAuth provider on a loopback port and takes it through the three-step sign-in
 * with real signed HTTP requests: a request token, the page that authorises it, then an access
 * token that opens the user information. Each step needs what the one before it returned, so the
 * fixture's helpers chain them and hand back the tokens and the verifier. Client and provider
 * share one fixed time, which makes the timestamp limits exact. Clients get a uniform error, so
 * the tests read the precise reason for a refusal from the provider itself.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platformserver/FakeOAuthProvider.h"
#include "sdk/VelkConnModule.h"
#include "sdk/oauth/OAuthAnswers.h"
#include "sdk/oauth/OAuthSigner.h"

namespace {

using PlatformServer::FakeOAuthProvider;
using Velk::VelkConnModule;
using Velk::OAuth::Credentials;
using Velk::OAuth::OAuthSigner;
using Velk::OAuth::ParameterList;

// Used both as the provider's clock and as the default timestamp of signed requests, so a test
// that does not name a time is always inside the window.
constexpr int64_t kNow = 1'700'000'000;

struct Reply {
  long status = 0;
  std::string body;
  std::string location;
};

// Starts the exchange and polls it every millisecond for at most ten seconds. After that it
// returns whatever is there, so a stalled exchange shows up as a failed expectation and does not
// hang the run.
Reply Exchange(std::shared_ptr<VelkConnModule> exchange) {
  exchange->getModule();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!exchange->isDone() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // A redirect is reported and not followed, because the callback address uses a scheme that no
  // HTTP client could open. Without the header the location stays empty.
  const auto it = exchange->responseHeaders().find("location");
  return {exchange->statusCode(), exchange->text(), it == exchange->responseHeaders().end() ? "" : it->second};
}

class FakeOAuthProviderTest : public ::testing::Test {
 protected:
  FakeOAuthProviderTest() : provider_(Options()) {}

  // Static because it is called while the provider member is still being constructed, before the
  // fixture is complete.
  static FakeOAuthProvider::Options Options() {
    FakeOAuthProvider::Options options;
    options.clock = [] { return kNow; };
    return options;
  }
  // Port 0 lets the system choose a free port, and Start returns the one it got, so parallel runs
  // do not collide.
  void SetUp() override { base_ = "http://127.0.0.1:" + std::to_string(provider_.Start("127.0.0.1", 0)); }

  // The last two fields, the token and its secret, are empty: this is the application alone, as it
  // signs before it has any token.
  Credentials Consumer() const { return {"local-consumer", "local-consumer-secret", "", ""}; }

  // Signs and sends one request. The default nonce is evaluated anew at each call, so requests do
  // not count as replays unless a test passes the same nonce on purpose.
  Reply Signed(bool post, const std::string& path, const Credentials& credentials, const ParameterList& extra,
               int64_t timestamp = kNow, const std::string& nonce = OAuthSigner::SystemNonce()) {
    const OAuthSigner signer([timestamp] { return timestamp; }, [nonce] { return nonce; });
    // The same address, query included, is signed and then requested. The provider computes its
    // signature from what it receives, so the two must not differ.
    const std::string url = base_ + path;
    const auto request = signer.Sign(post ? "POST" : "GET", url, "", credentials, extra);
    EXPECT_TRUE(request);
    return Exchange(std::make_shared<VelkConnModule>(
        url, VelkConnModule::RawRequest{post, {}, {{"Authorization", request->authorization}}}));
  }

  // A request token, and, when authorised, the verifier the page gave.
  struct Granted {
    Velk::OAuth::TokenAnswer token;
    std::string verifier;
  };
  // Gets a request token and, if asked, visits the page that authorises it. Without the visit the
  // verifier stays empty and the token is not yet good for an access token. The visit expects the
  // provider to authorise, since it reads a verifier from the redirect.
  Granted Grant(bool visitPage) {
    const Reply reply = Signed(true, "/oauth/request_token", Consumer(), {{"oauth_callback", "velk://TwitterLogin/"}});
    EXPECT_EQ(reply.status, 200);
    const auto answer = Velk::OAuth::ReadRequestTokenAnswer(reply.body);
    EXPECT_TRUE(std::holds_alternative<Velk::OAuth::TokenAnswer>(answer));
    Granted granted{std::get<Velk::OAuth::TokenAnswer>(answer), {}};
    if (visitPage) {
      const Reply page =
          Exchange(std::make_shared<VelkConnModule>(base_ + "/oauth/authenticate?oauth_token=" + granted.token.token));
      // The verifier comes back in the query of the callback address, so the text from the
      // question mark on is what has to be read.
      granted.verifier = Velk::OAuth::ReadReturnQuery(page.location.substr(page.location.find('?'))).verifier;
    }
    return granted;
  }

  // Gives an empty text when nothing was refused, so a missing refusal fails a comparison and does
  // not read from an empty list.
  std::string LastRefusal() const {
    const auto refusals = provider_.Refusals();
    return refusals.empty() ? std::string() : refusals.back().reason;
  }

  // Built anew for each test, so tokens, spent nonces, refusals and the player's choice do not
  // carry over from one test to the next.
  FakeOAuthProvider provider_;
  std::string base_;
};

struct RequestTokenCase {
  const char* name;
  Credentials consumer;
  ParameterList extra;
  int64_t timestamp;
  long status;
  const char* refusal;
};

// The window includes both of its ends: with the clock at 1700000000, the timestamps 1699999700
// and 1700000300 pass, while 1699999699 and 1700000301 are refused. Each refused row has a single
// fault, so the expected reason cannot be hidden by another check.
const RequestTokenCase kRequestTokens[] = {
    {"a good request", {"local-consumer", "local-consumer-secret", "", ""}, {{"oauth_callback", "velk://TwitterLogin/"}},
     kNow, 200, ""},
    {"the oldest timestamp of the window", {"local-consumer", "local-consumer-secret", "", ""},
     {{"oauth_callback", "oob"}}, kNow - 300, 200, ""},
    {"the newest timestamp of the window", {"local-consumer", "local-consumer-secret", "", ""},
     {{"oauth_callback", "oob"}}, kNow + 300, 200, ""},
    {"a timestamp before the window", {"local-consumer", "local-consumer-secret", "", ""},
     {{"oauth_callback", "oob"}}, kNow - 301, 401, "timestamp out of the window"},
    {"a timestamp after the window", {"local-consumer", "local-consumer-secret", "", ""},
     {{"oauth_callback", "oob"}}, kNow + 301, 401, "timestamp out of the window"},
    {"another consumer", {"other-consumer", "local-consumer-secret", "", ""}, {{"oauth_callback", "oob"}}, kNow, 401,
     "unknown consumer"},
    {"the wrong consumer secret", {"local-consumer", "local-consumer-secreT", "", ""}, {{"oauth_callback", "oob"}},
     kNow, 401, "signature does not match"},
    {"no callback", {"local-consumer", "local-consumer-secret", "", ""}, {}, kNow, 401, "no callback address"},
    {"a token where none belongs", {"local-consumer", "local-consumer-secret", "t", "s"}, {{"oauth_callback", "oob"}},
     kNow, 401, "a token where none belongs"},
};

TEST_F(FakeOAuthProviderTest, RequestTokens) {
  for (const RequestTokenCase& c : kRequestTokens) {
    // The provider serves all the rows and its list keeps growing, so a success is checked against
    // the length from before the request.
    const std::size_t refusals = provider_.Refusals().size();
    const Reply reply = Signed(true, "/oauth/request_token", c.consumer, c.extra, c.timestamp);
    EXPECT_EQ(reply.status, c.status) << c.name;
    if (c.status == 200) {
      EXPECT_TRUE(std::holds_alternative<Velk::OAuth::TokenAnswer>(Velk::OAuth::ReadRequestTokenAnswer(reply.body)))
          << c.name;
      EXPECT_EQ(provider_.Refusals().size(), refusals) << c.name;
    } else {
      // The body is the same for each refused row; which check failed is visible only through the
      // provider's own list.
      EXPECT_EQ(reply.body, R"({"errors":[{"code":32,"message":"Could not authenticate you."}]})") << c.name;
      EXPECT_EQ(LastRefusal(), c.refusal) << c.name;
    }
  }
}

// What is spent is the pair of nonce and timestamp: "n1" at kNow works once and is then refused,
// but "n1" at kNow + 1 is a new pair and passes.
TEST_F(FakeOAuthProviderTest, ANonceServesOnceWithItsTimestamp) {
  const ParameterList callback = {{"oauth_callback", "oob"}};
  EXPECT_EQ(Signed(true, "/oauth/request_token", Consumer(), callback, kNow, "n1").status, 200);
  EXPECT_EQ(Signed(true, "/oauth/request_token", Consumer(), callback, kNow, "n1").status, 401);
  EXPECT_EQ(LastRefusal(), "nonce already used");
  EXPECT_EQ(Signed(true, "/oauth/request_token", Consumer(), callback, kNow + 1, "n1").status, 200);
  // A request whose signature fails spends no nonce.
  Credentials forger = Consumer();
  // The forged request and the good one after it use the same timestamp and the nonce "n2". If the
  // nonce were recorded before the signature is checked, the good request would be refused.
  forger.consumerSecret = "guess";
  EXPECT_EQ(Signed(true, "/oauth/request_token", forger, callback, kNow, "n2").status, 401);
  EXPECT_EQ(Signed(true, "/oauth/request_token", Consumer(), callback, kNow, "n2").status, 200);
}

TEST_F(FakeOAuthProviderTest, TheAuthenticatePageRedirectsToTheCallbackAsThePlayerChooses) {
  const Granted authorised = Grant(true);
  EXPECT_EQ(authorised.verifier.size(), 32u);
  // The choice is applied when the page is visited, so it has to be set before that request.
  // Grant(false) then fetches only the token, because a denied redirect has no verifier for it to
  // read.
  provider_.SetChoice(FakeOAuthProvider::Choice::Deny);
  const Granted denied = Grant(false);
  const Reply page =
      Exchange(std::make_shared<VelkConnModule>(base_ + "/oauth/authenticate?force_login=True&oauth_token=" + denied.token.token));
  EXPECT_EQ(page.status, 302);
  EXPECT_EQ(page.location, "velk://TwitterLogin/?denied=" + denied.token.token);
  const Reply unknown = Exchange(std::make_shared<VelkConnModule>(base_ + "/oauth/authenticate?oauth_token=nobody"));
  EXPECT_EQ(unknown.status, 400);
  EXPECT_TRUE(unknown.location.empty());
  // One entry for each page visit, in order, even for the unknown token. The entry is empty where
  // the address had no force_login; Grant(false) visited no page and adds none.
  EXPECT_EQ(provider_.ForceLogins(), (std::vector<std::string>{"", "True", ""}));
}

struct AccessCase {
  const char* name;
  bool visitPage;
  bool rightVerifier;
  bool rightTokenSecret;
  const char* refusal;  // empty: granted
};

// Each refused row spoils one thing. In the row without a visit the verifier sent is the empty one
// from Grant, yet the expected reason is the missing authorisation and not a mismatch.
const AccessCase kAccess[] = {
    {"authorised, with its verifier", true, true, true, ""},
    {"another verifier", true, false, true, "verifier does not match"},
    {"the page never visited", false, true, true, "request token not authorised"},
    {"the wrong token secret", true, true, false, "signature does not match"},
};

TEST_F(FakeOAuthProviderTest, AccessTokens) {
  for (const AccessCase& c : kAccess) {
    const Granted granted = Grant(c.visitPage);
    Credentials credentials = Consumer();
    credentials.token = granted.token.token;
    // The token secret is part of the signing key, so a wrong one appears as a signature that does
    // not match, not as an unknown token.
    credentials.tokenSecret = c.rightTokenSecret ? granted.token.tokenSecret : "x";
    const Reply reply = Signed(true, "/oauth/access_token", credentials,
                               {{"oauth_verifier", c.rightVerifier ? granted.verifier : std::string("0")}});
    if (*c.refusal == '\0') {
      EXPECT_EQ(reply.status, 200) << c.name;
      const auto answer = Velk::OAuth::ReadAccessTokenAnswer(reply.body);
      // Stops the test here if the answer is an error, since std::get would throw on the other
      // alternative.
      ASSERT_TRUE(std::holds_alternative<Velk::OAuth::TokenAnswer>(answer)) << c.name;
      EXPECT_EQ(std::get<Velk::OAuth::TokenAnswer>(answer).userId, "1001") << c.name;
    } else {
      EXPECT_EQ(reply.status, 401) << c.name;
      EXPECT_EQ(LastRefusal(), c.refusal) << c.name;
    }
  }
}

TEST_F(FakeOAuthProviderTest, ARequestTokenIsSpentByItsAccessToken) {
  const Granted granted = Grant(true);
  Credentials credentials = Consumer();
  credentials.token = granted.token.token;
  credentials.tokenSecret = granted.token.tokenSecret;
  EXPECT_EQ(Signed(true, "/oauth/access_token", credentials, {{"oauth_verifier", granted.verifier}}).status, 200);
  // Everything is repeated except the nonce, which is new by default. The refusal is therefore due
  // to the spent token and not to a replayed request.
  EXPECT_EQ(Signed(true, "/oauth/access_token", credentials, {{"oauth_verifier", granted.verifier}}).status, 401);
  EXPECT_EQ(LastRefusal(), "unknown request token");
}

TEST_F(FakeOAuthProviderTest, UserInformationNeedsTheAccessTokenOfThatUser) {
  const Granted granted = Grant(true);
  Credentials credentials = Consumer();
  credentials.token = granted.token.token;
  credentials.tokenSecret = granted.token.tokenSecret;
  const Reply access = Signed(true, "/oauth/access_token", credentials, {{"oauth_verifier", granted.verifier}});
  const auto token = std::get<Velk::OAuth::TokenAnswer>(Velk::OAuth::ReadAccessTokenAnswer(access.body));
  // The request token no longer opens anything.
  EXPECT_EQ(Signed(false, "/1.1/users/show.json?user_id=1001", credentials, {}).status, 401);
  EXPECT_EQ(LastRefusal(), "unknown access token");
  credentials.token = token.token;
  credentials.tokenSecret = token.tokenSecret;
  const Reply info = Signed(false, "/1.1/users/show.json?user_id=1001", credentials, {});
  EXPECT_EQ(info.status, 200);
  EXPECT_EQ(info.body,
            R"({"id":1001,"id_str":"1001","name":"Local Player","screen_name":"local_player",)"
            R"("profile_image_url":"http://127.0.0.1/profile_images/1001.png"})");
  // The signature is good for this address, but the token belongs to user 1001. The answer is 404,
  // unlike the 401 of a request that fails authentication.
  EXPECT_EQ(Signed(false, "/1.1/users/show.json?user_id=1002", credentials, {}).status, 404);
  // The query is signed: a changed user id breaks the signature.
  const OAuthSigner signer([] { return kNow; }, [] { return std::string("fixed"); });
  // Signed for user 1001 and then sent with the query changed to 1002. Had it been signed for
  // 1002, the answer would be the 404 above; the 401 shows that the signature is checked first.
  const auto request = signer.Sign("GET", base_ + "/1.1/users/show.json?user_id=1001", "", credentials);
  const Reply altered = Exchange(std::make_shared<VelkConnModule>(
      base_ + "/1.1/users/show.json?user_id=1002",
      VelkConnModule::RawRequest{false, {}, {{"Authorization", request->authorization}}}));
  EXPECT_EQ(altered.status, 401);
  EXPECT_EQ(LastRefusal(), "signature does not match");
}

}  // namespace
