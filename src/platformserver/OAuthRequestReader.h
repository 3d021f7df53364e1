#pragma once
// OAuthRequestReader: what the fake partner provider reads of a signed
// request before it checks anything: the protocol parameters of the
// "Authorization" header and the base string the client must have signed.
//
// The protocol parameters come from the header only (the partner's API takes
// them there). Each of "oauth_consumer_key", "oauth_nonce",
// "oauth_signature", "oauth_signature_method" and "oauth_timestamp" must be
// there exactly once, as must any other "oauth_..." name that is there; the
// method must be "HMAC-SHA1", "oauth_version" when present "1.0", the
// timestamp decimal digits (at most 18, so it fits the clock's type). A
// form body counts in the signature only when the request says it is
// "application/x-www-form-urlencoded". The address is the one the client
// addressed: "http://", the Host header and the request target as received.
//
// A refused request gives a reason that names what is wrong, never a value.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "sdk/oauth/OAuthParameters.h"

namespace PlatformServer {

struct OAuthRequest {
  Velk::OAuth::ParameterList protocol;  // as received, "oauth_signature" included
  std::string consumerKey;
  std::string token;  // empty when there is none
  std::string nonce;
  std::string signature;
  int64_t timestamp = 0;
  std::string baseString;
  Velk::OAuth::ParameterList query;  // the query's parameters, decoded
  Velk::OAuth::ParameterList form;   // the form body's parameters, decoded

  // The value of a protocol parameter, empty when absent.
  std::string Protocol(std::string_view name) const;
};

struct OAuthRequestRefusal {
  std::string reason;
};

std::variant<OAuthRequest, OAuthRequestRefusal> ReadOAuthRequest(std::string_view method, std::string_view host,
                                                                 std::string_view target,
                                                                 std::string_view authorization,
                                                                 std::string_view contentType, std::string_view body);

}  // namespace PlatformServer
