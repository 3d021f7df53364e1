/*
 * Builds the text that an OAuth request signs and computes the signature over it.
 * RequestParameters gathers the pairs, SignatureBaseString joins them with the method and the
 * cleaned address, and HmacSha1Signature keys the digest with the two secrets. The functions share
 * no state, and a refused address or undecodable form text comes back as nullopt. Both ends must
 * arrive at identical bytes, so small changes in case, order or escaping here change the
 * signature.
 */
#include "sdk/oauth/OAuthSignature.h"

#include <nettle/hmac.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "sdk/oauth/PercentEncoding.h"
#include "sdk/wire/Base64.h"

namespace Velk::OAuth {

namespace {

std::string Lowercase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// The fragment is cut first, so a "?" that stands after "#" does not start a query.
std::string_view QueryOf(std::string_view url) {
  const std::size_t hash = url.find('#');
  url = url.substr(0, hash);
  const std::size_t question = url.find('?');
  return question == std::string_view::npos ? std::string_view() : url.substr(question + 1);
}

}  // namespace

// Works on views of the address and copies only at the end. The authority ends at the first "/",
// "?" or "#", so a slash inside a query is not taken for the path.
std::optional<std::string> BaseStringUri(std::string_view url) {
  const std::size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return std::nullopt;
  const std::string scheme = Lowercase(url.substr(0, schemeEnd));
  if (scheme != "http" && scheme != "https") return std::nullopt;
  std::string_view rest = url.substr(schemeEnd + 3);
  rest = rest.substr(0, rest.find_first_of("?#"));
  const std::size_t slash = rest.find('/');
  const std::string_view authority = rest.substr(0, slash);
  const std::string_view path = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
  if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
  std::string_view host = authority;
  std::string_view port;
  const std::size_t colon = authority.rfind(':');
  // A "]" after the last colon means the colon belongs to a bracketed IPv6 host and there is no
  // port.
  if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    // An empty port passes this test and later counts as the default.
    if (!std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
      return std::nullopt;
    }
  }
  if (host.empty()) return std::nullopt;
  while (port.size() > 1 && port.front() == '0') port.remove_prefix(1);
  // Leading zeros are gone by now, so "0080" compares as "80" and is dropped for http but kept for
  // https.
  const bool defaultPort = port.empty() || (scheme == "http" && port == "80") || (scheme == "https" && port == "443");
  std::string uri = scheme + "://" + Lowercase(host);
  if (!defaultPort) {
    uri += ':';
    uri += port;
  }
  uri += path;
  return uri;
}

std::optional<ParameterList> RequestParameters(std::string_view url, std::string_view formBody,
                                               const ParameterList& protocolParameters) {
  auto parameters = ParseForm(QueryOf(url));
  auto body = ParseForm(formBody);
  if (!parameters || !body) return std::nullopt;
  parameters->insert(parameters->end(), body->begin(), body->end());
  for (const auto& entry : protocolParameters) {
    // Lets a caller pass a received header's whole list, signature included, and get the same
    // parameters the sender signed.
    if (entry.first == "oauth_signature" || entry.first == "realm") continue;
    parameters->push_back(entry);
  }
  return parameters;
}

std::string NormalizedParameters(const ParameterList& parameters) {
  std::vector<std::pair<std::string, std::string>> encoded;
  encoded.reserve(parameters.size());
  for (const auto& [name, value] : parameters) encoded.emplace_back(PercentEncode(name), PercentEncode(value));
  // Sorting must follow encoding, because the two orders differ: "{" sorts after "a" as a raw
  // byte, but its encoded form "%7B" sorts before it.
  std::sort(encoded.begin(), encoded.end());
  std::string text;
  for (const auto& [name, value] : encoded) {
    if (!text.empty()) text += '&';
    text += name;
    text += '=';
    text += value;
  }
  return text;
}

std::optional<std::string> SignatureBaseString(std::string_view method, std::string_view url,
                                               const ParameterList& parameters) {
  const auto uri = BaseStringUri(url);
  if (!uri) return std::nullopt;
  std::string upper(method);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // The parameters are encoded a second time here, so a blank in a value, already "%20", becomes
  // "%2520", and the joining "=" and "&" become "%3D" and "%26".
  return PercentEncode(upper) + '&' + PercentEncode(*uri) + '&' + PercentEncode(NormalizedParameters(parameters));
}

std::string HmacSha1Signature(std::string_view baseString, std::string_view consumerSecret,
                              std::string_view tokenSecret) {
  // Encoding the secrets keeps the joining "&" the only one in the key.
  const std::string key = PercentEncode(consumerSecret) + '&' + PercentEncode(tokenSecret);
  hmac_sha1_ctx ctx;
  hmac_sha1_set_key(&ctx, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
  hmac_sha1_update(&ctx, baseString.size(), reinterpret_cast<const uint8_t*>(baseString.data()));
  uint8_t digest[SHA1_DIGEST_SIZE];
  hmac_sha1_digest(&ctx, SHA1_DIGEST_SIZE, digest);
  // The digest is raw bytes and may contain zeros, so its length is passed explicitly.
  return Wire::Base64Encode(std::string_view(reinterpret_cast<const char*>(digest), SHA1_DIGEST_SIZE));
}

}  // namespace Velk::OAuth
