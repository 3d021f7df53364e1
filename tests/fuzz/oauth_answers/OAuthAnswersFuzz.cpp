// The readers of the partner's answers and of the page's return query, on
// any text: each gives its record or a short fixed reason that never quotes
// the text; an accepted answer has what the next step needs; a form text
// written from the pairs read reads back as the same pairs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "FuzzCheck.h"
#include "sdk/oauth/OAuthAnswers.h"
#include "sdk/oauth/OAuthParameters.h"

namespace {

void CheckRefusal(const Velk::OAuth::Refusal& refusal) {
  FUZZ_CHECK(!refusal.reason.empty());
  FUZZ_CHECK(refusal.reason.size() < 64);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  for (const bool access : {false, true}) {
    const auto answer = access ? Velk::OAuth::ReadAccessTokenAnswer(text) : Velk::OAuth::ReadRequestTokenAnswer(text);
    if (const auto* token = std::get_if<Velk::OAuth::TokenAnswer>(&answer)) {
      FUZZ_CHECK(!token->token.empty());
      if (access) FUZZ_CHECK(!token->userId.empty());
    } else {
      CheckRefusal(std::get<Velk::OAuth::Refusal>(answer));
    }
  }

  const Velk::OAuth::ReturnQuery query = Velk::OAuth::ReadReturnQuery(text);
  using Kind = Velk::OAuth::ReturnQuery::Kind;
  if (query.kind == Kind::Authorized) {
    FUZZ_CHECK(!query.token.empty() && !query.verifier.empty());
    FUZZ_CHECK(query.token.find_first_of("&=") == std::string::npos);
    FUZZ_CHECK(query.verifier.find_first_of("&=") == std::string::npos);
  } else {
    FUZZ_CHECK(query.token.empty() && query.verifier.empty());
  }
  if (query.kind == Kind::Denied) FUZZ_CHECK(query.pairs.count("denied") == 1);

  const auto info = Velk::OAuth::ReadUserInfo(text);
  if (const auto* object = std::get_if<Velk::Wire::Json>(&info)) {
    FUZZ_CHECK(object->is_object());
  } else {
    CheckRefusal(std::get<Velk::OAuth::Refusal>(info));
  }

  if (const auto pairs = Velk::OAuth::ParseForm(text)) {
    FUZZ_CHECK(Velk::OAuth::ParseForm(Velk::OAuth::FormText(*pairs)) == pairs);
  }
  return 0;
}
