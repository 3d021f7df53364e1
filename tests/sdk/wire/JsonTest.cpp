/*
 * Checks JSON writing, parsing and the reading of a single member as text. The member cases pass
 * through ParseJson first, so a text that fails to parse stops the test before its member is
 * compared.
 */
#include "sdk/wire/Json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Velk::Wire;

// Here b is set before a, so a container that sorts its keys would fail.
TEST(JsonTextTest, IsCompactAndKeepsTheMembersInTheOrderSet) {
  Json request;
  request["velk_id"] = "42";
  request["cmd_id"] = "game";
  request["cmd_data"] = Json::object({{"b", 1}, {"a", {true, nullptr}}});
  request["amount"] = 1.5;
  EXPECT_EQ(JsonText(request), R"({"velk_id":"42","cmd_id":"game","cmd_data":{"b":1,"a":[true,null]},"amount":1.5})");
}

// 0x80 is a continuation byte without a lead, so it alone becomes U+FFFD, the bytes EF BF BD.
TEST(JsonTextTest, ReplacesIllFormedUtf8InsteadOfThrowing) {
  const Json value = std::string("a\x80z");
  EXPECT_EQ(JsonText(value), "\"a\xEF\xBF\xBDz\"");
}

TEST(JsonParseTest, GivesNothingForTextThatIsNotJson) {
  EXPECT_FALSE(ParseJson("{\"a\":").has_value());
  EXPECT_FALSE(ParseJson("").has_value());
  ASSERT_TRUE(ParseJson(R"({"z":1,"a":2})").has_value());
  EXPECT_EQ(JsonText(*ParseJson(R"({"z":1,"a":2})")), R"({"z":1,"a":2})");
}

struct MemberCase {
  const char* name;
  const char* json;
  const char* key;
  std::string text;
};

// Null, an absent member and a value that is no object all read as empty text, just as an empty
// string does, so a caller can't tell them apart. LargeUnsigned is the highest unsigned 64-bit
// number, which a signed reading would spoil.
const MemberCase kMembers[] = {
    {"String", R"({"k":"abc"})", "k", "abc"},
    {"EmptyString", R"({"k":""})", "k", ""},
    {"Integer", R"({"k":42})", "k", "42"},
    {"NegativeInteger", R"({"k":-7})", "k", "-7"},
    {"LargeUnsigned", R"({"k":18446744073709551615})", "k", "18446744073709551615"},
    {"Float", R"({"k":2.5})", "k", "2.5"},
    {"FloatWithoutFraction", R"({"k":3.0})", "k", "3.0"},
    {"True", R"({"k":true})", "k", "true"},
    {"Null", R"({"k":null})", "k", ""},
    {"Absent", R"({"other":1})", "k", ""},
    {"ObjectAsCompactText", R"({"k":{ "b" : 1, "a" : [ 1, 2 ] }})", "k", R"({"b":1,"a":[1,2]})"},
    {"NotAnObject", R"([1,2])", "k", ""},
};

class MemberTextTest : public ::testing::TestWithParam<MemberCase> {};

TEST_P(MemberTextTest, ReadsTheMemberAsText) {
  const MemberCase& c = GetParam();
  const std::optional<Json> value = ParseJson(c.json);
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(MemberText(*value, c.key), c.text);
}

INSTANTIATE_TEST_SUITE_P(Members, MemberTextTest, ::testing::ValuesIn(kMembers),
                         [](const ::testing::TestParamInfo<MemberCase>& p) { return std::string(p.param.name); });

}  // namespace
