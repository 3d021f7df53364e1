/*
 * Assembles the protocol parameters of a request, signs them and produces the header that carries
 * them. Sign takes one nonce and one time from the injected sources, lets the signature functions
 * build the base string and the HMAC, and only then appends the signature to the list it writes
 * out. The signer itself is not changed by signing.
 */
#include "sdk/oauth/OAuthSigner.h"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <random>
#include <utility>

#include "sdk/oauth/OAuthSignature.h"

namespace Velk::OAuth {

OAuthSigner::OAuthSigner() : OAuthSigner(&SystemSeconds, &SystemNonce) {}

OAuthSigner::OAuthSigner(Clock clock, NonceSource nonce) : clock_(std::move(clock)), nonce_(std::move(nonce)) {}

int64_t OAuthSigner::SystemSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string OAuthSigner::SystemNonce() {
  unsigned char bytes[16];
  std::size_t filled = 0;
  // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
  // continues from what is already filled.
  while (filled < sizeof bytes) {
    const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
    } else if (got < 0 && errno != EINTR) {
      // No getrandom: the C++ library's random device reads the same source.
      std::random_device device;
      for (std::size_t i = filled; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(device());
      filled = sizeof bytes;
    }
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string nonce;
  nonce.reserve(2 * sizeof bytes);
  for (const unsigned char b : bytes) {
    // High half first: the byte 0xA7 becomes "a7".
    nonce += kDigits[b >> 4];
    nonce += kDigits[b & 0x0F];
  }
  return nonce;
}

std::optional<SignedRequest> OAuthSigner::Sign(std::string_view method, std::string_view url,
                                               std::string_view formBody, const Credentials& credentials,
                                               const ParameterList& extra) const {
  SignedRequest request;
  ParameterList& protocol = request.protocolParameters;
  protocol.reserve(extra.size() + 7);
  // The extra parameters are split around the fixed ones by name: "oauth_callback" goes in front,
  // "oauth_verifier" behind. This shapes only the list and the header, since the base string is
  // sorted separately.
  for (const auto& entry : extra) {
    if (entry.first < "oauth_consumer_key") protocol.push_back(entry);
  }
  protocol.emplace_back("oauth_consumer_key", credentials.consumerKey);
  protocol.emplace_back("oauth_nonce", nonce_());
  protocol.emplace_back("oauth_signature_method", "HMAC-SHA1");
  protocol.emplace_back("oauth_timestamp", std::to_string(clock_()));
  // An empty token is left out entirely, so no empty "oauth_token" is signed or sent.
  if (!credentials.token.empty()) protocol.emplace_back("oauth_token", credentials.token);
  for (const auto& entry : extra) {
    if (!(entry.first < "oauth_consumer_key")) protocol.push_back(entry);
  }
  const auto parameters = RequestParameters(url, formBody, protocol);
  if (!parameters) return std::nullopt;
  auto base = SignatureBaseString(method, url, *parameters);
  if (!base) return std::nullopt;
  request.baseString = std::move(*base);
  request.signature = HmacSha1Signature(request.baseString, credentials.consumerSecret, credentials.tokenSecret);
  // Added after signing and before the header is written, so the header carries it but the base
  // string does not.
  protocol.emplace_back("oauth_signature", request.signature);
  request.authorization = AuthorizationHeader(protocol);
  return request;
}

}  // namespace Velk::OAuth
