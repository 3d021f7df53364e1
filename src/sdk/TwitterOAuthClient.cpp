/*
 * Signs and starts the HTTP exchanges of a Twitter sign-in and reads their answers once they have
 * ended. The three public starters choose the verb, the address and the extra OAuth parameter,
 * then share Start, which signs and launches. The caller polls the exchange and hands it to the
 * matching reader, which checks for a transport error before parsing the text. The order matters:
 * the access token exchange needs the token and secret of the first answer and the verifier from
 * the sign-in page.
 */
#include "sdk/TwitterOAuthClient.h"

#include <utility>

#include "sdk/oauth/PercentEncoding.h"

namespace Velk {

namespace {

std::optional<OAuth::Refusal> TransportFailure(const VelkConnModule& exchange) {
  if (exchange.error().empty()) return std::nullopt;
  return OAuth::Refusal{"the request failed: " + exchange.error()};
}

}  // namespace

TwitterOAuthClient::Addresses TwitterOAuthClient::Addresses::ForBase(std::string_view base) {
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  const std::string origin(base);
  return Addresses{origin + "/oauth/request_token", origin + "/oauth/authenticate", origin + "/oauth/access_token",
                   origin + "/1.1/users/show.json"};
}

// Gives a mutable reference to the one shared set. A client copies it when constructed, so a
// change here reaches only clients made afterwards.
TwitterOAuthClient::Addresses& TwitterOAuthClient::Settings() {
  static Addresses addresses;
  return addresses;
}

TwitterOAuthClient::TwitterOAuthClient(Addresses addresses, OAuth::OAuthSigner signer)
    : addresses_(std::move(addresses)), signer_(std::move(signer)) {}

std::shared_ptr<VelkConnModule> TwitterOAuthClient::Start(bool post, const std::string& url,
                                                          const OAuth::Credentials& credentials,
                                                          const OAuth::ParameterList& extra) const {
  // An OAuth signature covers the verb and the address, so both must be exactly the ones sent
  // below. A refusal to sign gives null before any exchange exists.
  const auto signedRequest = signer_.Sign(post ? "POST" : "GET", url, "", credentials, extra);
  if (!signedRequest) return nullptr;
  VelkConnModule::RawRequest request;
  request.post = post;
  request.headers = {{"Authorization", signedRequest->authorization}};
  auto exchange = std::make_shared<VelkConnModule>(url, std::move(request));
  exchange->getModule();
  return exchange;
}

std::shared_ptr<VelkConnModule> TwitterOAuthClient::StartRequestToken(const OAuth::Credentials& consumer,
                                                                      std::string_view callbackAddress) const {
  // No token exists yet at this step; one left in the caller's credentials would enter the
  // signature, so it is cleared on a copy.
  OAuth::Credentials credentials = consumer;
  credentials.token.clear();
  credentials.tokenSecret.clear();
  return Start(true, addresses_.requestToken, credentials, {{"oauth_callback", std::string(callbackAddress)}});
}

std::string TwitterOAuthClient::AuthenticatePage(std::string_view requestToken, bool forceLogin) const {
  // The token is percent-encoded so that a character such as "&" or "=" in it cannot split the
  // query.
  return addresses_.authenticate + "?force_login=" + (forceLogin ? "True" : "False") +
         "&oauth_token=" + OAuth::PercentEncode(requestToken);
}

std::shared_ptr<VelkConnModule> TwitterOAuthClient::StartAccessToken(const OAuth::Credentials& credentials,
                                                                     std::string_view verifier) const {
  return Start(true, addresses_.accessToken, credentials, {{"oauth_verifier", std::string(verifier)}});
}

std::shared_ptr<VelkConnModule> TwitterOAuthClient::StartUserInfo(const OAuth::Credentials& credentials,
                                                                  std::string_view userId) const {
  // The user id is put into the address before signing, since OAuth 1.0a signs query parameters
  // too.
  return Start(false, addresses_.userInfo + "?user_id=" + OAuth::PercentEncode(userId), credentials, {});
}

std::variant<OAuth::TokenAnswer, OAuth::Refusal> TwitterOAuthClient::RequestTokenResult(
    const VelkConnModule& exchange) {
  if (auto failure = TransportFailure(exchange)) return *failure;
  return OAuth::ReadRequestTokenAnswer(exchange.text());
}

std::variant<OAuth::TokenAnswer, OAuth::Refusal> TwitterOAuthClient::AccessTokenResult(
    const VelkConnModule& exchange) {
  if (auto failure = TransportFailure(exchange)) return *failure;
  return OAuth::ReadAccessTokenAnswer(exchange.text());
}

std::variant<Wire::Json, OAuth::Refusal> TwitterOAuthClient::UserInfoResult(const VelkConnModule& exchange) {
  if (auto failure = TransportFailure(exchange)) return *failure;
  return OAuth::ReadUserInfo(exchange.text());
}

}  // namespace Velk
