/*
 * Turns the JSON text of a table file into a checked layout or a message saying what is wrong and
 * where. Loading reads the file and hands its text to the parser, which builds the layout in a
 * local object and replaces the caller's only once every check has passed. The helpers carry a
 * path such as cushions[2].points[0] down with them and report a problem by throwing; the throw is
 * turned into the error text at the parsing entry point. Coordinates and size factors pass through
 * a hand-written reader that accepts only exact single-precision values.
 */
#include "poolphysics/TableLayout.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

namespace Orvane::PoolPhysics {

namespace {

using Json = nlohmann::json;

// A refusal with its message; caught inside TryParse only.
struct LayoutError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Being noreturn, it lets the callers use an iterator or value straight after their check, with no
// path left on which the check failed.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw LayoutError(where + ": " + what); }

// Input quoted in a message, cut to its first few dozen bytes: a bad number
// may be as long as the file.
std::string Quote(std::string_view text) {
  constexpr std::size_t kShown = 40;
  if (text.size() <= kShown) return "\"" + std::string(text) + "\"";
  return "\"" + std::string(text.substr(0, kShown)) + "\"... (" + std::to_string(text.size()) + " bytes)";
}

// The shortest text that reads back as the same float.
std::string FloatText(float value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

// A body with its name when it has one: cushion "FootRail".
std::string BodyName(const char* kind, const std::string& name) {
  return name.empty() ? std::string(kind) : std::string(kind) + " " + Quote(name);
}

// A count equal to the cap passes: 16 balls are accepted, 17 refused. Read calls this before it
// walks a list, so an oversized list is refused before its items are converted.
void CheckCount(std::size_t count, std::size_t cap, const std::string& where, const char* what) {
  if (count > cap) {
    Fail(where, "holds " + std::to_string(count) + " " + what + ", more than the " + std::to_string(cap) +
                    " a table may have");
  }
}

// Every coordinate inside the table range.
void CheckPoint(const Engine::Vector3& point, const std::string& where, const std::string& body) {
  const float limit = TableLayout::kMaxCoordinate;
  const float values[3] = {point.x, point.y, point.z};
  const char* axes[3] = {"x", "y", "z"};
  for (int i = 0; i < 3; ++i) {
    // The negated <= also refuses a NaN, for which the comparison is false; the limits themselves,
    // -256 and 256, pass.
    if (!(std::fabs(values[i]) <= limit)) {
      Fail(where, body + ": " + axes[i] + " = " + FloatText(values[i]) + " lies outside the table range [-" +
                      FloatText(limit) + ", " + FloatText(limit) + "]");
    }
  }
}

// Returns a reference into the parsed document, valid only as long as that document lives. The
// object test comes first so that a value of the wrong type is reported as such and not as a
// missing field.
const Json& Field(const Json& object, const char* key, const std::string& where) {
  if (!object.is_object()) Fail(where, "is not an object");
  const auto found = object.find(key);
  if (found == object.end()) Fail(where, std::string("missing field \"") + key + "\"");
  return *found;
}

const Json& ArrayField(const Json& object, const char* key, const std::string& where) {
  const Json& value = Field(object, key, where);
  if (!value.is_array()) Fail(where + "." + key, "is not an array");
  return value;
}

int IntField(const Json& object, const char* key, const std::string& where) {
  const Json& value = Field(object, key, where);
  if (!value.is_number_integer()) Fail(where + "." + key, "is not an integer");
  // Large unsigned values must be caught before the signed read below: 18446744073709551615 would
  // come out of it as -1 and pass the range test.
  if (value.is_number_unsigned() && value.get<uint64_t>() > 2147483647ULL) Fail(where + "." + key, "is out of range");
  const auto n = value.get<int64_t>();
  if (n < -2147483648LL || n > 2147483647LL) Fail(where + "." + key, "is out of range");
  return static_cast<int>(n);
}

// The field is optional: a missing key gives an empty text, but a key with a value of another
// type, null included, is refused. An item that is no object also gives an empty text here; the
// IntField call that follows in Read then refuses it.
std::string TextField(const Json& object, const char* key, const std::string& where) {
  const auto found = object.find(key);
  if (found == object.end()) return {};
  if (!found->is_string()) Fail(where + "." + key, "is not a text");
  return found->get<std::string>();
}

float Number(const Json& value, const std::string& where) {
  if (!value.is_string()) Fail(where, "bad number: expected hexadecimal float text such as \"0x1.2p+4\"");
  const auto& text = value.get_ref<const std::string&>();
  float result = 0.0f;
  // On failure result keeps its 0 and must not be used, which holds because Fail does not return.
  if (!TableLayout::TryParseExactFloat(text, result)) {
    Fail(where, "bad number " + Quote(text) + ": not an exact single-precision value in hexadecimal float text");
  }
  return result;
}

Engine::Vector3 Point(const Json& value, const std::string& where) {
  // The size is tested before the elements are indexed, and a point with a fourth number is
  // refused as well.
  if (!value.is_array() || value.size() != 3) Fail(where, "is not a point [x, y, z]");
  return {Number(value[0], where + "[0]"), Number(value[1], where + "[1]"), Number(value[2], where + "[2]")};
}

std::string Item(const char* list, std::size_t index) { return std::string(list) + "[" + std::to_string(index) + "]"; }

// Each index at least 0 and held by one item only.
template <class Items, class IndexOf>
void CheckIndices(const Items& items, const char* list, const char* what, IndexOf indexOf) {
  // Maps each index to the position of its first holder, so that a message can name both items:
  // index 3 in cushions[1] and cushions[4] gives "cushions[4]: duplicate collision index 3 (also
  // cushions[1])". When the index is already there, emplace changes nothing and returns the
  // earlier entry.
  std::map<int, std::size_t> seen;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int index = indexOf(items[i]);
    if (index < 0) Fail(Item(list, i), std::string("has no ") + what + " (" + std::to_string(index) + ")");
    const auto [at, added] = seen.emplace(index, i);
    if (!added) {
      Fail(Item(list, i), std::string("duplicate ") + what + " " + std::to_string(index) + " (also " +
                              Item(list, at->second) + ")");
    }
  }
}

// Builds the layout section by section and stops at the first problem by throwing. The order
// matters in places: a list is complete before its indices are compared, and the balls are read
// before the striker is looked up among them.
TableLayout Read(const Json& root) {
  if (!root.is_object()) Fail("table", "is not an object");
  TableLayout layout;
  layout.name = TextField(root, "table", "table");

  const Json& cushions = ArrayField(root, "cushions", "table");
  if (cushions.empty()) Fail("cushions", "is empty: a table needs at least one cushion");
  CheckCount(cushions.size(), TableLayout::kMaxCushions, "cushions", "cushions");
  for (std::size_t i = 0; i < cushions.size(); ++i) {
    const std::string where = Item("cushions", i);
    TableLayout::CushionData cushion;
    cushion.name = TextField(cushions[i], "name", where);
    cushion.colliIndex = IntField(cushions[i], "colliIndex", where);
    const Json& points = ArrayField(cushions[i], "points", where);
    if (points.size() < 2) Fail(where + ".points", "needs at least two points");
    CheckCount(points.size(), TableLayout::kMaxCushionPoints, where + ".points", "points");
    const std::string body = BodyName("cushion", cushion.name);
    for (std::size_t k = 0; k < points.size(); ++k) {
      const std::string at = where + ".points[" + std::to_string(k) + "]";
      cushion.points.push_back(Point(points[k], at));
      CheckPoint(cushion.points.back(), at, body);
    }
    // The table plane is x-z: a polyline whose points all fall on one spot
    // there has no segment to bounce from.
    const Engine::Vector3& first = cushion.points.front();
    // Compares x and z exactly and ignores height: (1, 0, 2) and (1, 5, 2) count as one place,
    // while one point that differs in x or z is enough for a segment.
    bool onePlace = true;
    for (const Engine::Vector3& p : cushion.points) onePlace = onePlace && p.x == first.x && p.z == first.z;
    if (onePlace) Fail(where + ".points", body + ": every point lies at the same place (no segment)");
    layout.cushions.push_back(std::move(cushion));
  }

  const Json& pockets = ArrayField(root, "pockets", "table");
  if (pockets.empty()) Fail("pockets", "is empty: a table needs at least one pocket");
  CheckCount(pockets.size(), TableLayout::kMaxPockets, "pockets", "pockets");
  for (std::size_t i = 0; i < pockets.size(); ++i) {
    const std::string where = Item("pockets", i);
    TableLayout::PocketData pocket;
    pocket.name = TextField(pockets[i], "name", where);
    pocket.colliIndex = IntField(pockets[i], "colliIndex", where);
    const std::string body = BodyName("pocket", pocket.name);
    pocket.position = Point(Field(pockets[i], "position", where), where + ".position");
    CheckPoint(pocket.position, where + ".position", body);
    pocket.radiusFactor = Number(Field(pockets[i], "radiusFactor", where), where + ".radiusFactor");
    if (!(pocket.radiusFactor > 0.0f)) Fail(where + ".radiusFactor", "must be greater than 0");
    // The limit applies to the radius, not to the factor: a factor of 29 gives about 63.6 and
    // passes, 30 gives about 65.8 and is refused.
    const double radius = static_cast<double>(pocket.radiusFactor) * TableLayout::kPocketRadiusPerFactor;
    if (!(radius <= static_cast<double>(TableLayout::kMaxRadius))) {
      Fail(where + ".radiusFactor", body + ": radiusFactor " + FloatText(pocket.radiusFactor) +
                                        " makes a capture radius of " + FloatText(static_cast<float>(radius)) +
                                        ", outside (0, " + FloatText(TableLayout::kMaxRadius) + "]");
    }
    layout.pockets.push_back(std::move(pocket));
  }

  const Json& balls = ArrayField(root, "balls", "table");
  // An empty list gets past this section, unlike cushions and pockets, but is refused further on
  // because the striker's ball must be in it.
  CheckCount(balls.size(), TableLayout::kMaxBalls, "balls", "balls");
  for (std::size_t i = 0; i < balls.size(); ++i) {
    const std::string where = Item("balls", i);
    TableLayout::BallData ball;
    ball.id = IntField(balls[i], "id", where);
    // Only the upper end is tested here; a negative id is refused by CheckIndices below.
    if (ball.id > TableLayout::kMaxBallId) {
      Fail(where, "ball id " + std::to_string(ball.id) + " lies outside 0-" + std::to_string(TableLayout::kMaxBallId));
    }
    ball.position = Point(Field(balls[i], "position", where), where + ".position");
    CheckPoint(ball.position, where + ".position", "ball " + std::to_string(ball.id));
    layout.balls.push_back(ball);
  }

  // Each kind is checked by itself, so a cushion and a pocket may share a collision index.
  CheckIndices(layout.cushions, "cushions", "collision index", [](const auto& c) { return c.colliIndex; });
  CheckIndices(layout.pockets, "pockets", "collision index", [](const auto& p) { return p.colliIndex; });
  CheckIndices(layout.balls, "balls", "ball id", [](const auto& b) { return b.id; });

  layout.strikerBall = IntField(Field(root, "striker", "table"), "ball", "striker");
  if (layout.strikerBall != TableLayout::kCueBallId) {
    Fail("striker.ball", "must be ball " + std::to_string(TableLayout::kCueBallId) + " (the cue ball), not " +
                             std::to_string(layout.strikerBall));
  }
  // Together with the test above, this ensures that an accepted layout holds the cue ball.
  if (layout.FindBall(layout.strikerBall) == nullptr) {
    Fail("striker.ball", "names no ball (" + std::to_string(layout.strikerBall) + ")");
  }

  const Json& hand = Field(root, "ballInHand", "table");
  layout.ballInHandMin = Point(Field(hand, "min", "ballInHand"), "ballInHand.min");
  layout.ballInHandMax = Point(Field(hand, "max", "ballInHand"), "ballInHand.max");
  CheckPoint(layout.ballInHandMin, "ballInHand.min", "the ball-in-hand region");
  CheckPoint(layout.ballInHandMax, "ballInHand.max", "the ball-in-hand region");
  const Engine::Vector3& lo = layout.ballInHandMin;
  const Engine::Vector3& hi = layout.ballInHandMax;
  // Equal corners are accepted, so the region may be flat along an axis, for instance with no
  // height.
  if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) Fail("ballInHand", "min lies above max");
  return layout;
}

}  // namespace

// Returns a pointer into balls, which a change to that vector can invalidate. The first match
// wins; in a layout that was read successfully, ids are unique.
const TableLayout::BallData* TableLayout::FindBall(int id) const {
  for (const BallData& ball : balls) {
    if (ball.id == id) return &ball;
  }
  return nullptr;
}

// Writes value only on success. Example: "0x1.2p+4" collects mantissa 0x12 = 18 with one fraction
// digit, so the exponent becomes 4 - 4 = 0; dropping the trailing zero bit leaves 9 with scale 1,
// and 9 x 2 = 18.
bool TableLayout::TryParseExactFloat(std::string_view text, float& value) {
  // [sign] "0x" hex-digits ["." hex-digits] "p" [sign] decimal-digits, read
  // by hand so that neither the locale nor a library's rounding takes part.
  //
  // The value is mantissa x 16^zeros x 2^exponent: leading zero digits are
  // skipped, and zero digits after a non-zero one are only counted (zeros)
  // until a further non-zero digit needs them in the mantissa, so that any
  // number of zeros, written before or after the point, never overflows the
  // mantissa. Once the significant digits span more than the 64 bits of the
  // mantissa the value cannot be exact in 24 bits, and the text is refused.
  // The written exponent saturates far beyond any text's length, where only
  // zero is exact.
  constexpr int64_t kExponentLimit = int64_t{1} << 40;
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  if (text.size() < at + 2 || text[at] != '0' || (text[at + 1] != 'x' && text[at + 1] != 'X')) return false;
  at += 2;
  uint64_t mantissa = 0;
  int64_t zeros = 0;
  int64_t digits = 0;
  int64_t fractionDigits = 0;
  bool point = false;
  bool tooWide = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) {
      if (c == '.' && !point) {
        point = true;
        continue;
      }
      break;
    }
    ++digits;
    if (point) ++fractionDigits;
    // Leading zeros are skipped only after they were counted above, so those behind the point
    // still lower the exponent: "0x0.08p+0" has mantissa 8 and two fraction digits, hence 8 / 256
    // = 0.03125.
    if (mantissa == 0 && digit == 0) continue;
    if (digit == 0) {
      ++zeros;
      continue;
    }
    // A further non-zero digit makes the postponed zeros significant, so they are shifted in
    // first: for "1001" the mantissa goes from 1 to 0x100 and then to 0x1001. Bits in the top four
    // places mean that the next shift would lose them.
    for (; zeros > 0 && !tooWide; --zeros) {
      if (mantissa >> 60 != 0) tooWide = true;
      mantissa <<= 4;
    }
    if (mantissa >> 60 != 0) tooWide = true;
    if (!tooWide) mantissa = (mantissa << 4) | static_cast<uint64_t>(digit);
  }
  // At least one digit and the exponent are mandatory: "0x.p+0" and "0x1" are refused, while
  // "0x1.p+0" passes.
  if (digits == 0 || at >= text.size() || (text[at] != 'p' && text[at] != 'P')) return false;
  ++at;
  bool negativeExponent = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negativeExponent = text[at++] == '-';
  if (at >= text.size()) return false;
  int64_t exponent = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c < '0' || c > '9') return false;
    // Growth stops once the limit is reached, at no more than about 1.1e13, so the sum below
    // cannot overflow; later characters are still checked to be digits.
    if (exponent < kExponentLimit) exponent = exponent * 10 + (c - '0');
  }
  if (tooWide) return false;
  if (negativeExponent) exponent = -exponent;
  // A postponed zero is worth a factor of 16, or 4 binary places, and a fraction digit takes as
  // much away: "0x10.0p+0" has mantissa 1, two zeros and one fraction digit, so 8 - 4 = 4 and the
  // value is 16.
  exponent += 4 * zeros - 4 * fractionDigits;

  float result = 0.0f;
  // A zero mantissa skips the range tests, so zero is accepted with any exponent, and "-0x0p+0"
  // keeps its sign as negative zero.
  if (mantissa != 0) {
    // Single precision holds the value exactly when its significant bits fit
    // in 24 and it is a normal number.
    int low = 0;
    // Ends because the mantissa is not 0. Without this step a value such as 0x10000000, a single
    // significant bit, would fail the 24-bit test.
    while ((mantissa & 1u) == 0) {
      mantissa >>= 1;
      ++low;
    }
    if (mantissa >> 24 != 0) return false;
    const int64_t scale = exponent + low;
    int width = 0;
    while ((mantissa >> width) != 0) ++width;
    const int64_t top = scale + width - 1;  // the exponent of the leading bit
    // Refuses subnormal values as well as too large ones: 2^-126 passes, 2^-127 does not. It also
    // bounds scale to -149 through 127, so the narrowing to int below loses nothing and ldexp
    // gives the exact value.
    if (top < -126 || top > 127) return false;
    result = std::ldexp(static_cast<float>(mantissa), static_cast<int>(scale));
  }
  value = negative ? -result : result;
  return true;
}

bool TableLayout::TryParse(std::string_view text, TableLayout& layout, std::string& error) {
  // With exceptions turned off, bad syntax comes back as a discarded value, which is tested next
  // instead of caught.
  const Json root = Json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) {
    error = "table file: not valid JSON";
    return false;
  }
  try {
    // Read fills a separate object, so a throw halfway through leaves the caller's layout as it
    // was.
    TableLayout read = Read(root);
    layout = std::move(read);
    return true;
  } catch (const LayoutError& e) {
    error = std::string("table file: ") + e.what();
  } catch (const nlohmann::json::exception& e) {
    // Covers errors the JSON library itself throws while values are being read, so that they too
    // end as a message and a false result.
    error = std::string("table file: ") + e.what();
  }
  return false;
}

bool TableLayout::TryLoad(const std::filesystem::path& path, TableLayout& layout, std::string& error) {
  // Binary mode hands the bytes to the parser without line-end translation. An empty file is not
  // treated specially: it fails in TryParse as invalid JSON.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "table file " + path.string() + ": cannot be read";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    error = "table file " + path.string() + ": cannot be read";
    return false;
  }
  if (TryParse(text.str(), layout, error)) return true;
  // Relies on every TryParse message starting with "table file", and puts the path after those
  // words: "table file: not valid JSON" becomes "table file a.json: not valid JSON". A new message
  // there must keep that beginning.
  error = "table file " + path.string() + error.substr(std::string("table file").size());
  return false;
}

}  // namespace Orvane::PoolPhysics
