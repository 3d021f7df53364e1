// Reading table files: the exact single-precision number text, the
// structure of a table, and the refusals with their messages.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "poolphysics/TableLayout.h"

namespace {

using Orvane::PoolPhysics::TableLayout;

TEST(TableNumbers, ExactSinglePrecisionHexText) {
  // Zero digits cost no precision: 0x10p-4 is 16 / 16, and a 1 followed by 21 zeros is undone by
  // p-84, as each hex digit is four bits. Precision ends at 23 fraction bits, so 0x1.000002 is
  // accepted as the last bit and 0x1.000001 is refused as half of it. 0x1p-126 is the smallest
  // normal number, which makes 0x1p-127 too small, and 0x1p+128 lies past the largest.
  struct Case {
    const char* text;
    bool ok;
    // Not looked at when the text is to be refused.
    float value;
  } cases[] = {
      {"0x1.2p+4", true, 18.0f},
      {"-0x1.29999ap+3", true, -9.3f},
      {"0x1.29999ap+3", true, 9.3f},
      {"0x0p+0", true, 0.0f},
      {"-0x0p+0", true, -0.0f},
      {"0X1P-1", true, 0.5f},
      {"+0x1.8p1", true, 3.0f},
      {"0x.8p+1", true, 1.0f},
      {"0x10p-4", true, 1.0f},
      {"0x0000001.000p+0", true, 1.0f},
      {"0x1.fffffep+127", true, FLT_MAX},
      {"0x1p-126", true, FLT_MIN},
      {"0x1.000002p+0", true, 1.0f + 0x1p-23f},
      // Zeros, however many and wherever, change nothing.
      {"0x1.000000000000000p+0", true, 1.0f},
      {"0x1.00000000000000000000000000000000000000p+0", true, 1.0f},
      {"0x1000000000000000000000p-84", true, 1.0f},
      {"0x0.0000000000000000000000000000000001p+136", true, 1.0f},
      {"0x1.8000000000000000000000000p+1", true, 3.0f},
      {"0x0p+99999999999999999999999", true, 0.0f},
      {"0x1p+000000000000000000000000001", true, 2.0f},
      // Not exact in single precision, or not a normal number.
      {"0x1.000001p+0", false, 0},
      {"0x1p+128", false, 0},
      {"0x1p-127", false, 0},
      {"0x1.0000000000000001p+0", false, 0},
      {"0x1.00000000000000000000000000001p+0", false, 0},
      {"0x1p+99999999999999999999999", false, 0},
      {"0x1p-99999999999999999999999", false, 0},
      // Not hexadecimal float text.
      {"1.5", false, 0},
      {"18", false, 0},
      {"0x", false, 0},
      {"0xp+0", false, 0},
      {"0x1.8", false, 0},
      {"0x1.8p", false, 0},
      {"0x1.8p+", false, 0},
      {"0x1.8q+0", false, 0},
      {"0x1.8.0p+0", false, 0},
      {" 0x1p+0", false, 0},
      {"0x1p+0 ", false, 0},
      {"0x1p+0x", false, 0},
      {"inf", false, 0},
      {"nan", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A marker that differs from each expected value, so an untouched output can be told from a
    // parsed one.
    float value = 123.0f;
    EXPECT_EQ(TableLayout::TryParseExactFloat(c.text, value), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
      // Needed besides the comparison above, because -0.0f == 0.0f holds: a lost sign on "-0x0p+0"
      // would otherwise pass.
      EXPECT_EQ(std::signbit(value), std::signbit(c.value));
    } else {
      // A refused text must not write to the output, not even a partly read number.
      EXPECT_EQ(value, 123.0f);
    }
  }
}

// A small valid table; each case below breaks one thing in it.
const std::string kTable = R"({
  "table": "small",
  "cushions": [
    {"name": "A", "colliIndex": 0, "points": [["0x1p+0", "0x0p+0", "0x0p+0"], ["0x1p+1", "0x0p+0", "0x0p+0"]]},
    {"name": "B", "colliIndex": 1, "points": [["0x1p+0", "0x0p+0", "0x1p+0"], ["0x1p+1", "0x0p+0", "0x1p+0"]]}
  ],
  "pockets": [
    {"name": "P", "colliIndex": 0, "position": ["0x1p+2", "0x0p+0", "0x0p+0"], "radiusFactor": "0x1p-1"},
    {"name": "Q", "colliIndex": 1, "position": ["-0x1p+2", "0x0p+0", "0x0p+0"], "radiusFactor": "0x1p+0"}
  ],
  "balls": [
    {"id": 0, "position": ["0x0p+0", "0x0p+0", "-0x1.2p+3"]},
    {"id": 1, "position": ["0x0p+0", "0x0p+0", "0x1.2p+3"]}
  ],
  "striker": {"ball": 0},
  "ballInHand": {"min": ["-0x1.29999ap+3", "0x0p+0", "-0x1.2p+4"], "max": ["0x1.29999ap+3", "0x0p+0", "0x1.2p+4"]}
})";

// Changes the first occurrence only, so `from` must be long enough to pick the intended place. If
// it is not found, the test fails but the text comes back unchanged.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // Guarded again because the expectation above does not stop the function, and replacing at npos
  // would throw.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(TableLayoutRead, ASmallTable) {
  TableLayout layout;
  std::string error;
  ASSERT_TRUE(TableLayout::TryParse(kTable, layout, error)) << error;
  EXPECT_EQ(layout.name, "small");
  ASSERT_EQ(layout.cushions.size(), 2u);
  EXPECT_EQ(layout.cushions[1].name, "B");
  EXPECT_EQ(layout.cushions[1].colliIndex, 1);
  ASSERT_EQ(layout.cushions[1].points.size(), 2u);
  // Exact comparison works because the file's text stands for the very single-precision value.
  EXPECT_EQ(layout.cushions[1].points[1], Engine::Vector3(2.0f, 0.0f, 1.0f));
  ASSERT_EQ(layout.pockets.size(), 2u);
  EXPECT_EQ(layout.pockets[0].position, Engine::Vector3(4.0f, 0.0f, 0.0f));
  EXPECT_EQ(layout.pockets[0].radiusFactor, 0.5f);
  ASSERT_EQ(layout.balls.size(), 2u);
  EXPECT_EQ(layout.balls[0].position, Engine::Vector3(0.0f, 0.0f, -9.0f));
  EXPECT_EQ(layout.strikerBall, 0);
  // The address is compared, not the contents: the lookup must return the element inside the
  // layout, not a copy. An unknown id gives null.
  EXPECT_EQ(layout.FindBall(1), &layout.balls[1]);
  EXPECT_EQ(layout.FindBall(2), nullptr);
  // The text 0x1.29999ap+3 is what the literal 9.3f rounds to, so no tolerance is needed.
  EXPECT_EQ(layout.ballInHandMin, Engine::Vector3(-9.3f, 0.0f, -18.0f));
  EXPECT_EQ(layout.ballInHandMax, Engine::Vector3(9.3f, 0.0f, 18.0f));
}

// A refused table text and a part of its message.
struct Case {
  const char* name;
  // A full table text, usually the valid one with a single piece replaced.
  std::string text;
  // Only a part is compared, so a case can leave out the beginning or the end of a message.
  const char* message;
};

// Each case is refused with its message and leaves the layout untouched.
template <std::size_t N>
void ExpectRefused(const Case (&cases)[N]) {
  // Each case gets a fresh layout, so one that was wrongly filled cannot affect the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableLayout layout;
    // Together with the empty cushion list below, this shows that parsing does not fill the
    // caller's layout before the whole text has been accepted.
    layout.name = "untouched";
    std::string error;
    EXPECT_FALSE(TableLayout::TryParse(c.text, layout, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(layout.name, "untouched");
    EXPECT_TRUE(layout.cushions.empty());
  }
}

TEST(TableLayoutRead, RefusedWithAMessageNamingTheProblem) {
  // The replaced piece is chosen to occur first where it is wanted: a collision index followed by
  // "points" belongs to a cushion, and the quoted "0x1p+2" matches pocket P but not Q, whose text
  // begins with a minus. Where two entries clash, the later one is named and the earlier one given
  // in brackets. 4.0 is exact in single precision, yet refused for its notation. -2147483649 is
  // one below the smallest 32-bit integer. The upside-down region gets a minimum x of 10 against a
  // maximum of 9.3.
  const Case cases[] = {
      {"not JSON", "{\"table\": ", "table file: not valid JSON"},
      {"not an object", "[1, 2]", "table file: table: is not an object"},
      {"no cushions", Replace(kTable, "\"cushions\"", "\"rails\""), "table: missing field \"cushions\""},
      {"missing cushion index", Replace(kTable, "\"name\": \"B\", \"colliIndex\": 1,", "\"name\": \"B\","),
       "cushions[1]: missing field \"colliIndex\""},
      {"duplicate cushion index", Replace(kTable, "\"colliIndex\": 1, \"points\"", "\"colliIndex\": 0, \"points\""),
       "cushions[1]: duplicate collision index 0 (also cushions[0])"},
      {"default cushion index", Replace(kTable, "\"colliIndex\": 0, \"points\"", "\"colliIndex\": -1, \"points\""),
       "cushions[0]: has no collision index (-1)"},
      {"index not an integer", Replace(kTable, "\"colliIndex\": 1, \"points\"", "\"colliIndex\": 1.5, \"points\""),
       "cushions[1].colliIndex: is not an integer"},
      {"index out of range", Replace(kTable, "\"colliIndex\": 1, \"points\"", "\"colliIndex\": 18446744073709551615, \"points\""),
       "cushions[1].colliIndex: is out of range"},
      {"negative index out of range", Replace(kTable, "\"colliIndex\": 1, \"points\"", "\"colliIndex\": -2147483649, \"points\""),
       "cushions[1].colliIndex: is out of range"},
      {"missing pocket index", Replace(kTable, "\"name\": \"Q\", \"colliIndex\": 1,", "\"name\": \"Q\","),
       "pockets[1]: missing field \"colliIndex\""},
      {"duplicate pocket index", Replace(kTable, "\"name\": \"Q\", \"colliIndex\": 1", "\"name\": \"Q\", \"colliIndex\": 0"),
       "pockets[1]: duplicate collision index 0 (also pockets[0])"},
      {"duplicate ball id", Replace(kTable, "\"id\": 1,", "\"id\": 0,"), "balls[1]: duplicate ball id 0 (also balls[0])"},
      {"negative ball id", Replace(kTable, "\"id\": 1,", "\"id\": -1,"), "balls[1]: has no ball id (-1)"},
      {"decimal number", Replace(kTable, "\"0x1p+2\"", "\"4.0\""),
       "pockets[0].position[0]: bad number \"4.0\": not an exact single-precision value in hexadecimal float text"},
      {"JSON number", Replace(kTable, "\"0x1p+2\"", "4"),
       "pockets[0].position[0]: bad number: expected hexadecimal float text"},
      {"inexact number", Replace(kTable, "\"-0x1.2p+3\"", "\"-0x1.2000001p+3\""), "balls[0].position[2]: bad number"},
      {"short point", Replace(kTable, "[\"0x1p+2\", \"0x0p+0\", \"0x0p+0\"]", "[\"0x1p+2\", \"0x0p+0\"]"),
       "pockets[0].position: is not a point [x, y, z]"},
      {"one-point cushion",
       Replace(kTable, "[[\"0x1p+0\", \"0x0p+0\", \"0x0p+0\"], [\"0x1p+1\", \"0x0p+0\", \"0x0p+0\"]]",
               "[[\"0x1p+0\", \"0x0p+0\", \"0x0p+0\"]]"),
       "cushions[0].points: needs at least two points"},
      {"zero radius factor", Replace(kTable, "\"radiusFactor\": \"0x1p-1\"", "\"radiusFactor\": \"0x0p+0\""),
       "pockets[0].radiusFactor: must be greater than 0"},
      {"striker of another ball", Replace(kTable, "{\"ball\": 0}", "{\"ball\": 1}"),
       "striker.ball: must be ball 0 (the cue ball), not 1"},
      {"striker without its ball", Replace(kTable, "{\"id\": 0,", "{\"id\": 2,"), "striker.ball: names no ball (0)"},
      {"no striker", Replace(kTable, "\"striker\"", "\"cue\""), "table: missing field \"striker\""},
      {"region upside down", Replace(kTable, "\"min\": [\"-0x1.29999ap+3\"", "\"min\": [\"0x1.4p+3\""),
       "ballInHand: min lies above max"},
      {"name not a text", Replace(kTable, "\"name\": \"A\"", "\"name\": 3"), "cushions[0].name: is not a text"},
  };
  ExpectRefused(cases);
}

// The n items made by `make` (each with its own separator), in order.
template <class Make>
std::string Many(int n, Make make) {
  std::string list;
  for (int i = 0; i < n; ++i) list += make(i);
  return list;
}

std::string Points(int n) {
  return Many(n, [n](int i) {
    // The decimal digits of i + 1 are read as hexadecimal, so x goes 1 to 9 and then jumps to 16
    // for "0x10". The values still rise, so neighbouring points differ, and even the 65th, 0x65 =
    // 101, stays within the range of 256. That leaves the count as the one thing wrong with a list
    // that is too long.
    return "[\"0x" + std::to_string(i + 1) + "p+0\", \"0x0p+0\", \"0x0p+0\"]" + (i + 1 < n ? ", " : "");
  });
}

// Must match the points of cushion A in the small table character for character, since it is used
// as the text to search for. Cushion B has another z, so it is not matched.
const char* const kCushionA = R"([["0x1p+0", "0x0p+0", "0x0p+0"], ["0x1p+1", "0x0p+0", "0x0p+0"]])";

TEST(TableLayoutRead, RefusedOutsideTheTableRangeAndCaps) {
  // Includes the comma after it: with P and then Q taken out, the list is left empty but still
  // valid JSON, and the refusal is about the missing pockets and not the syntax.
  const std::string pocketP = R"({"name": "P", "colliIndex": 0, "position": ["0x1p+2", "0x0p+0", "0x0p+0"], "radiusFactor": "0x1p-1"},)";
  // The number is 4 + 100000 + 3 = 100007 bytes long, the length its message must give; the quotes
  // belong to the JSON and are not counted.
  const std::string longNumber = "\"0x1." + std::string(100000, '3') + "p+0\"";
  // 0x1.000002p+8 is the next single-precision value above 256, so it tests the limit as tightly
  // as possible. A radius factor of 32 gives 32 * 0.5 / 0.228 = 70.17544, past the cap of 64. In
  // the cushion of one place the middle point differs in y alone, which does not count: a segment
  // needs a distance in x or z.
  const Case cases[] = {
      {"pocket far out in x", Replace(kTable, "[\"-0x1p+2\", \"0x0p+0\", \"0x0p+0\"]", "[\"-0x1p+20\", \"0x0p+0\", \"0x0p+0\"]"),
       "pockets[1].position: pocket \"Q\": x = -1048576 lies outside the table range [-256, 256]"},
      {"pocket further out", Replace(kTable, "[\"-0x1p+2\", \"0x0p+0\", \"0x0p+0\"]", "[\"-0x1p+23\", \"0x0p+0\", \"0x0p+0\"]"),
       "pockets[1].position: pocket \"Q\": x = -8388608 lies outside"},
      {"just beyond the range", Replace(kTable, "[\"-0x1p+2\", \"0x0p+0\", \"0x0p+0\"]", "[\"0x0p+0\", \"0x0p+0\", \"0x1.000002p+8\"]"),
       "pockets[1].position: pocket \"Q\": z = 256.00003 lies outside"},
      {"cushion point out in z", Replace(kTable, "[\"0x1p+1\", \"0x0p+0\", \"0x1p+0\"]", "[\"0x1p+1\", \"0x0p+0\", \"0x1p+11\"]"),
       "cushions[1].points[1]: cushion \"B\": z = 2048 lies outside"},
      {"ball high above", Replace(kTable, "[\"0x0p+0\", \"0x0p+0\", \"0x1.2p+3\"]", "[\"0x0p+0\", \"0x1p+12\", \"0x1.2p+3\"]"),
       "balls[1].position: ball 1: y = 4096 lies outside"},
      {"ball in hand too wide", Replace(kTable, "\"max\": [\"0x1.29999ap+3\"", "\"max\": [\"0x1p+100\""),
       "ballInHand.max: the ball-in-hand region: x = 1.2676506e+30 lies outside"},
      {"pocket too wide", Replace(kTable, "\"radiusFactor\": \"0x1p+0\"", "\"radiusFactor\": \"0x1p+5\""),
       "pockets[1].radiusFactor: pocket \"Q\": radiusFactor 32 makes a capture radius of 70.17544, outside (0, 64]"},
      {"seventeen balls",
       Replace(kTable, R"("balls": [)", R"("balls": [)" + Many(15, [](int i) {
                 // Ids go on from the two already there, so 15 more make 17 balls with ids up to
                 // 16. That last id is itself out of range, but the message expected is the one
                 // about the count.
                 return R"({"id": )" + std::to_string(i + 2) + R"(, "position": ["0x0p+0", "0x0p+0", "0x0p+0"]},)";
               })),
       "balls: holds 17 balls, more than the 16 a table may have"},
      {"ball id beyond 15", Replace(kTable, "\"id\": 1,", "\"id\": 16,"), "balls[1]: ball id 16 lies outside 0-15"},
      {"thirty-three cushions",
       Replace(kTable, R"("cushions": [)", R"("cushions": [)" + Many(31, [](int i) {
                 // 31 more cushions make 33, one over the cap; each has its own index, so the
                 // refusal cannot be for a duplicate. They all reuse the valid points of cushion
                 // A.
                 return R"({"colliIndex": )" + std::to_string(i + 2) + R"(, "points": )" + kCushionA + "},";
               })),
       "cushions: holds 33 cushions, more than the 32 a table may have"},
      {"sixty-five points", Replace(kTable, kCushionA, "[" + Points(65) + "]"),
       "cushions[0].points: holds 65 points, more than the 64 a table may have"},
      {"seventeen pockets",
       Replace(kTable, R"("pockets": [)", R"("pockets": [)" + Many(15, [](int i) {
                 // 15 more pockets make 17, with indices 2 to 16 following on from the two
                 // present.
                 return R"({"colliIndex": )" + std::to_string(i + 2) +
                        R"(, "position": ["0x0p+0", "0x0p+0", "0x0p+0"], "radiusFactor": "0x1p+0"},)";
               })),
       "pockets: holds 17 pockets, more than the 16 a table may have"},
      {"cushion of one place",
       Replace(kTable, kCushionA, R"([["0x1p+0", "0x0p+0", "0x0p+0"], ["0x1p+0", "0x1p+0", "0x0p+0"], ["0x1p+0", "0x0p+0", "0x0p+0"]])"),
       "cushions[0].points: cushion \"A\": every point lies at the same place (no segment)"},
      {"no cushions", Replace(Replace(kTable, R"({"name": "A", "colliIndex": 0, "points": )" + std::string(kCushionA) + "},", ""),
                              R"({"name": "B", "colliIndex": 1, "points": [["0x1p+0", "0x0p+0", "0x1p+0"], ["0x1p+1", "0x0p+0", "0x1p+0"]]})", ""),
       "cushions: is empty: a table needs at least one cushion"},
      {"no pockets", Replace(Replace(kTable, pocketP, ""),
                             R"({"name": "Q", "colliIndex": 1, "position": ["-0x1p+2", "0x0p+0", "0x0p+0"], "radiusFactor": "0x1p+0"})", ""),
       "pockets: is empty: a table needs at least one pocket"},
      {"long bad number", Replace(kTable, "\"0x1p+2\"", longNumber),
       "pockets[0].position[0]: bad number \"0x1.333333333333333333333333333333333333\"... (100007 bytes): not an exact"},
  };
  ExpectRefused(cases);
  // A long number's message stays short.
  TableLayout layout;
  std::string error;
  // Parsed once more because the shared helper does not hand back the message. The number has over
  // 100000 bytes, so a message under 200 can quote only its beginning.
  EXPECT_FALSE(TableLayout::TryParse(Replace(kTable, "\"0x1p+2\"", longNumber), layout, error));
  EXPECT_LT(error.size(), 200u) << error;
}

TEST(TableLayoutRead, TheLargestTableIsAccepted) {
  // Pocket Q is put on the limit along all three axes, with both signs among them: -256 and 256
  // themselves are still allowed, and only values beyond them are refused.
  std::string text = Replace(kTable, "[\"-0x1p+2\", \"0x0p+0\", \"0x0p+0\"]", "[\"-0x1p+8\", \"-0x1p+8\", \"0x1p+8\"]");
  // 64 is the largest count allowed; the last point has x = 0x64 = 100, so the range is not what
  // is being tested.
  text = Replace(text, kCushionA, "[" + Points(64) + "]");
  // The factor is about 29.184, and 29.184 * 0.5 / 0.228 comes to just about the cap of 64.
  text = Replace(text, "\"radiusFactor\": \"0x1p+0\"", "\"radiusFactor\": \"0x1.d2f1a8p+4\"");  // radius 63.99...
  TableLayout layout;
  std::string error;
  ASSERT_TRUE(TableLayout::TryParse(text, layout, error)) << error;
  EXPECT_EQ(layout.pockets[1].position, Engine::Vector3(-256.0f, -256.0f, 256.0f));
  EXPECT_EQ(layout.cushions[0].points.size(), 64u);
}

TEST(TableLayoutRead, AFileThatCannotBeRead) {
  TableLayout layout;
  std::string error;
  EXPECT_FALSE(TableLayout::TryLoad("/nonexistent/table.json", layout, error));
  // The whole message is compared here: it has to name the path and say that reading failed,
  // rather than report bad JSON.
  EXPECT_EQ(error, "table file /nonexistent/table.json: cannot be read");
}

}  // namespace
