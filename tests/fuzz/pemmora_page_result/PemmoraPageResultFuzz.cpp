// The portal login page's result on any text: reading never throws; a text
// is taken only as a JSON object whose "user_id", "user_token" and
// "login_type" all read as non-empty texts, and then gives exactly those;
// the identity taken, written back as the page would post it, reads the same.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "FuzzCheck.h"
#include "sdk/PemmoraPlayerLoginData.h"
#include "sdk/wire/Json.h"

using Velk::Wire::Json;
using Velk::Wire::MemberText;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::optional<Velk::PemmoraPlayerLoginData> result = Velk::ParsePemmoraPageResult(input);
  const std::optional<Json> parsed = Velk::Wire::ParseJson(input);
  const bool whole = parsed && parsed->is_object() && !MemberText(*parsed, "user_id").empty() &&
                     !MemberText(*parsed, "user_token").empty() && !MemberText(*parsed, "login_type").empty();
  FUZZ_CHECK(result.has_value() == whole);
  if (!result) return 0;
  FUZZ_CHECK(result->PemmoraId == MemberText(*parsed, "user_id"));
  FUZZ_CHECK(result->PemmoraToken == MemberText(*parsed, "user_token"));
  FUZZ_CHECK(result->PemmoraLoginType == MemberText(*parsed, "login_type"));
  const Json again{{"user_id", result->PemmoraId},
                   {"user_token", result->PemmoraToken},
                   {"login_type", result->PemmoraLoginType}};
  FUZZ_CHECK(Velk::ParsePemmoraPageResult(Velk::Wire::JsonText(again)) == result);
  return 0;
}
