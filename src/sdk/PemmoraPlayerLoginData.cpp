/*
 * Reads the login page's JSON text into the portal identity, checking all three fields before
 * anything is returned, so callers need not test for empty ones.
 */
#include "sdk/PemmoraPlayerLoginData.h"

#include "sdk/wire/Json.h"

namespace Velk {

std::optional<PemmoraPlayerLoginData> ParsePemmoraPageResult(std::string_view raw) {
  const std::optional<Wire::Json> parsed = Wire::ParseJson(raw);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  PemmoraPlayerLoginData data{Wire::MemberText(*parsed, "user_id"), Wire::MemberText(*parsed, "user_token"),
                              Wire::MemberText(*parsed, "login_type")};
  if (data.PemmoraId.empty() || data.PemmoraToken.empty() || data.PemmoraLoginType.empty()) return std::nullopt;
  return data;
}

}  // namespace Velk
