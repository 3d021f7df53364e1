// shotrunner: plays one shot on the standard table, headless, and prints
// what happened: the table hash after every step, the number of steps, every
// ball's final raw position and state, and the pots. With --svg it also
// draws the table and every ball's path; with --golden it plays the shots of
// the determinism check and writes their hashes instead.
//
//   shotrunner [--table FILE] [--speed S] [--dir X,Z] [--elevation RAD]
//              [--tip X,Y] [--cue X,Z] [--no-break] [--max-steps N]
//              [--cue-only] [--quiet] [--balls] [--svg FILE]
//   shotrunner --shot NAME [--balls] [--quiet] [--svg FILE]
//   shotrunner --golden FILE
//
// --shot plays one shot of the determinism check by its name (as the golden
// file names it); --balls also prints every ball's raw state after every
// step, so that the runs of two builds can be compared line by line;
// --cue-only takes every object ball off the layout (the cue ball alone).
//
// The default shot is the break: the cue ball on the head string (0, 0, -9)
// struck at speed 80 straight up the table (0, 1) with the scripted break
// armed. Numbers are read as single-precision values and converted to fixed
// point as the cue striker does.

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "GoldenFile.h"
#include "ShotSet.h"
#include "ShotTable.h"
#include "SvgPicture.h"
#include "engine/Vector3.h"

namespace {

using namespace ShotRunner;

const char* kUsage =
    "usage: shotrunner [--table FILE] [--speed S] [--dir X,Z] [--elevation RAD] [--tip X,Y]\n"
    "                  [--cue X,Z] [--no-break] [--max-steps N] [--cue-only] [--quiet] [--balls]\n"
    "                  [--svg FILE]\n"
    "       shotrunner --shot NAME [--balls] [--quiet] [--svg FILE]\n"
    "       shotrunner --golden FILE\n";

bool ParseFloat(std::string_view text, float& value) {
  const std::string s(text);
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtof(s.c_str(), &end);
  return errno == 0 && end == s.c_str() + s.size();
}

bool ParsePair(std::string_view text, float& a, float& b) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  return ParseFloat(text.substr(0, comma), a) && ParseFloat(text.substr(comma + 1), b);
}

const char* StateName(Orvane::PoolPhysics::BallState state) {
  switch (state) {
    case Orvane::PoolPhysics::BallState::Awake:
      return "Awake";
    case Orvane::PoolPhysics::BallState::Sleep:
      return "Sleep";
    case Orvane::PoolPhysics::BallState::Potted:
      return "Potted";
    case Orvane::PoolPhysics::BallState::Removed:
      return "Removed";
  }
  return "?";
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "shotrunner: %s\n%s", message.c_str(), kUsage);
  return 2;
}

int WriteGoldenFile(const TableLayout& layout, const std::string& file) {
  ShotTable table(layout);
  std::vector<GoldenShot> golden;
  for (const Shot& shot : DeterminismShots()) {
    const ShotResult result = table.Play(shot, kShotStepLimit);
    golden.push_back({shot.name, result.hashes});
    std::printf("%-16s %5d steps%s\n", shot.name.c_str(), result.steps, result.atRest ? "" : " (step limit)");
  }
  std::string error;
  if (!WriteGolden(file, golden, error)) {
    std::fprintf(stderr, "shotrunner: %s\n", error.c_str());
    return 1;
  }
  std::printf("wrote %s\n", file.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string tableFile = ShotTable::StandardTablePath().string();
  std::string svgFile;
  std::string goldenFile;
  bool quiet = false;
  bool balls = false;
  bool cueOnly = false;
  std::string shotName;
  int maxSteps = kShotStepLimit;
  Shot shot;
  shot.name = "shot";
  bool cueGiven = false;
  float f1 = 0;
  float f2 = 0;

  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string_view v;
    if (arg == "--help" || arg == "-h") {
      std::printf("%s", kUsage);
      return 0;
    } else if (arg == "--quiet") {
      quiet = true;
    } else if (arg == "--balls") {
      balls = true;
    } else if (arg == "--cue-only") {
      cueOnly = true;
    } else if (arg == "--shot") {
      if (!value(v)) return Fail("--shot needs a shot name");
      shotName = std::string(v);
    } else if (arg == "--no-break") {
      shot.armBreak = false;
    } else if (arg == "--table" || arg == "--svg" || arg == "--golden") {
      if (!value(v)) return Fail(std::string(arg) + " needs a file");
      (arg == "--table" ? tableFile : arg == "--svg" ? svgFile : goldenFile) = std::string(v);
    } else if (arg == "--speed" || arg == "--elevation") {
      if (!value(v) || !ParseFloat(v, f1)) return Fail(std::string(arg) + " needs a number");
      (arg == "--speed" ? shot.speed : shot.elevation) = Fix64(f1);
    } else if (arg == "--dir" || arg == "--tip" || arg == "--cue") {
      if (!value(v) || !ParsePair(v, f1, f2)) return Fail(std::string(arg) + " needs two numbers, as X,Z");
      if (arg == "--dir") {
        shot.direction = Fix64Vec3(f1, 0.0f, f2);
      } else if (arg == "--tip") {
        shot.tip = Fix64Vec2(Fix64(f1), Fix64(f2));
      } else {
        shot.cue = Fix64Vec3(f1, 0.0f, f2);
        cueGiven = true;
      }
    } else if (arg == "--max-steps") {
      if (!value(v) || !ParseFloat(v, f1) || f1 < 1.0f || f1 > 1000000.0f) {
        return Fail("--max-steps needs a count from 1 to 1000000");
      }
      maxSteps = static_cast<int>(f1);
    } else {
      return Fail("unknown argument " + std::string(arg));
    }
  }

  TableLayout layout;
  std::string error;
  if (!TableLayout::TryLoad(tableFile, layout, error)) return Fail(error);
  if (!goldenFile.empty()) return WriteGoldenFile(layout, goldenFile);
  if (cueOnly) std::erase_if(layout.balls, [](const TableLayout::BallData& b) { return b.id != 0; });
  if (!shotName.empty()) {
    bool found = false;
    for (const Shot& named : DeterminismShots()) {
      if (named.name == shotName) {
        shot = named;
        found = cueGiven = true;
      }
    }
    if (!found) return Fail("no shot named " + shotName);
  }
  if (!cueGiven) {
    if (const TableLayout::BallData* cue = layout.FindBall(0)) shot.cue = static_cast<Fix64Vec3>(cue->position);
  }
  if (shot.direction.x == Fix64::Zero && shot.direction.z == Fix64::Zero) return Fail("--dir must not be zero");

  ShotTable table(layout);
  std::vector<BallPath> paths;
  for (Ball* ball : table.BallsById()) paths.push_back({ball->BallID(), false, {}});

  std::printf("table %s, %zu balls\n", layout.name.c_str(), table.BallsById().size());
  std::printf("shot: cue (%s, %s) speed %s direction (%s, %s) elevation %s tip (%s, %s), break %s\n",
              shot.cue.x.ToString().c_str(), shot.cue.z.ToString().c_str(), shot.speed.ToString().c_str(),
              shot.direction.x.ToString().c_str(), shot.direction.z.ToString().c_str(),
              shot.elevation.ToString().c_str(), shot.tip.x.ToString().c_str(), shot.tip.y.ToString().c_str(),
              shot.armBreak ? "armed" : "off");

  auto record = [&]() {
    if (svgFile.empty()) return;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const Ball* ball = table.BallsById()[i];
      if (ball->IsInGame() || paths[i].points.empty() || !paths[i].potted) {
        paths[i].points.push_back(Engine::Vector3(ball->Position()));
      }
      if (ball->IsPotted()) paths[i].potted = true;
    }
  };
  table.Rack(shot.cue, shot.armBreak);
  record();
  table.Strike(shot);
  int steps = 0;
  bool atRest = false;
  while (steps < maxSteps) {
    table.Step();
    ++steps;
    if (!quiet) std::printf("step %d hash %016" PRIx64 "\n", steps, table.Hash());
    if (balls) {
      for (const Ball* ball : table.BallsById()) {
        const Fix64Vec3 p = ball->Position();
        const Fix64Vec3 lv = ball->LinearVelocity();
        const Fix64Vec3 av = ball->AngularVelocity();
        std::printf("  ball %d %s p %" PRId64 " %" PRId64 " %" PRId64 " v %" PRId64 " %" PRId64 " %" PRId64
                    " w %" PRId64 " %" PRId64 " %" PRId64 "\n",
                    ball->BallID(), StateName(ball->DynamicState()), p.x.RawValue(), p.y.RawValue(), p.z.RawValue(),
                    lv.x.RawValue(), lv.y.RawValue(), lv.z.RawValue(), av.x.RawValue(), av.y.RawValue(),
                    av.z.RawValue());
      }
    }
    record();
    if (table.Simulator().IsAllBallsSleeping()) {
      atRest = true;
      break;
    }
  }

  std::printf("steps: %d (%s)\n", steps, atRest ? "every ball at rest or potted" : "step limit reached");
  std::printf("final hash: %016" PRIx64 "\n", table.Hash());
  for (const Ball* ball : table.BallsById()) {
    const Fix64Vec3 p = ball->Position();
    std::printf("ball %2d %-7s raw (%" PRId64 ", %" PRId64 ", %" PRId64 ") = (%s, %s, %s)\n", ball->BallID(),
                StateName(ball->DynamicState()), p.x.RawValue(), p.y.RawValue(), p.z.RawValue(),
                p.x.ToString().c_str(), p.y.ToString().c_str(), p.z.ToString().c_str());
  }
  std::printf("pots: %zu\n", table.Pots().size());
  for (const Pot& pot : table.Pots()) {
    std::printf("  ball %d into pocket %d at step %d\n", pot.ball, pot.pocket, pot.step);
  }
  if (!svgFile.empty()) {
    const std::string title = "shot: speed " + shot.speed.ToString() + ", " + std::to_string(steps) + " steps, " +
                              std::to_string(table.Pots().size()) + " potted";
    if (!WriteSvg(svgFile, layout, paths, title, error)) {
      std::fprintf(stderr, "shotrunner: %s\n", error.c_str());
      return 1;
    }
    std::printf("picture: %s\n", svgFile.c_str());
  }
  return 0;
}
