// The decoding of page-script messages against the plain composition of its
// steps, each from the library that does it: strict Base64, the bytes made
// valid UTF-8, "VelkClose", and the JSON library's own tree of the text (an
// object, or an empty object for anything else). Every message gives the
// same flags, text and data, member order and number kinds included.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "sdk/VelkWebview.h"
#include "sdk/wire/Base64.h"
#include "sdk/wire/Json.h"
#include "sdk/wire/TextEncoding.h"
#include "support/TypedJson.h"

namespace {

using Velk::VelkWebview;
using Json = Velk::Wire::Json;
using TestSupport::TypedJson;

// The message as flags, text and data, for one comparison.
std::string Shown(bool base64, bool close, const std::string& text, const std::optional<Json>& data) {
  return std::string(base64 ? "base64 " : "raw ") + (close ? "close " : "") + "[" + text + "] " +
         (data ? TypedJson(*data) : std::string("none"));
}

std::string Reference(const std::string& message) {
  const std::optional<std::string> bytes = Velk::Wire::TryBase64Decode(message);
  if (!bytes) return Shown(false, false, message, std::nullopt);
  const std::string text = Velk::Wire::IsValidUtf8(*bytes) ? *bytes : Velk::Wire::ToValidUtf8(*bytes);
  if (text == "VelkClose") return Shown(true, true, text, Json{{"VelkClose", "VelkClose"}});
  const Json parsed = Json::parse(text, nullptr, false);
  return Shown(true, false, text, !parsed.is_discarded() && parsed.is_object() ? parsed : Json::object());
}

std::string Decoded(const std::string& message) {
  const VelkWebview::JsMessage decoded = VelkWebview::DecodeJsMessage(message);
  return Shown(decoded.base64, decoded.close, decoded.text, decoded.data);
}

// A 64 KiB message's object: some 1400 small objects, the padding after them.
std::string DenseObjects() {
  std::string text = R"({"items":[)";
  for (int i = 0; text.size() < 48000; ++i) {
    if (i > 0) text += ',';
    text += R"({"id":)" + std::to_string(i) + R"(,"name":"item \u00e9)" + std::to_string(i) + R"(","ok":true})";
  }
  text += R"(],"pad":")";
  text.append(49152 - text.size() - 2, 'x');
  return text + "\"}";
}

// 64 records of a title and a text of some 700 characters.
std::string TextRecords() {
  std::string body;
  while (body.size() < 680) body += "Die Kugel rollt \xC3\xBC" "ber das gr\xC3\xBCne Tuch, \xE7\xAC\xAC\xE5\x85\xAB\xE7\x90\x83 ";
  std::string text = R"({"records":[)";
  for (int i = 0; i < 64; ++i) {
    if (i > 0) text += ',';
    text += R"({"id":)" + std::to_string(i) + R"(,"title":"Notice )" + std::to_string(i) + R"(","text":")" + body + "\"}";
  }
  return text + "]}";
}

struct DecodeCase {
  const char* name;
  std::string message;
};

std::string B64(const std::string& bytes) { return Velk::Wire::Base64Encode(bytes); }

const DecodeCase kDecodes[] = {
    {"DenseObjects", B64(DenseObjects())},
    {"TextRecords", B64(TextRecords())},
    {"Nested", B64(R"({"a":{"b":[1,{"c":[true,false,null]},"d"],"e":{}},"f":[[1,2],[3,[4]]],"g":-0.0})")},
    {"RepeatedKeys", B64(R"({"a":1,"b":{"x":[1]},"a":{"y":2},"b":null})")},
    {"NumberKinds", B64(R"({"i":-5,"u":18446744073709551615,"f":1.0,"big":18446744073709551616,"e":1e-7})")},
    {"Escapes", B64(R"({"s":"\" \\ \/ \b \f \n \r \t \u0000","k\n":"\u00e9\u20ac"})")},
    {"SurrogatePair", B64(R"({"s":"\ud83c\udfb1"})")},
    {"RawUnicode", B64("{\"\xE7\x90\x83\":\"\xC3\xA9 \xF0\x9F\x8E\xB1\"}")},
    {"IllFormedUtf8InAStringIsReplacedThenRead", B64("{\"s\":\"a\x80z\",\"t\":\"\xED\xA0\x80\"}")},
    {"IllFormedUtf8OutsideAString", B64("{\"s\":1\xFF}")},
    {"LoneSurrogateEscape", B64(R"({"s":"\ud800"})")},
    {"FloatOverflow", B64(R"({"n":1e400})")},
    {"ArrayGivesAnEmptyObject", B64("[1,2]")},
    {"ScalarGivesAnEmptyObject", B64("\"text\"")},
    {"TrailingComma", B64(R"({"a":1,})")},
    {"TextAfterTheObject", B64(R"({"a":1}{"b":2})")},
    {"Truncated", B64(DenseObjects().substr(0, 30000))},
    {"NotJson", B64("plain words")},
    {"EmptyText", B64("")},
    {"Close", B64("VelkClose")},
    {"CloseAsJsonText", B64("\"VelkClose\"")},
    {"NotBase64", "{\"a\":1}"},
    {"Base64WithALineBreak", B64(R"({"a":1})") + "\n"},
    {"Base64WithNonZeroUnusedBits", "eyJhIjoxfR=="},
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class VelkWebviewDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(VelkWebviewDecodeTest, DecodesAsItsStepsDo) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(Decoded(c.message), Reference(c.message));
}

INSTANTIATE_TEST_SUITE_P(Messages, VelkWebviewDecodeTest, ::testing::ValuesIn(kDecodes),
                         [](const ::testing::TestParamInfo<DecodeCase>& p) { return std::string(p.param.name); });

}  // namespace
