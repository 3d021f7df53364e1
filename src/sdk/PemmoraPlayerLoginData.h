#pragma once
// PemmoraPlayerLoginData: the portal identity as stored (id, token and the
// portal's login type), and the reading of the portal login page's result.
//
// The page posts a JSON object with "user_id", "user_token" and
// "login_type". A result is taken only whole: a text that is not a JSON
// object, or one where any of the three is absent or empty (a number is
// read as its decimal text), gives nothing, so that a broken page never
// stores empty texts over a good portal identity.

#include <optional>
#include <string>
#include <string_view>

namespace Velk {

struct PemmoraPlayerLoginData {
  std::string PemmoraId;
  std::string PemmoraToken;
  std::string PemmoraLoginType;
  friend bool operator==(const PemmoraPlayerLoginData&, const PemmoraPlayerLoginData&) = default;
};

std::optional<PemmoraPlayerLoginData> ParsePemmoraPageResult(std::string_view raw);

}  // namespace Velk
