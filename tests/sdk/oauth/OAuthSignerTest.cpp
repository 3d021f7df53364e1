/*
 * Signs fixed requests with a pinned clock and nonce and compares the results with known text, so
 * a change in encoding, parameter order or key building shows as a mismatch. One table of examples
 * serves three tests: the first runs over the whole table, the next two pick a row by index. Sign
 * gives an empty result for an address or body it refuses, so the tests assert the result before
 * they read its fields. A second table drives BaseStringUri directly, where a null expectation
 * stands for a refusal.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sdk/oauth/OAuthSignature.h"
#include "sdk/oauth/OAuthSigner.h"

namespace {

using Velk::OAuth::Credentials;
using Velk::OAuth::OAuthSigner;
using Velk::OAuth::ParameterList;

// The published examples of the protocol, signed with HMAC-SHA1 and without
// "oauth_version": the signer's clock and nonce are fixed to theirs.
struct VectorCase {
  const char* name;
  const char* method;
  const char* url;
  const char* body;
  Credentials credentials;
  // Protocol parameters on top of the standard ones, such as oauth_callback. They are signed with
  // the rest and written into the header.
  ParameterList extra;
  int64_t timestamp;
  const char* nonce;
  const char* signature;
};

// The order of the rows matters: later tests take row 0 and row 3 by index, so new rows belong at
// the end. The credentials are consumer key, consumer secret, token and token secret. An empty
// token leaves oauth_token out, as the header expected for row 0 shows.
const VectorCase kVectors[] = {
    {"temporary credentials",
     "POST",
     "https://photos.example.net/initiate",
     "",
     {"dpf43f3p2l4k3l03", "kd94hf93k423kf44", "", ""},
     {{"oauth_callback", "http://printer.example.com/ready"}},
     137131200,
     "wIjqoS",
     "74KNZJeDHnMBp0EMJ9ZHt/XKycU="},
    {"token credentials",
     "POST",
     "https://photos.example.net/token",
     "",
     {"dpf43f3p2l4k3l03", "kd94hf93k423kf44", "hh5s93j4hdidpola", "hdhd0244k9j7ao03"},
     {{"oauth_verifier", "hfdp7dh39dks9884"}},
     137131201,
     "walatlh",
     "gKgrFCywp7rO0OXSjdot/IHF7IU="},
    {"protected resource with a query",
     "GET",
     "http://photos.example.net/photos?file=vacation.jpg&size=original",
     "",
     {"dpf43f3p2l4k3l03", "kd94hf93k423kf44", "nnch734d00sl2jdk", "pfkkdhi9sl3r4s00"},
     {},
     137131202,
     "chapoH",
     "MdpQcU8iPSUjWoN/UDMsK2sui9I="},
    {"query, form body and repeated names",
     "POST",
     "http://example.com/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b",
     "c2&a3=2+q",
     {"9djdj82h48djs9d2", "cs", "kkk9d7dh3k39sjv7", "ts"},
     {},
     137131201,
     "7d8f3e4a",
     "fttnnzEJgxLiJwlm4y0MFNJiLa0="},
};

// Both lambdas hold copies, so the signer stays usable after the arguments are gone.
OAuthSigner FixedSigner(int64_t timestamp, std::string nonce) {
  return OAuthSigner([timestamp] { return timestamp; }, [nonce] { return nonce; });
}

TEST(OAuthSigner, ThePublishedExamplesGiveTheirSignatures) {
  for (const VectorCase& c : kVectors) {
    const auto request = FixedSigner(c.timestamp, c.nonce).Sign(c.method, c.url, c.body, c.credentials, c.extra);
    ASSERT_TRUE(request) << c.name;
    EXPECT_EQ(request->signature, c.signature) << c.name;
    // The signature is computed over the other parameters and so comes after them. Here it is kept
    // as plain Base64; only the header escapes it.
    EXPECT_EQ(request->protocolParameters.back().first, "oauth_signature") << c.name;
    EXPECT_EQ(request->protocolParameters.back().second, c.signature) << c.name;
  }
}

TEST(OAuthSigner, TheBaseStringOfTheExampleWithQueryAndBody) {
  const VectorCase& c = kVectors[3];
  const auto request = FixedSigner(c.timestamp, c.nonce).Sign(c.method, c.url, c.body, c.credentials);
  ASSERT_TRUE(request);
  // Names and values are decoded, encoded, sorted and joined, and the joined text is encoded once
  // more. The query value %3D%253D decodes to =%3D, encodes back to %3D%253D and ends as
  // %253D%25253D. The plus in the body's "2+q" is a space, hence 2%2520q. The two a3 entries tie
  // on the name, so the value decides and "2 q" comes before "a".
  EXPECT_EQ(request->baseString,
            "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D%26c%2540%"
            "3D%26c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26oauth_signature_method%3DHMAC-"
            "SHA1%26oauth_timestamp%3D137131201%26oauth_token%3Dkkk9d7dh3k39sjv7");
}

TEST(OAuthSigner, TheHeaderCarriesTheProtocolParametersEncoded) {
  const VectorCase& c = kVectors[0];
  const auto request = FixedSigner(c.timestamp, c.nonce).Sign(c.method, c.url, c.body, c.credentials, c.extra);
  ASSERT_TRUE(request);
  // The slash and the equals sign of the signature become %2F and %3D, since header values are
  // percent-encoded as well.
  EXPECT_EQ(request->authorization,
            "OAuth oauth_callback=\"http%3A%2F%2Fprinter.example.com%2Fready\", "
            "oauth_consumer_key=\"dpf43f3p2l4k3l03\", oauth_nonce=\"wIjqoS\", oauth_signature_method=\"HMAC-SHA1\", "
            "oauth_timestamp=\"137131200\", oauth_signature=\"74KNZJeDHnMBp0EMJ9ZHt%2FXKycU%3D\"");
}

// Three different refusals: a scheme that is not http or https, a query escape with letters that
// are not hexadecimal, and a body escape cut off after one digit.
TEST(OAuthSigner, AnAddressWithoutABaseStringUriIsNotSigned) {
  const OAuthSigner signer = FixedSigner(1, "n");
  const Credentials credentials{"k", "s", "", ""};
  EXPECT_FALSE(signer.Sign("GET", "velk://TwitterLogin/", "", credentials));
  EXPECT_FALSE(signer.Sign("GET", "http://example.com/?a=%zz", "", credentials));
  EXPECT_FALSE(signer.Sign("POST", "http://example.com/", "a=%4", credentials));
}

TEST(OAuthSigner, TheSystemNonceIsFreshHexadecimalText) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    const std::string nonce = OAuthSigner::SystemNonce();
    ASSERT_EQ(nonce.size(), 32u);
    EXPECT_EQ(nonce.find_first_not_of("0123456789abcdef"), std::string::npos);
    seen.insert(nonce);
  }
  // The set drops repeats, so a size of 64 means that no two nonces were equal.
  EXPECT_EQ(seen.size(), 64u);
}

struct UriCase {
  const char* name;
  const char* url;
  const char* uri;  // nullptr: refused
};

// A default port is dropped only for its own scheme, so 443 stays on http. Lowercasing stops at
// the host: the path keeps its case and its escapes, as /r%20v/X shows, while query and fragment
// are cut off.
const UriCase kUris[] = {
    {"scheme and host in lowercase, default port dropped", "HTTP://EXAMPLE.COM:80/r%20v/X?id=123",
     "http://example.com/r%20v/X"},
    {"a port that is not the default stays", "https://www.example.net:8080/?q=1", "https://www.example.net:8080/"},
    {"https default port dropped", "https://example.com:443/a", "https://example.com/a"},
    {"http on 443 keeps its port", "http://example.com:443/a", "http://example.com:443/a"},
    {"an empty path is written /", "http://example.com", "http://example.com/"},
    {"the fragment goes", "http://example.com/p#frag", "http://example.com/p"},
    {"loopback with a port", "http://127.0.0.1:40123/oauth/request_token", "http://127.0.0.1:40123/oauth/request_token"},
    {"not http", "velk://TwitterLogin/?denied=true", nullptr},
    {"no scheme", "example.com/a", nullptr},
    {"user information", "http://user:pw@example.com/", nullptr},
    {"no host", "http:///a", nullptr},
    {"a port that is not a number", "http://example.com:8x/", nullptr},
};

TEST(OAuthSignature, BaseStringUris) {
  for (const UriCase& c : kUris) {
    const auto uri = Velk::OAuth::BaseStringUri(c.url);
    if (c.uri == nullptr) {
      EXPECT_FALSE(uri) << c.name;
    } else {
      // The value is dereferenced next, so a missing one has to end the test here.
      ASSERT_TRUE(uri) << c.name;
      EXPECT_EQ(*uri, c.uri) << c.name;
    }
  }
}

// The keys compared are a%26b& and a&b. The joining ampersand is written even when the token
// secret is empty.
TEST(OAuthSignature, TheKeyKeepsItsAmpersandWithoutAToken) {
  // Both secrets are encoded into the key: a secret with "&" in it cannot
  // pass for a consumer secret and a token secret.
  EXPECT_NE(Velk::OAuth::HmacSha1Signature("base", "a&b", ""), Velk::OAuth::HmacSha1Signature("base", "a", "b"));
}

}  // namespace
