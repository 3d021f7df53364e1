#pragma once
// OAuthSignature: the signature base string of a request and its HMAC-SHA1
// signature.
//
// The base string is the uppercase method, the base string URI and the
// normalised parameters, each percent-encoded, joined by "&".
//
// Base string URI: the request address without query and fragment, scheme
// and host in lowercase, the port kept only when it is not the scheme's
// default (80 for http, 443 for https), an empty path written "/". The path
// is kept as sent: it is already in its encoded form. An address that is not
// absolute http or https, or that carries user information, has no base
// string URI.
//
// Request parameters: those of the query, those of a form-encoded body, and
// the protocol parameters ("oauth_..."), less "oauth_signature" (it cannot
// sign itself) and "realm". Normalisation percent-encodes every name and
// value, sorts the pairs by encoded name and then by encoded value (byte
// order), and joins them as name=value with "&". Repeats stay: both copies
// are signed.
//
// HMAC-SHA1: the key is the encoded consumer secret, "&" and the encoded
// token secret (the "&" stays when there is no token); the signature is the
// Base64 of the 20-byte digest of the base string.

#include <optional>
#include <string>
#include <string_view>

#include "sdk/oauth/OAuthParameters.h"

namespace Velk::OAuth {

std::optional<std::string> BaseStringUri(std::string_view url);

// The query parameters of the address, those of the form body (when the body
// is form-encoded; give an empty text otherwise), then the protocol ones.
// Nothing when the query or the body does not decode.
std::optional<ParameterList> RequestParameters(std::string_view url, std::string_view formBody,
                                               const ParameterList& protocolParameters);

std::string NormalizedParameters(const ParameterList& parameters);

// Nothing when the address has no base string URI.
std::optional<std::string> SignatureBaseString(std::string_view method, std::string_view url,
                                               const ParameterList& parameters);

std::string HmacSha1Signature(std::string_view baseString, std::string_view consumerSecret,
                              std::string_view tokenSecret);

}  // namespace Velk::OAuth
