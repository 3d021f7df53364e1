#pragma once
// OAuthAnswers: the readers of what the provider and its page send back.
// Every text here is outside input: a reader gives its record or a short
// reason, and no reason ever quotes the text (it carries tokens).
//
// Token answers are form texts. A request-token answer needs a non-empty
// "oauth_token", an "oauth_token_secret" and "oauth_callback_confirmed" of
// "true" (without it the provider did not take our callback address, and the
// page would send the player elsewhere). An access-token answer needs a
// non-empty "oauth_token", an "oauth_token_secret" and a non-empty
// "user_id"; "screen_name" may be absent.
//
// The return query is the text the page's last address carries after
// "TwitterLogin/": its first character (the "?") is dropped, the rest split
// on "&" and each part on "=", empty pieces dropped; the first piece is the
// key and the second the value, a later key replacing an earlier one. A part
// with fewer than two pieces makes the query malformed. A "denied" key means
// the player refused; otherwise "oauth_token" and "oauth_verifier" must both
// be there. The values are taken as they are: the page sends the tokens it
// was given, which need no escapes.
//
// User information is a JSON object.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "sdk/wire/Json.h"

namespace Velk::OAuth {

struct TokenAnswer {
  std::string token;
  std::string tokenSecret;
  std::string userId;      // access token only
  std::string screenName;  // access token only
};

struct Refusal {
  std::string reason;
};

std::variant<TokenAnswer, Refusal> ReadRequestTokenAnswer(std::string_view text);
std::variant<TokenAnswer, Refusal> ReadAccessTokenAnswer(std::string_view text);

struct ReturnQuery {
  enum class Kind { Authorized, Denied, Malformed };
  Kind kind = Kind::Malformed;
  std::string token;
  std::string verifier;
  std::map<std::string, std::string> pairs;
};

ReturnQuery ReadReturnQuery(std::string_view text);

std::variant<Wire::Json, Refusal> ReadUserInfo(std::string_view text);

}  // namespace Velk::OAuth
