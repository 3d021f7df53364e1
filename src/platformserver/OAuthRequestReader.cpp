/*
 * Reads a signed request into its parts without judging the signature: it is carried along beside
 * the base string for the caller to compare. The header is checked first, from its names to the
 * method, version, timestamp and nonce. Then the address, query and form body are decoded and
 * joined with the protocol parameters into the base string. The first failed check ends the
 * reading with its reason, so a returned OAuthRequest has passed them all.
 */
#include "platformserver/OAuthRequestReader.h"

#include <map>

#include "sdk/oauth/OAuthSignature.h"

namespace PlatformServer {

namespace {

using Velk::OAuth::ParameterList;

bool IsFormType(std::string_view type) {
  static constexpr std::string_view kForm = "application/x-www-form-urlencoded";
  // The length check comes first because the loop indexes type up to the length of kForm.
  if (type.size() < kForm.size()) return false;
  for (std::size_t i = 0; i < kForm.size(); ++i) {
    // Only A to Z are folded, by arithmetic, so the comparison does not depend on the locale.
    const char c = type[i] >= 'A' && type[i] <= 'Z' ? static_cast<char>(type[i] - 'A' + 'a') : type[i];
    if (c != kForm[i]) return false;
  }
  // The name must end here or be followed by a parameter: "application/x-www-form-urlencoded;
  // charset=utf-8" passes, the same name with an "x" appended does not.
  return type.size() == kForm.size() || type[kForm.size()] == ';' || type[kForm.size()] == ' ';
}

}  // namespace

std::string OAuthRequest::Protocol(std::string_view name) const {
  const std::string* value = Velk::OAuth::FindParameter(protocol, name);
  return value != nullptr ? *value : std::string();
}

std::variant<OAuthRequest, OAuthRequestRefusal> ReadOAuthRequest(std::string_view method, std::string_view host,
                                                                 std::string_view target,
                                                                 std::string_view authorization,
                                                                 std::string_view contentType, std::string_view body) {
  if (authorization.empty()) return OAuthRequestRefusal{"no Authorization header"};
  auto protocol = Velk::OAuth::ParseAuthorizationHeader(authorization);
  if (!protocol) return OAuthRequestRefusal{"the Authorization header does not read"};
  std::map<std::string, int> counts;
  for (const auto& entry : *protocol) {
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    if (entry.first.rfind("oauth_", 0) != 0) return OAuthRequestRefusal{"a header parameter is not a protocol one"};
    if (++counts[entry.first] > 1) return OAuthRequestRefusal{"a protocol parameter is repeated"};
  }
  for (const char* required :
       {"oauth_consumer_key", "oauth_nonce", "oauth_signature", "oauth_signature_method", "oauth_timestamp"}) {
    if (counts.count(required) == 0) return OAuthRequestRefusal{std::string("no ") + required};
  }
  OAuthRequest request;
  // The list is moved only after the counting; counts holds its own copies of the names, so it can
  // still be asked about "oauth_version" below.
  request.protocol = std::move(*protocol);
  if (request.Protocol("oauth_signature_method") != "HMAC-SHA1") {
    return OAuthRequestRefusal{"the signature method is not HMAC-SHA1"};
  }
  if (counts.count("oauth_version") > 0 && request.Protocol("oauth_version") != "1.0") {
    return OAuthRequestRefusal{"the version is not 1.0"};
  }
  const std::string timestamp = request.Protocol("oauth_timestamp");
  // Eighteen nines are below the 64-bit limit of about 9.2e18, so std::stoll cannot throw once
  // this check has passed.
  if (timestamp.empty() || timestamp.size() > 18 || timestamp.find_first_not_of("0123456789") != std::string::npos) {
    return OAuthRequestRefusal{"the timestamp is not a number of seconds"};
  }
  request.timestamp = std::stoll(timestamp);
  request.consumerKey = request.Protocol("oauth_consumer_key");
  request.token = request.Protocol("oauth_token");
  request.nonce = request.Protocol("oauth_nonce");
  request.signature = request.Protocol("oauth_signature");
  if (request.nonce.empty()) return OAuthRequestRefusal{"the nonce is empty"};

  // The signature covers this address, so the host and target go in exactly as given; a changed
  // character here would change the base string.
  const std::string url = "http://" + std::string(host) + std::string(target);
  // A body of another type counts as empty, both for the signature and for request.form.
  const std::string_view formBody = IsFormType(contentType) ? body : std::string_view();
  const std::size_t question = target.find('?');
  // For the target "/a?x=1" the query text is "x=1"; without a question mark it is empty.
  auto query = Velk::OAuth::ParseForm(question == std::string_view::npos ? std::string_view() : target.substr(question + 1));
  auto form = Velk::OAuth::ParseForm(formBody);
  if (!query) return OAuthRequestRefusal{"the query does not decode"};
  if (!form) return OAuthRequestRefusal{"the form body does not decode"};
  const auto parameters = Velk::OAuth::RequestParameters(url, formBody, request.protocol);
  if (!parameters) return OAuthRequestRefusal{"the request's parameters do not decode"};
  auto base = Velk::OAuth::SignatureBaseString(method, url, *parameters);
  if (!base) return OAuthRequestRefusal{"the address has no base string"};
  request.baseString = std::move(*base);
  request.query = std::move(*query);
  request.form = std::move(*form);
  return request;
}

}  // namespace PlatformServer
