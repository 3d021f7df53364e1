#pragma once
// FakeOAuthProvider: a local stand-in for the partner's OAuth 1.0a API, so
// that the partner login runs its real exchange in tests and on a desktop.
//
// It serves, on the partner's paths:
//   POST /oauth/request_token   a request token for the consumer, when the
//                               request names a callback address; the answer
//                               confirms the callback;
//   GET  /oauth/authenticate    the page the player signs in on: it stands for
//                               the player's choice (SetChoice) and redirects
//                               (302) to the callback address with
//                               "?oauth_token=…&oauth_verifier=…" or with
//                               "?denied=…";
//   POST /oauth/access_token    the access token for an authorised request
//                               token and its verifier (once: the request
//                               token is spent);
//   GET  /1.1/users/show.json   the user's information, for ?user_id= of
//                               the access token's user.
// Every API request is checked: its header reads (OAuthRequestReader), the
// consumer key is the configured one, the timestamp lies within the window
// of the provider's clock, the token is one this provider issued for that
// step, the HMAC-SHA1 signature matches under the consumer secret and the
// token's secret (compared in constant time), and the nonce was not seen
// before with that timestamp (recorded only once the signature holds, so an
// unsigned request spends nobody's nonce). A refused request gets HTTP 401
// with the partner's error object and a reason in Refusals(); the reason
// never carries a token, secret or verifier. The server binds the loopback
// address only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "platformserver/LocalServer.h"
#include "platformserver/OAuthRequestReader.h"

namespace httplib {
class Server;
}

namespace PlatformServer {

class FakeOAuthProvider : public LocalServer {
 public:
  struct Options {
    std::string consumerKey = "local-consumer";
    std::string consumerSecret = "local-consumer-secret";
    int64_t timestampWindowSeconds = 300;
    std::function<int64_t()> clock;  // seconds since 1970; the system's when empty
  };

  struct User {
    std::string id = "1001";
    std::string screenName = "local_player";
    std::string name = "Local Player";
    std::string profileImageUrl = "http://127.0.0.1/profile_images/1001.png";
  };

  enum class Choice { Authorize, Deny };

  struct Refusal {
    std::string path;
    std::string reason;
  };

  FakeOAuthProvider();
  explicit FakeOAuthProvider(Options options);
  ~FakeOAuthProvider() override;

  std::string_view Name() const override { return "partner"; }
  uint16_t Start(const std::string& address, uint16_t port) override;
  void Stop() override;

  const Options& Settings() const { return options_; }
  void SetUser(User user);
  void SetChoice(Choice choice);

  std::vector<Refusal> Refusals() const;
  // The "force_login" values the authenticate page was opened with.
  std::vector<std::string> ForceLogins() const;
  // Access tokens issued so far, with their secrets ("token,secret").
  std::vector<std::string> IssuedAccessTokens() const;

 private:
  struct Answer {
    int status = 200;
    std::string body;
    std::string type = "text/plain";
    std::string location;
  };
  struct RequestToken {
    std::string secret;
    std::string callback;
    std::string verifier;  // set once authorised
  };
  struct AccessToken {
    std::string secret;
    std::string userId;
  };

  Answer RequestTokenStep(const OAuthRequest& request);
  Answer Authenticate(const std::string& token, const std::string& forceLogin);
  Answer AccessTokenStep(const OAuthRequest& request);
  Answer UserInfoStep(const OAuthRequest& request);
  // The common checks; empty when the request passes, else the reason.
  std::string Check(const OAuthRequest& request, const std::string& tokenSecret);
  Answer Refuse(const std::string& path, const std::string& reason);
  int64_t Now() const;

  Options options_;
  std::unique_ptr<httplib::Server> server_;
  std::thread listener_;
  mutable std::mutex mutex_;
  User user_;
  Choice choice_ = Choice::Authorize;
  std::map<std::string, RequestToken> requestTokens_;
  std::map<std::string, AccessToken> accessTokens_;
  std::set<std::tuple<int64_t, std::string>> nonces_;
  std::vector<Refusal> refusals_;
  std::vector<std::string> forceLogins_;
};

}  // namespace PlatformServer
