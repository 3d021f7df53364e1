#pragma once
// TwitterOAuthClient: the partner's OAuth 1.0a exchanges on the SDK's HTTP
// layer (VelkConnModule), signed with our own signer.
//
// The steps of a partner login, each one HTTP exchange that the caller polls
// on the main thread like any other (isDone() every frame):
//   request token  POST, signed by the consumer, carrying the callback
//                  address; the answer must confirm the callback;
//   authenticate   not an exchange: the address of the page the player
//                  signs in on, "?force_login=True|False&oauth_token=…";
//   access token   POST, signed by the consumer and the request token,
//                  carrying the page's verifier;
//   user info      GET of the user of the access token, "?user_id=…".
// The protocol parameters travel in the "Authorization" header only, so no
// body or address of ours carries a secret (the signature is not one, and a
// request token is public).
//
// The addresses are settings: the partner's public ones by default; the
// tests and the desktop point them at the local fake provider (ForBase).
// A result reader turns an ended exchange into its record or a Refusal
// whose reason names the failure (libcurl's text, the HTTP status, or what
// the answer lacks), never the answer's text.

#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "sdk/VelkConnModule.h"
#include "sdk/oauth/OAuthAnswers.h"
#include "sdk/oauth/OAuthSigner.h"

namespace Velk {

class TwitterOAuthClient {
 public:
  struct Addresses {
    std::string requestToken = "https://api.twitter.com/oauth/request_token";
    std::string authenticate = "https://api.twitter.com/oauth/authenticate";
    std::string accessToken = "https://api.twitter.com/oauth/access_token";
    std::string userInfo = "https://api.twitter.com/1.1/users/show.json";

    // The partner's paths under another origin, e.g. "http://127.0.0.1:40123".
    static Addresses ForBase(std::string_view base);
  };

  // The process's addresses (main thread only).
  static Addresses& Settings();

  explicit TwitterOAuthClient(Addresses addresses = Settings(), OAuth::OAuthSigner signer = OAuth::OAuthSigner());

  const Addresses& addresses() const { return addresses_; }

  // Each gives the exchange, started; nothing when the address cannot be
  // signed (not http or https).
  std::shared_ptr<VelkConnModule> StartRequestToken(const OAuth::Credentials& consumer,
                                                    std::string_view callbackAddress) const;
  std::string AuthenticatePage(std::string_view requestToken, bool forceLogin) const;
  // The credentials hold the request token and its secret.
  std::shared_ptr<VelkConnModule> StartAccessToken(const OAuth::Credentials& credentials,
                                                   std::string_view verifier) const;
  // The credentials hold the access token and its secret.
  std::shared_ptr<VelkConnModule> StartUserInfo(const OAuth::Credentials& credentials, std::string_view userId) const;

  // The results of ended exchanges.
  static std::variant<OAuth::TokenAnswer, OAuth::Refusal> RequestTokenResult(const VelkConnModule& exchange);
  static std::variant<OAuth::TokenAnswer, OAuth::Refusal> AccessTokenResult(const VelkConnModule& exchange);
  static std::variant<Wire::Json, OAuth::Refusal> UserInfoResult(const VelkConnModule& exchange);

 private:
  std::shared_ptr<VelkConnModule> Start(bool post, const std::string& url, const OAuth::Credentials& credentials,
                                        const OAuth::ParameterList& extra) const;

  Addresses addresses_;
  OAuth::OAuthSigner signer_;
};

}  // namespace Velk
