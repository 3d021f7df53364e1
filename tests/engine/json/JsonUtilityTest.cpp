// The JSON utility: a plain object's fields written in their order and read
// back, and the value readers' strictness on outside input.

#include "engine/json/JsonUtility.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Engine::Json;
using Engine::JsonUtility;
namespace JsonValue = Engine::JsonValue;

// One field for each kind of value the tests need: a fixed-size float array, a 32-bit integer,
// text, and a growing list of 64-bit integers. JsonFields pairs each key with its member, and the
// order of that tuple is the order of keys in the exact text compared below.
struct Sample {
  std::array<float, 3> direction{};
  int32_t count = 0;
  std::string name;
  std::vector<int64_t> raws;
  static constexpr auto JsonFields() {
    return std::make_tuple(Engine::MakeJsonField("direction", &Sample::direction),
                           Engine::MakeJsonField("count", &Sample::count), Engine::MakeJsonField("name", &Sample::name),
                           Engine::MakeJsonField("raws", &Sample::raws));
  }
};

TEST(JsonUtility, WritesTheFieldsInTheirOrderWithShortestFloats) {
  Sample sample;
  // 0.6f widened to double would print as 0.6000000238418579; the shortest text that still gives
  // the same float is 0.6. The negative zero must keep its sign.
  sample.direction = {0.6f, -0.0f, 0.1f};
  sample.count = -7;
  sample.name = "rack";
  // Both limits lie far beyond 2^53, so they would lose digits if they passed through a double on
  // the way out.
  sample.raws = {INT64_MIN, 0, INT64_MAX};
  EXPECT_EQ(JsonUtility::ToJson(sample),
            R"({"direction":[0.6,-0.0,0.1],"count":-7,"name":"rack","raws":[-9223372036854775808,0,9223372036854775807]})");
}

TEST(JsonUtility, ReadsBackWhatItWrote) {
  Sample sample;
  // The last value is the largest finite float, so a range check that is slightly too tight would
  // refuse it.
  sample.direction = {0.1f, 1e-30f, 3.4028235e38f};
  sample.count = INT32_MIN;
  // Three bytes of UTF-8 forming one character, which must come back byte for byte.
  sample.name = "\xE7\x90\x83";
  sample.raws = {-1, 1};
  Sample read;
  std::string error;
  ASSERT_TRUE(JsonUtility::FromJson(JsonUtility::ToJson(sample), read, error)) << error;
  EXPECT_EQ(read.direction, sample.direction);
  EXPECT_EQ(read.count, sample.count);
  EXPECT_EQ(read.name, sample.name);
  EXPECT_EQ(read.raws, sample.raws);
}

// The reason is searched for inside the error, so the full message may say more than this.
struct BadText {
  const char* name;
  const char* text;
  const char* reason;
};

TEST(JsonUtility, ReportsMalformedObjectsAndKeepsTheTarget) {
  // An error names the field, then the zero-based index within it. 1e39 fits a double but not a
  // float, so the float reader refuses it, while 1e400 already stops the parser. 2147483648 and
  // 9223372036854775808 are each one above the largest signed value of their width.
  const BadText cases[] = {
      {"not JSON", R"({"direction":)", "not JSON text"},
      {"not an object", R"([1,2,3])", "expected a JSON object"},
      {"missing field", R"({"direction":[1,2,3],"count":1,"name":"a"})", "missing \"raws\""},
      {"array too short", R"({"direction":[1,2],"count":1,"name":"a","raws":[]})", "direction: expected an array of 3"},
      {"array too long", R"({"direction":[1,2,3,4],"count":1,"name":"a","raws":[]})",
       "direction: expected an array of 3"},
      {"text for a number", R"({"direction":[1,"2",3],"count":1,"name":"a","raws":[]})",
       "direction: [1]: expected a number"},
      {"float beyond single precision", R"({"direction":[1,1e39,3],"count":1,"name":"a","raws":[]})",
       "direction: [1]: not a finite single-precision number"},
      {"number beyond double, which the parser refuses", R"({"direction":[1,1e400,3],"count":1,"name":"a","raws":[]})",
       "not JSON text"},
      {"fraction for an integer", R"({"direction":[1,2,3],"count":1.5,"name":"a","raws":[]})",
       "count: expected an integer"},
      {"integer beyond 32 bits", R"({"direction":[1,2,3],"count":2147483648,"name":"a","raws":[]})",
       "count: integer out of range"},
      {"integer beyond 64 bits", R"({"direction":[1,2,3],"count":1,"name":"a","raws":[9223372036854775808]})",
       "raws: [0]: integer out of range"},
      {"null field", R"({"direction":[1,2,3],"count":null,"name":"a","raws":[]})", "missing \"count\""},
  };
  for (const BadText& c : cases) {
    Sample read;
    // No case holds 42, so a partial write would show. In the 64-bit case, for example, count is a
    // valid 1 and only raws fails, yet the target must still hold 42.
    read.count = 42;
    std::string error;
    EXPECT_FALSE(JsonUtility::FromJson(c.text, read, error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(read.count, 42) << c.name;
  }
}

TEST(JsonValue, OptionalMembersKeepTheirDefaultWhenMissingOrNull) {
  const Json object = Json::parse(R"({"a": null, "b": 3, "c": "x"})");
  // The defaults 5 and 9 are not zero, so a reader that cleared its target would be noticed.
  int32_t a = 5, b = 0, missing = 9, c = 0;
  std::string error;
  EXPECT_TRUE(JsonValue::ReadOptional(object, "a", a, error));
  EXPECT_TRUE(JsonValue::ReadOptional(object, "b", b, error));
  EXPECT_TRUE(JsonValue::ReadOptional(object, "missing", missing, error));
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(missing, 9);
  // Optional covers only absence and null: a member that is present with the wrong type is still
  // an error.
  EXPECT_FALSE(JsonValue::ReadOptional(object, "c", c, error));
  EXPECT_EQ(error, "c: expected an integer");
}

TEST(JsonValue, ANonFiniteFloatIsWrittenAsNull) {
  // JSON has no notation for infinity or NaN.
  EXPECT_TRUE(JsonValue::Write(std::numeric_limits<float>::infinity()).is_null());
  EXPECT_TRUE(JsonValue::Write(std::numeric_limits<float>::quiet_NaN()).is_null());
}

}  // namespace
