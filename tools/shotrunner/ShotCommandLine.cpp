/*
 * Turns the command words into one shot and the settings of the run, and refuses a bad value with
 * a message before anything is simulated. Parse gives the option reader a callback that converts
 * and checks each option's value as it is read. What depends on the table waits for CheckOnTable,
 * which needs a loaded layout and so comes after Parse. The usage text is built from the same
 * ranges that Parse enforces.
 */
#include "ShotCommandLine.h"

#include <cmath>
#include <cstdint>

#include "ShotSet.h"
#include "TableWords.h"
#include "poolphysics/PhysicsConstants.h"

namespace ShotRunner {

namespace {

constexpr double kHalfPi = 1.5707963267948966;
// The two flags leave out the low and the high end of the range: true, false here gives (0, 200],
// while the elevation's false, true gives [0, pi/2).
const NumberRange kSpeed{0.0, 200.0, true, false, {}};
const NumberRange kDirection{-1000.0, 1000.0, false, false, {}};
const NumberRange kElevation{0.0, kHalfPi, false, true, "pi/2"};
const NumberRange kTip{-1.0, 1.0, false, false, {}};
const NumberRange kCue{-1024.0, 1024.0, false, false, {}};
constexpr int64_t kMaxStepsLimit = 1000000;

std::string PairText(float a, float b) {
  return "(" + ThreeDecimals(static_cast<double>(a)) + ", " + ThreeDecimals(static_cast<double>(b)) + ")";
}

}  // namespace

// The step limit replaces the field's initial 0, so a command line without --max-steps gets the
// limit of 5000 that the determinism shots use.
ShotCommandLine::ShotCommandLine() : tableFile(ShotTable::StandardTablePath().string()), maxSteps(kShotStepLimit) {
  shot.name = "shot";
}

std::string ShotCommandLine::Usage() {
  // The defaults shown come from a fresh Shot, so a changed initialiser in the struct reaches this
  // text by itself. The tip's 0,0 is plain text and has to be changed by hand.
  const Shot defaults;
  std::string names;
  for (const Shot& named : DeterminismShots()) names += (names.empty() ? "" : ", ") + named.name;
  return "usage: shotrunner [options]           play one shot and print what happened\n"
         "       shotrunner --shot NAME [--balls] [--quiet] [--svg FILE]\n"
         "       shotrunner --golden FILE\n"
         "options, with their defaults:\n"
         "  --table FILE      the table file (default " +
         ShotTable::StandardTablePath().string() +
         ")\n"
         "  --speed S         the cue's speed, in " +
         kSpeed.Text() + " (default " + defaults.speed.ToString() +
         ")\n"
         "  --dir X,Z         the direction in the table plane, each in " +
         kDirection.Text() + ", not 0,0 (default " + defaults.direction.x.ToString() + "," +
         defaults.direction.z.ToString() +
         ")\n"
         "  --elevation RAD   the cue's elevation in radians, in " +
         kElevation.Text() + " (default " + defaults.elevation.ToString() +
         ")\n"
         "  --tip X,Y         the tip offset in ball radii, inside the unit disc (default 0,0)\n"
         "  --cue X,Z         where the cue ball stands: inside the rails, outside the pockets\n"
         "                    (default: the table file's cue ball)\n"
         "  --no-break        leave the scripted break spread off (default: armed)\n"
         "  --cue-only        take every object ball off the table: the cue ball alone (default: off)\n"
         "  --max-steps N     the step limit, an integer in [1, " +
         std::to_string(kMaxStepsLimit) + "] (default " + std::to_string(kShotStepLimit) +
         ")\n"
         "  --shot NAME       play a shot of the determinism check instead (default: none); the names:\n"
         "                    " +
         names +
         "\n"
         "  --svg FILE        also draw the table and every ball's path into FILE (default: none)\n"
         "  --balls           also print every ball's raw state after every step (default: off)\n"
         "  --quiet           leave out the table hash of every step (default: off)\n"
         "  --golden FILE     play the shots of the determinism check and write their hashes to FILE\n"
         "  --help, -h        this text\n"
         "A bad command line ends with one line on the error output and exit status 2.\n";
}

bool ShotCommandLine::Parse(OptionReader& reader, std::string& error) {
  // Scratch values shared by the branches below; each branch fills them before it reads them.
  float a = 0;
  float b = 0;
  // Handles one option and writes straight into the fields through the reference capture. A
  // refusal therefore does not undo what earlier options have set, and after a failed Parse the
  // fields are not to be used.
  const auto read = [&](const std::string& arg) {
    if (arg == "--quiet") {
      quiet = true;
    } else if (arg == "--balls") {
      balls = true;
    } else if (arg == "--cue-only") {
      cueOnly = true;
    } else if (arg == "--no-break") {
      shot.armBreak = false;
    } else if (arg == "--shot") {
      return reader.Text(shotName);
    } else if (arg == "--table" || arg == "--svg" || arg == "--golden") {
      // The outer test admits three names, so the last choice can only be --golden.
      return reader.Text(arg == "--table" ? tableFile : arg == "--svg" ? svgFile : goldenFile);
    } else if (arg == "--speed") {
      if (!reader.Number(kSpeed, a)) return false;
      shot.speed = Fix64(a);
      // The range test sees the single-precision value. An input such as 1e-12 is above 0 and
      // passes it, yet becomes 0 in fixed point, so the converted speed is tested again.
      if (shot.speed <= Fix64::Zero) {
        return reader.Refuse("the speed is 0 in fixed point (below 2^-32); give a speed in " + kSpeed.Text());
      }
    } else if (arg == "--elevation") {
      if (!reader.Number(kElevation, a)) return false;
      shot.elevation = Fix64(a);
    } else if (arg == "--dir") {
      if (!reader.Pair(kDirection, a, b)) return false;
      shot.direction = Fix64Vec3(a, 0.0f, b);
      // Tested after conversion for the same reason as the speed: 1e-12,0 is not zero as typed but
      // is in fixed point. One zero component is fine, as in 0,1.
      if (shot.direction.x == Fix64::Zero && shot.direction.z == Fix64::Zero) {
        return reader.Refuse("the direction " + PairText(a, b) + " is zero");
      }
    } else if (arg == "--tip") {
      if (!reader.Pair(kTip, a, b)) return false;
      // The range bounds each component alone and would let 0.9,0.9 through; the sum of squares,
      // 0.81 + 0.81 = 1.62, shows that it lies outside the disc.
      const double x = static_cast<double>(a);
      const double y = static_cast<double>(b);
      // The allowance takes the rounding of decimal text to single
      // precision: 0.6,0.8 lies on the circle.
      if (x * x + y * y > 1.0 + 1e-6) {
        return reader.Refuse(PairText(a, b) + " is outside the unit disc (x^2 + y^2 <= 1)");
      }
      shot.tip = Fix64Vec2(Fix64(a), Fix64(b));
    } else if (arg == "--cue") {
      if (!reader.Pair(kCue, a, b)) return false;
      // Only the number range is checked here, because the rails and pockets are not known until
      // the table file is read. The flag below tells a given place from the default one.
      shot.cue = Fix64Vec3(a, 0.0f, b);
      cueGiven = true;
    } else if (arg == "--max-steps") {
      int64_t steps = 0;
      if (!reader.Integer(1, kMaxStepsLimit, steps)) return false;
      // The value is at most 1000000, which fits an int, so the narrowing loses nothing.
      maxSteps = static_cast<int>(steps);
    } else {
      return reader.Unknown();
    }
    return true;
  };
  // The callback has no branch for --help, so the help field is handed to the reader itself.
  return reader.ReadAll(help, read, error);
}

bool ShotCommandLine::CheckOnTable(const TableLayout& layout, std::string& error) const {
  // Without --cue there is no place from the user to check, and the error text is left alone.
  if (!cueGiven) return true;
  if (!CheckBallOnTable(layout, static_cast<float>(shot.cue.x), static_cast<float>(shot.cue.z), error)) {
    // The shared check does not know which option the position came from, so the option's name is
    // put in front here.
    error = "--cue: " + error;
    return false;
  }
  return true;
}

// Compares in double precision. A centre exactly on the rail limit still counts as on the table,
// but one exactly on a capture circle counts as inside the pocket.
bool CheckBallOnTable(const TableLayout& layout, float x, float z, std::string& error) {
  using Orvane::PoolPhysics::PhysicsConstants;
  const double r = static_cast<double>(PhysicsConstants::DEFAULT_RADIUS);
  // The centre has to stay one radius inside the region: with a radius of 0.5, a region edge at -9
  // puts the lowest allowed centre at -8.5.
  const double minX = static_cast<double>(layout.ballInHandMin.x) + r;
  const double maxX = static_cast<double>(layout.ballInHandMax.x) - r;
  const double minZ = static_cast<double>(layout.ballInHandMin.z) + r;
  const double maxZ = static_cast<double>(layout.ballInHandMax.z) - r;
  const double px = static_cast<double>(x);
  const double pz = static_cast<double>(z);
  if (px < minX || px > maxX || pz < minZ || pz > maxZ) {
    error = PairText(x, z) + " is off the table: a ball's centre must lie in [" + ThreeDecimals(minX) + ", " +
            ThreeDecimals(maxX) + "] x [" + ThreeDecimals(minZ) + ", " + ThreeDecimals(maxZ) + "]";
    return false;
  }
  // A pocket's capture circle, as the pocket body computes it.
  const Fix64 proportion(0.228f);
  for (const auto& pocket : layout.pockets) {
    // The division and product stay in fixed point and only the result becomes a double, so the
    // rounding matches the pocket's own. With a radius of 0.5 and a factor of 1 this gives about
    // 2.193.
    const double radius =
        static_cast<double>((PhysicsConstants::DEFAULT_RADIUS / proportion) * Fix64(pocket.radiusFactor));
    const double dx = px - static_cast<double>(pocket.position.x);
    const double dz = pz - static_cast<double>(pocket.position.z);
    if (dx * dx + dz * dz <= radius * radius) {
      error = PairText(x, z) + " is inside the " + PocketWords(layout, pocket.colliIndex);
      return false;
    }
  }
  return true;
}

}  // namespace ShotRunner
