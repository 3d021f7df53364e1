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
// point as the cue striker does. --help lists every option with its range
// and default (ShotCommandLine); a bad command line, table file or output
// path ends, before the shot, with one line and exit status 2.

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "GoldenFile.h"
#include "OptionReader.h"
#include "OutputPath.h"
#include "ShotCommandLine.h"
#include "ShotSet.h"
#include "ShotTable.h"
#include "SvgPicture.h"
#include "engine/Vector3.h"

namespace {

using namespace ShotRunner;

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

// A bad command line: one line, exit status 2.
int Fail(const std::string& message) {
  std::fprintf(stderr, "shotrunner: %s (see --help)\n", message.c_str());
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
  ShotCommandLine args;
  OptionReader reader(argc, argv);
  std::string error;
  if (!args.Parse(reader, error)) return Fail(error);
  if (args.help) {
    std::printf("%s", ShotCommandLine::Usage().c_str());
    return 0;
  }
  for (const std::string* file : {&args.svgFile, &args.goldenFile}) {
    if (!file->empty() && !CheckOutputFile(*file, error)) return Fail(error);
  }

  TableLayout layout;
  if (!TableLayout::TryLoad(args.tableFile, layout, error)) return Fail(error);
  if (!args.goldenFile.empty()) return WriteGoldenFile(layout, args.goldenFile);
  if (args.cueOnly) std::erase_if(layout.balls, [](const TableLayout::BallData& b) { return b.id != 0; });
  Shot shot = args.shot;
  if (!args.shotName.empty()) {
    bool found = false;
    for (const Shot& named : DeterminismShots()) {
      if (named.name == args.shotName) {
        shot = named;
        found = true;
      }
    }
    if (!found) return Fail("--shot: no shot named " + OptionReader::Quote(args.shotName));
  } else if (args.cueGiven) {
    if (!args.CheckOnTable(layout, error)) return Fail(error);
  } else if (const TableLayout::BallData* cue = layout.FindBall(0)) {
    shot.cue = static_cast<Fix64Vec3>(cue->position);
  }
  const std::string& svgFile = args.svgFile;
  const bool quiet = args.quiet;
  const bool balls = args.balls;
  const int maxSteps = args.maxSteps;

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
