#pragma once
// Json: the SDK's JSON type and the readers its wire formats share.
//
// Members keep the order they were set in (ordered_json), and the text form
// is compact, so that a request object serialises exactly as it was built;
// the platform signs and checks the bytes of that text.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace Velk::Wire {

using Json = nlohmann::ordered_json;

// The compact text. A text value that is not valid UTF-8 is written with
// U+FFFD in place of its ill-formed bytes (never an exception).
std::string JsonText(const Json& value);

// The value of a JSON text, or nothing when the text is not JSON.
std::optional<Json> ParseJson(std::string_view text);

// A member as text: a string member gives its text, a number its decimal
// text (an integer without fraction, a float in its shortest exact form), a
// boolean "true" or "false", an object or an array its compact JSON text;
// an absent or null member, or a value that is not an object, gives the
// empty text.
std::string MemberText(const Json& object, std::string_view key);

}  // namespace Velk::Wire
