/*
 * Checks how an HTTP request with an OAuth 1.0 Authorization header is turned into either a read
 * request or a refusal with a reason. A table of requests goes through ReadOAuthRequest, and the
 * alternative held by the returned variant is compared with the expected outcome. A separate test
 * takes one request apart and compares its signature base string, decoded signature, timestamp and
 * token. The calls share no state, so cases can be added in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "platformserver/OAuthRequestReader.h"

namespace {

using PlatformServer::OAuthRequest;
using PlatformServer::OAuthRequestRefusal;

// A header with the needed parameters and without the optional version and token. Table rows
// append to it to add one more parameter, so it must not end in a comma.
constexpr const char* kGood =
    "OAuth oauth_consumer_key=\"k\", oauth_nonce=\"n\", oauth_signature=\"s%3D\", "
    "oauth_signature_method=\"HMAC-SHA1\", oauth_timestamp=\"137131201\"";

// One request, with the exact reason expected when it is refused.
struct ReaderCase {
  const char* name;
  const char* host;
  const char* target;
  // A std::string, unlike its neighbours, because some rows build it by appending to kGood.
  std::string authorization;
  const char* contentType;
  const char* body;
  const char* refusal;  // empty: read
};

// Most refused rows differ from a good request in one respect, so the reason can be pinned down.
// The long timestamp, 9999999999999999999, is all digits but exceeds the largest signed 64-bit
// number, 9223372036854775807. The body "a=%" appears twice: it is refused as a form and ignored
// as JSON.
const ReaderCase kCases[] = {
    {"a good header", "127.0.0.1:8000", "/r", kGood, "", "", ""},
    {"with a version of 1.0", "h", "/r", std::string(kGood) + ", oauth_version=\"1.0\"", "", "", ""},
    {"no header", "h", "/r", "", "", "", "no Authorization header"},
    {"a header that does not read", "h", "/r", "OAuth oauth_nonce=n", "", "", "the Authorization header does not read"},
    {"another parameter in the header", "h", "/r", std::string(kGood) + ", file=\"a\"", "", "",
     "a header parameter is not a protocol one"},
    {"a repeated parameter", "h", "/r", std::string(kGood) + ", oauth_nonce=\"m\"", "", "",
     "a protocol parameter is repeated"},
    {"no signature", "h", "/r",
     "OAuth oauth_consumer_key=\"k\", oauth_nonce=\"n\", oauth_signature_method=\"HMAC-SHA1\", "
     "oauth_timestamp=\"1\"",
     "", "", "no oauth_signature"},
    {"another method", "h", "/r",
     "OAuth oauth_consumer_key=\"k\", oauth_nonce=\"n\", oauth_signature=\"s\", oauth_signature_method=\"PLAINTEXT\", "
     "oauth_timestamp=\"1\"",
     "", "", "the signature method is not HMAC-SHA1"},
    {"another version", "h", "/r", std::string(kGood) + ", oauth_version=\"2.0\"", "", "", "the version is not 1.0"},
    {"a timestamp that is not a number", "h", "/r",
     "OAuth oauth_consumer_key=\"k\", oauth_nonce=\"n\", oauth_signature=\"s\", oauth_signature_method=\"HMAC-SHA1\", "
     "oauth_timestamp=\"-1\"",
     "", "", "the timestamp is not a number of seconds"},
    {"a timestamp too long for the clock", "h", "/r",
     "OAuth oauth_consumer_key=\"k\", oauth_nonce=\"n\", oauth_signature=\"s\", oauth_signature_method=\"HMAC-SHA1\", "
     "oauth_timestamp=\"9999999999999999999\"",
     "", "", "the timestamp is not a number of seconds"},
    {"an empty nonce", "h", "/r",
     "OAuth oauth_consumer_key=\"k\", oauth_nonce=\"\", oauth_signature=\"s\", oauth_signature_method=\"HMAC-SHA1\", "
     "oauth_timestamp=\"1\"",
     "", "", "the nonce is empty"},
    {"a query that does not decode", "h", "/r?a=%zz", kGood, "", "", "the query does not decode"},
    {"a form body that does not decode", "h", "/r", kGood, "application/x-www-form-urlencoded", "a=%", 
     "the form body does not decode"},
    {"a body of another type is not read", "h", "/r", kGood, "application/json", "a=%", ""},
    {"no host", "", "/r", kGood, "", "", "the address has no base string"},
};

TEST(OAuthRequestReader, Requests) {
  for (const ReaderCase& c : kCases) {
    const auto read = PlatformServer::ReadOAuthRequest("POST", c.host, c.target, c.authorization, c.contentType, c.body);
    // A first character of zero means an empty reason, so the request must be read.
    if (*c.refusal == '\0') {
      EXPECT_TRUE(std::holds_alternative<OAuthRequest>(read)) << c.name;
    } else {
      // Has to be an ASSERT: std::get on the other alternative would throw. It also ends the loop,
      // so later rows do not run after such a failure.
      ASSERT_TRUE(std::holds_alternative<OAuthRequestRefusal>(read)) << c.name;
      EXPECT_EQ(std::get<OAuthRequestRefusal>(read).reason, c.refusal) << c.name;
    }
  }
}

TEST(OAuthRequestReader, TheBaseStringIsTheOneTheClientAddressed) {
  // The form body counts when it says it is a form; the query always.
  const auto read = PlatformServer::ReadOAuthRequest("post", "Example.com:80", "/request?b=2", kGood,
                                                     "application/x-www-form-urlencoded; charset=utf-8", "a=1");
  ASSERT_TRUE(std::holds_alternative<OAuthRequest>(read));
  const OAuthRequest& request = std::get<OAuthRequest>(read);
  // The method is put in capitals, the host in small letters, and the default port 80 is dropped.
  // The body's a=1 and the query's b=2 are sorted in with the header's parameters, and
  // oauth_signature is left out. The parameters are then encoded as one piece, so "=" shows as %3D
  // and "&" as %26.
  EXPECT_EQ(request.baseString,
            "POST&http%3A%2F%2Fexample.com%2Frequest&a%3D1%26b%3D2%26oauth_consumer_key%3Dk%26oauth_nonce%3Dn%26"
            "oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D137131201");
  // The header carries "s%3D", so the value has been percent-decoded.
  EXPECT_EQ(request.signature, "s=");
  EXPECT_EQ(request.timestamp, 137131201);
  EXPECT_TRUE(request.token.empty());
}

}  // namespace
