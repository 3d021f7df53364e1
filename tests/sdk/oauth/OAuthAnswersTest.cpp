/*
 * Checks the readers for the texts an OAuth 1.0a sign-in gets back: the request and access token
 * answers, the query of the return address, and the user information. The token and user readers
 * return a variant holding either the parsed value or another alternative for rejected text, while
 * the query reader always gives a ReturnQuery whose kind tells the outcome. Each test walks a
 * table and prints the row's name on failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "sdk/oauth/OAuthAnswers.h"

namespace {

using Velk::OAuth::Refusal;
using Velk::OAuth::ReturnQuery;
using Velk::OAuth::TokenAnswer;

// One token answer and what it must read as. The four expected strings are compared only when
// accepted is true, so rejected rows leave them empty.
struct AnswerCase {
  const char* name;
  // Picks the reader: true for the access token answer, false for the request token answer.
  bool access;
  const char* text;
  bool accepted;
  const char* token;
  const char* secret;
  const char* userId;
  const char* screenName;
};

// The two answers have different required members. A request token answer needs a non-empty token,
// a secret and oauth_callback_confirmed=true, in any order. An access token answer needs a
// non-empty user_id but may lack screen_name, which then reads as empty. Values are
// percent-decoded, so a%20b becomes "a b", and a bad escape such as %x refuses the answer.
const AnswerCase kAnswers[] = {
    {"request token", false, "oauth_token=rt&oauth_token_secret=rs&oauth_callback_confirmed=true", true, "rt", "rs",
     "", ""},
    {"request token, members in another order", false, "oauth_callback_confirmed=true&oauth_token_secret=rs&oauth_token=rt",
     true, "rt", "rs", "", ""},
    {"callback not confirmed", false, "oauth_token=rt&oauth_token_secret=rs&oauth_callback_confirmed=false", false, "",
     "", "", ""},
    {"confirmation missing", false, "oauth_token=rt&oauth_token_secret=rs", false, "", "", "", ""},
    {"empty token", false, "oauth_token=&oauth_token_secret=rs&oauth_callback_confirmed=true", false, "", "", "", ""},
    {"no secret", false, "oauth_token=rt&oauth_callback_confirmed=true", false, "", "", "", ""},
    {"an error page", false, "<html>Bad Authentication data</html>", false, "", "", "", ""},
    {"a bad escape", false, "oauth_token=%x&oauth_token_secret=rs&oauth_callback_confirmed=true", false, "", "", "", ""},
    {"access token", true, "oauth_token=6253282-at&oauth_token_secret=as&user_id=6253282&screen_name=twitterapi", true,
     "6253282-at", "as", "6253282", "twitterapi"},
    {"access token, encoded screen name", true, "oauth_token=at&oauth_token_secret=as&user_id=7&screen_name=a%20b", true,
     "at", "as", "7", "a b"},
    {"access token without screen name", true, "oauth_token=at&oauth_token_secret=as&user_id=7", true, "at", "as", "7",
     ""},
    {"access token without user id", true, "oauth_token=at&oauth_token_secret=as", false, "", "", "", ""},
    {"access token with an empty user id", true, "oauth_token=at&oauth_token_secret=as&user_id=", false, "", "", "", ""},
};

TEST(OAuthAnswers, TokenAnswers) {
  for (const AnswerCase& c : kAnswers) {
    const auto read = c.access ? Velk::OAuth::ReadAccessTokenAnswer(c.text) : Velk::OAuth::ReadRequestTokenAnswer(c.text);
    if (!c.accepted) {
      // Must be an ASSERT: std::get on the wrong alternative throws. A failure here ends the test,
      // so later rows don't run.
      ASSERT_TRUE(std::holds_alternative<Refusal>(read)) << c.name;
      // The reason never quotes the answer, which may carry tokens.
      EXPECT_EQ(std::get<Refusal>(read).reason.find("rt"), std::string::npos) << c.name;
      // These are plain substring searches, so a reason worded with "part" or "first" would fail
      // too, as they contain "rt" and "rs".
      EXPECT_EQ(std::get<Refusal>(read).reason.find("rs"), std::string::npos) << c.name;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<TokenAnswer>(read)) << c.name;
    const TokenAnswer& answer = std::get<TokenAnswer>(read);
    EXPECT_EQ(answer.token, c.token) << c.name;
    EXPECT_EQ(answer.tokenSecret, c.secret) << c.name;
    EXPECT_EQ(answer.userId, c.userId) << c.name;
    EXPECT_EQ(answer.screenName, c.screenName) << c.name;
  }
}

struct QueryCase {
  const char* name;
  const char* text;
  ReturnQuery::Kind kind;
  const char* token;
  const char* verifier;
};

// The reader drops the first character, splits at &, then splits each part at = and ignores empty
// pieces. So oauth_token==rt still gives rt, and oauth_verifier=v=x gives v because the third
// piece is unused. A part without a value makes the whole query Malformed, even with denied after
// it. Unlike the token answers, values are not decoded: a%2Bb stays a%2Bb.
const QueryCase kQueries[] = {
    {"authorized", "?oauth_token=rt&oauth_verifier=v1", ReturnQuery::Kind::Authorized, "rt", "v1"},
    {"denied", "?denied=rt", ReturnQuery::Kind::Denied, "", ""},
    {"the back-pressed address", "?denied=true", ReturnQuery::Kind::Denied, "", ""},
    {"denied wins over a token", "?oauth_token=rt&oauth_verifier=v1&denied=rt", ReturnQuery::Kind::Denied, "", ""},
    {"a later key replaces an earlier one", "?oauth_token=a&oauth_verifier=v&oauth_token=b",
     ReturnQuery::Kind::Authorized, "b", "v"},
    {"empty parts and pieces dropped", "?&oauth_token==rt&&oauth_verifier=v=x&", ReturnQuery::Kind::Authorized, "rt",
     "v"},
    {"the first character is dropped whatever it is", "#oauth_token=rt&oauth_verifier=v",
     ReturnQuery::Kind::Authorized, "rt", "v"},
    {"values taken as they are", "?oauth_token=a%2Bb&oauth_verifier=c+d", ReturnQuery::Kind::Authorized, "a%2Bb",
     "c+d"},
    {"no verifier", "?oauth_token=rt", ReturnQuery::Kind::Malformed, "", ""},
    {"a part without a value", "?oauth_token=rt&oauth_verifier", ReturnQuery::Kind::Malformed, "", ""},
    {"a part without a value, before denied", "?x&denied=1", ReturnQuery::Kind::Malformed, "", ""},
    {"empty", "", ReturnQuery::Kind::Malformed, "", ""},
    {"only the question mark", "?", ReturnQuery::Kind::Malformed, "", ""},
};

TEST(OAuthAnswers, ReturnQueries) {
  for (const QueryCase& c : kQueries) {
    const ReturnQuery query = Velk::OAuth::ReadReturnQuery(c.text);
    EXPECT_EQ(query.kind, c.kind) << c.name;
    // Compared for every kind, so a Denied or Malformed result must not keep a token or verifier
    // read before the outcome was known.
    EXPECT_EQ(query.token, c.token) << c.name;
    EXPECT_EQ(query.verifier, c.verifier) << c.name;
  }
}

struct UserInfoCase {
  const char* name;
  const char* text;
  bool accepted;
};

// Valid JSON is not enough, as the top level must be an object. No member is required at this
// stage, so {} is accepted.
const UserInfoCase kUserInfos[] = {
    {"an object", R"({"id_str":"7","screen_name":"a","profile_image_url":"http://i/a.png"})", true},
    {"an empty object", "{}", true},
    {"an array", "[1]", false},
    {"a number", "7", false},
    {"not JSON", "{\"id_str\":", false},
    {"empty", "", false},
};

TEST(OAuthAnswers, UserInformation) {
  for (const UserInfoCase& c : kUserInfos) {
    const auto read = Velk::OAuth::ReadUserInfo(c.text);
    EXPECT_EQ(std::holds_alternative<Velk::Wire::Json>(read), c.accepted) << c.name;
  }
}

}  // namespace
