// The JSON reader and the member-as-text reader on any text: parsing never
// throws and gives the JSON library's own tree of the text (member order,
// number kinds and float bits included) or refuses what the library
// refuses, a parsed object's text parses back to the same value, and every
// member reads as text without throwing: a string as itself, a number as a
// text that parses back to the same number, null as the empty text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "sdk/wire/Json.h"
#include "sdk/wire/TextEncoding.h"
#include "support/TypedJson.h"

using namespace Velk::Wire;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::optional<Json> value = ParseJson(input);
  const Json reference = Json::parse(input.begin(), input.end(), nullptr, false);
  FUZZ_CHECK(value.has_value() == !reference.is_discarded());
  if (!value) return 0;
  FUZZ_CHECK(TestSupport::TypedJson(*value) == TestSupport::TypedJson(reference));
  const std::string text = JsonText(*value);
  FUZZ_CHECK(IsValidUtf8(text));
  const std::optional<Json> again = ParseJson(text);
  FUZZ_CHECK(again.has_value() && JsonText(*again) == text);
  FUZZ_CHECK(MemberText(*value, "absent member \x01").empty());
  if (!value->is_object()) {
    FUZZ_CHECK(MemberText(*value, "k").empty());
    return 0;
  }
  for (const auto& [key, member] : value->items()) {
    const std::string read = MemberText(*value, key);
    if (member.is_string()) {
      FUZZ_CHECK(read == member.get<std::string>());
    } else if (member.is_null()) {
      FUZZ_CHECK(read.empty());
    } else if (member.is_number()) {
      const std::optional<Json> number = ParseJson(read);
      FUZZ_CHECK(number.has_value() && number->is_number());
      FUZZ_CHECK(*number == member || (member.is_number_float() && JsonText(*number) == read));
    } else {
      FUZZ_CHECK(read == JsonText(member));
    }
  }
  return 0;
}
