#pragma once
// OAuthSigner: signs a request with HMAC-SHA1 as OAuth 1.0a has it.
//
// A signature is made of the request (method, address, form body), the
// credentials (consumer key and secret, token and token secret, the token
// empty before there is one), the extra protocol parameters of the step
// ("oauth_callback" for a request token, "oauth_verifier" for an access
// token), a timestamp and a nonce. The protocol parameters signed and sent
// are "oauth_consumer_key", "oauth_nonce", "oauth_signature_method"
// ("HMAC-SHA1"), "oauth_timestamp", "oauth_token" when there is a token, and
// the extra ones; "oauth_version" is optional and not sent.
//
// The clock and the nonce are seams: by default the clock is the system's
// time in seconds since 1970 and the nonce 16 bytes of the system's random
// source as 32 hexadecimal digits (unguessable, so no one can replay a
// request within the provider's timestamp window by predicting it). Tests
// give fixed ones to reproduce known signatures.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/oauth/OAuthParameters.h"

namespace Velk::OAuth {

struct Credentials {
  std::string consumerKey;
  std::string consumerSecret;
  std::string token;
  std::string tokenSecret;
};

struct SignedRequest {
  ParameterList protocolParameters;  // "oauth_signature" last
  std::string baseString;
  std::string signature;
  std::string authorization;  // the "Authorization" header's value
};

class OAuthSigner {
 public:
  using Clock = std::function<int64_t()>;
  using NonceSource = std::function<std::string()>;

  OAuthSigner();
  OAuthSigner(Clock clock, NonceSource nonce);

  // Nothing when the address has no base string URI or its query or the body
  // does not decode.
  std::optional<SignedRequest> Sign(std::string_view method, std::string_view url, std::string_view formBody,
                                    const Credentials& credentials, const ParameterList& extra = {}) const;

  static int64_t SystemSeconds();
  static std::string SystemNonce();

 private:
  Clock clock_;
  NonceSource nonce_;
};

}  // namespace Velk::OAuth
