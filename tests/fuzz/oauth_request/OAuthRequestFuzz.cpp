// The fake partner provider's reading of a signed request, on any header and
// body: the input's first line is the "Authorization" header, the second the
// request target, the rest the form body. A request is read or refused with
// a short fixed reason; a read one has its required protocol parameters and
// the base string of the address it names; a header that reads writes back
// as a header that reads as the same pairs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "FuzzCheck.h"
#include "platformserver/OAuthRequestReader.h"
#include "sdk/oauth/OAuthParameters.h"

namespace {

std::string_view NextLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view header = NextLine(input);
  std::string_view target = NextLine(input);
  if (target.empty() || target.front() != '/') target = "/oauth/request_token";
  const std::string_view body = input;

  const auto read = PlatformServer::ReadOAuthRequest("POST", "127.0.0.1:8000", target, header,
                                                     "application/x-www-form-urlencoded", body);
  if (const auto* request = std::get_if<PlatformServer::OAuthRequest>(&read)) {
    FUZZ_CHECK(!request->nonce.empty());
    FUZZ_CHECK(request->timestamp >= 0);
    FUZZ_CHECK(request->Protocol("oauth_signature_method") == "HMAC-SHA1");
    FUZZ_CHECK(request->baseString.rfind("POST&http%3A%2F%2F127.0.0.1%3A8000%2F", 0) == 0);
  } else {
    const std::string& reason = std::get<PlatformServer::OAuthRequestRefusal>(read).reason;
    FUZZ_CHECK(!reason.empty() && reason.size() < 64);
  }

  if (const auto pairs = Velk::OAuth::ParseAuthorizationHeader(header)) {
    FUZZ_CHECK(Velk::OAuth::ParseAuthorizationHeader(Velk::OAuth::AuthorizationHeader(*pairs)) == pairs);
  }
  return 0;
}
