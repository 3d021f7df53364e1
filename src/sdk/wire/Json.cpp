/*
 * Writes JSON values as text, parses text through JsonTreeBuilder, and reads single object members
 * as text.
 */
#include "sdk/wire/Json.h"

#include "sdk/wire/JsonTreeBuilder.h"

namespace Velk::Wire {

// Indent -1 selects the one-line form; false leaves non-ASCII characters unescaped.
std::string JsonText(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::optional<Json> ParseJson(std::string_view text) { return JsonTreeBuilder::Parse(text); }

std::string MemberText(const Json& object, std::string_view key) {
  if (!object.is_object()) return {};
  const auto member = object.find(std::string(key));
  if (member == object.end()) return {};
  const Json& value = *member;
  switch (value.type()) {
    case Json::value_t::string:
      // Returned directly, since dumping a string would add quotes and escapes.
      return value.get_ref<const std::string&>();
    case Json::value_t::null:
    case Json::value_t::discarded:
      return {};
    default:
      return JsonText(value);
  }
}

}  // namespace Velk::Wire
