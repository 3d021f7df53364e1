/*
 * Reads the texts of the sign-in exchange into records: the two token answers, the page's return
 * query and the user information. Both token readers share ReadTokenAnswer and differ by its flag,
 * while the return query has its own splitter and reports failure through its kind instead of a
 * Refusal.
 */
#include "sdk/oauth/OAuthAnswers.h"

#include <vector>

#include "sdk/oauth/OAuthParameters.h"

namespace Velk::OAuth {

namespace {

// The pieces are views into the caller's text, which must outlive them. "a&&b" split on "&" gives
// "a" and "b".
std::vector<std::string_view> SplitDroppingEmpty(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  while (true) {
    const std::size_t at = text.find(separator);
    const std::string_view piece = text.substr(0, at);
    if (!piece.empty()) pieces.push_back(piece);
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return pieces;
}

std::variant<TokenAnswer, Refusal> ReadTokenAnswer(std::string_view text, bool access) {
  const auto parameters = ParseForm(text);
  if (!parameters) return Refusal{"the answer is not a form text"};
  TokenAnswer answer;
  const std::string* token = FindParameter(*parameters, "oauth_token");
  const std::string* secret = FindParameter(*parameters, "oauth_token_secret");
  if (token == nullptr || token->empty()) return Refusal{"the answer has no oauth_token"};
  // Only absence is refused here: an empty secret passes, unlike an empty token.
  if (secret == nullptr) return Refusal{"the answer has no oauth_token_secret"};
  answer.token = *token;
  answer.tokenSecret = *secret;
  if (access) {
    const std::string* userId = FindParameter(*parameters, "user_id");
    if (userId == nullptr || userId->empty()) return Refusal{"the answer has no user_id"};
    answer.userId = *userId;
    if (const std::string* name = FindParameter(*parameters, "screen_name")) answer.screenName = *name;
  } else {
    const std::string* confirmed = FindParameter(*parameters, "oauth_callback_confirmed");
    if (confirmed == nullptr || *confirmed != "true") return Refusal{"the callback address was not confirmed"};
  }
  return answer;
}

}  // namespace

std::variant<TokenAnswer, Refusal> ReadRequestTokenAnswer(std::string_view text) {
  return ReadTokenAnswer(text, false);
}

std::variant<TokenAnswer, Refusal> ReadAccessTokenAnswer(std::string_view text) {
  return ReadTokenAnswer(text, true);
}

ReturnQuery ReadReturnQuery(std::string_view text) {
  ReturnQuery query;
  // The guard matters because remove_prefix(1) on an empty view is undefined behaviour.
  if (!text.empty()) text.remove_prefix(1);
  for (const std::string_view part : SplitDroppingEmpty(text, '&')) {
    const auto pieces = SplitDroppingEmpty(part, '=');
    // "oauth_token=" yields one piece, so the whole query stays Malformed and the pairs read so
    // far are dropped. Pieces after the second are ignored: "x=a=b" stores "a" under "x".
    if (pieces.size() < 2) {
      query.pairs.clear();
      return query;
    }
    query.pairs[std::string(pieces[0])] = std::string(pieces[1]);
  }
  // Tested before the tokens, so a query that carries "denied" beside both of them is still
  // Denied.
  if (query.pairs.count("denied") > 0) {
    query.kind = ReturnQuery::Kind::Denied;
    return query;
  }
  const auto token = query.pairs.find("oauth_token");
  const auto verifier = query.pairs.find("oauth_verifier");
  // The kind is still Malformed here, as it is for an empty query, but the pairs that were read
  // stay in the record.
  if (token == query.pairs.end() || verifier == query.pairs.end()) return query;
  query.kind = ReturnQuery::Kind::Authorized;
  query.token = token->second;
  query.verifier = verifier->second;
  return query;
}

std::variant<Wire::Json, Refusal> ReadUserInfo(std::string_view text) {
  auto value = Wire::ParseJson(text);
  if (!value) return Refusal{"the user information is not JSON"};
  // Valid JSON such as an array or a number is refused too, so a caller that gets a value can look
  // up members in it.
  if (!value->is_object()) return Refusal{"the user information is not a JSON object"};
  return std::move(*value);
}

}  // namespace Velk::OAuth
