// The JSON reader's tree, built once per container, against the tree the
// JSON library builds itself from the same text: the same value, member
// order, number kinds and float bits, or a refusal of the same texts.

#include "sdk/wire/JsonTreeBuilder.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "sdk/wire/Json.h"
#include "support/TypedJson.h"

namespace {

using namespace Velk::Wire;

// The library's own tree of the text, or nothing where it refuses it.
std::optional<std::string> Reference(const std::string& text) {
  const Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return TestSupport::TypedJson(value);
}

std::string Repeat(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

// A page's list of small objects, as the web view's dense messages have them.
std::string Dense() {
  std::string text = R"({"items":[)";
  for (int i = 0; i < 1500; ++i) {
    if (i > 0) text += ',';
    text += R"({"id":)" + std::to_string(i) + R"(,"name":"item \u00e9)" + std::to_string(i) + R"(","ok":)" +
            (i % 2 == 0 ? "true" : "false") + "}";
  }
  return text + "]}";
}

// Long texts in a few records, as a page's notices have them.
std::string TextRecords() {
  const std::string body = Repeat("Die Kugel rollt \\u00fcber das gr\xC3\xBCne Tuch, \xE7\xAC\xAC\xE5\x85\xAB\xE7\x90\x83 ", 20);
  std::string text = R"({"records":[)";
  for (int i = 0; i < 40; ++i) {
    if (i > 0) text += ',';
    text += R"({"id":)" + std::to_string(i) + R"(,"title":"Notice )" + std::to_string(i) + R"(","text":")" + body + "\"}";
  }
  return text + "]}";
}

// One object of 600 members, each repeated once further on.
std::string ManyMembers() {
  std::string text = "{";
  for (int i = 0; i < 1200; ++i) {
    if (i > 0) text += ',';
    text += "\"m" + std::to_string(i % 600) + "\":" + std::to_string(i);
  }
  return text + "}";
}

struct TreeCase {
  const char* name;
  std::string text;
};

const TreeCase kTrees[] = {
    // Shapes
    {"DenseObjects", Dense()},
    {"TextRecords", TextRecords()},
    {"EmptyObject", "{}"},
    {"EmptyArray", "[]"},
    {"EmptyContainersInside", R"({"a":{},"b":[],"c":[{},[],[[]]]})"},
    {"NestedMixed", R"({"a":{"b":[1,{"c":[true,false,null]},"d"],"e":{"f":{"g":{}}}},"h":[[1,2],[3,[4,[5]]]]})"},
    {"DeepArrays", Repeat("[", 500) + Repeat("]", 500)},
    {"DeepObjects", Repeat(R"({"k":)", 500) + "1" + Repeat("}", 500)},
    {"ManyMembers", ManyMembers()},
    {"Whitespace", " \t\r\n{ \"a\" : [ 1 , 2 ] , \"b\" :\n{ } }\n "},
    {"TopLevelScalars", "  \"only a text\"  "},
    {"TopLevelNumber", "-12.5e-3"},
    {"TopLevelNull", "null"},
    {"ByteOrderMark", "\xEF\xBB\xBF{\"a\":1}"},
    // Repeated keys: the place of the first, the value of the last
    {"RepeatedKey", R"({"a":1,"b":2,"a":3})"},
    {"RepeatedKeyWithContainers", R"({"a":{"x":1},"b":[1],"a":[2,{"y":3}],"b":{"z":{}}})"},
    {"RepeatedKeyInsideNested", R"([{"k":1,"k":2},{"k":{"k":1,"k":[]},"k":null}])"},
    {"RepeatedEmptyKey", R"({"":1,"x":0,"":2})"},
    // Numbers
    {"IntegerKinds", R"([0,-0,1,-1,9223372036854775807,-9223372036854775808,18446744073709551615])"},
    {"IntegersBeyondTheirKinds", R"([18446744073709551616,-9223372036854775809])"},
    {"Floats", R"([0.0,-0.0,1.5,1e2,1E-2,-2.5e+3,123456789012345678901234567890,5e-324,1.7976931348623157e308])"},
    {"FloatOverflow", "[1e400]"},
    {"LeadingZero", "[01]"},
    {"BareMinus", "[-]"},
    {"FractionWithoutDigits", "[1.]"},
    // Escapes and Unicode
    {"Escapes", R"({"s":"\" \\ \/ \b \f \n \r \t"})"},
    {"EscapedControlAndNul", R"({"s":"a\u0000b\u001Fc"})"},
    {"EscapedKeys", R"({"\u0041\n":1,"A\n":2})"},
    {"SurrogatePair", R"({"s":"\ud83c\udfb1 \uD83D\uDE00"})"},
    {"RawUtf8", "{\"s\":\"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB1\",\"\xE7\x90\x83\":1}"},
    {"LoneHighSurrogate", R"({"s":"\ud800"})"},
    {"LoneLowSurrogate", R"({"s":"\udc00x"})"},
    {"BadEscape", R"({"s":"\x"})"},
    {"ShortUnicodeEscape", R"({"s":"\u12"})"},
    {"RawControlCharacter", "{\"s\":\"a\tb\"}"},
    {"IllFormedUtf8InString", "{\"s\":\"a\x80z\"}"},
    {"OverlongUtf8InString", "{\"s\":\"\xC0\xAF\"}"},
    {"EncodedSurrogateInString", "{\"s\":\"\xED\xA0\x80\"}"},
    {"TruncatedUtf8InString", "{\"s\":\"\xE2\x82\"}"},
    {"Utf8OutsideAString", "{\"s\":1\xC3\xA9}"},
    // Malformed texts
    {"Empty", ""},
    {"OnlyWhitespace", " \n\t "},
    {"TrailingComma", R"({"a":1,})"},
    {"TrailingCommaInArray", "[1,2,]"},
    {"MissingColon", R"({"a" 1})"},
    {"KeyNotAString", "{a:1}"},
    {"SingleQuotes", "{'a':1}"},
    {"Truncated", R"({"a":[1,2,{"b":)"},
    {"UnclosedString", R"({"a":"abc)"},
    {"TextAfterTheValue", R"({"a":1} x)"},
    {"TwoValues", "1 2"},
    {"MismatchedBrackets", R"({"a":[1,2}])"},
    {"Comment", "/* note */ {\"a\":1}"},
    {"BadLiteral", "[tru]"},
    {"NulByteAfterTheValue", std::string("{}\0", 3)},
    {"ByteOrderMarkAlone", "\xEF\xBB\xBF"},
};

void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class JsonTreeBuilderTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(JsonTreeBuilderTest, BuildsTheLibrarysTreeOrRefusesAsItDoes) {
  const TreeCase& c = GetParam();
  const std::optional<std::string> expected = Reference(c.text);
  const std::optional<Json> parsed = ParseJson(c.text);
  ASSERT_EQ(parsed.has_value(), expected.has_value());
  if (parsed) {
    EXPECT_EQ(TestSupport::TypedJson(*parsed), *expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, JsonTreeBuilderTest, ::testing::ValuesIn(kTrees),
                         [](const ::testing::TestParamInfo<TreeCase>& p) { return std::string(p.param.name); });

// A tree outlives the builder's stacks and may be changed and read further.
TEST(JsonTreeBuilderUseTest, GivesATreeThatStandsOnItsOwn) {
  std::optional<Json> value = ParseJson(R"({"list":[{"a":1},{"b":[2,3]}],"name":"x"})");
  ASSERT_TRUE(value.has_value());
  (*value)["list"][1]["b"].push_back(4);
  (*value)["extra"] = Json::array({*value->find("name")});
  EXPECT_EQ(JsonText(*value), R"({"list":[{"a":1},{"b":[2,3,4]}],"name":"x","extra":["x"]})");
}

}  // namespace
